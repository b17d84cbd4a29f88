#pragma once
// The small offer before a rewarded video: what it gives, "Watch" and "No
// thanks". Pauses the board while it is up.

#include <functional>
#include <string>

#include "game/ui/Panel.h"

namespace engine {
class UIText;
}

namespace decant {

// The offer's text, set by the scene builder.
struct RewardOfferParts {
  engine::UIText* text = nullptr;
};

class RewardOffer : public Panel {
 public:
  RewardOfferParts parts;

  // Shows `text`; `accept` runs when the player chooses to watch. An offer
  // asked for while one is up is dropped.
  void Offer(const std::string& text, std::function<void()> accept);
  void OnPressWatch();
  void OnPressDecline();

 private:
  std::function<void()> _accept;
};

}  // namespace decant
