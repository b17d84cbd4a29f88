#include "game/ui/PourSpeedToggle.h"

#include "engine/media/UI.h"
#include "game/data/PourSpeedSetting.h"

namespace decant {

void PourSpeedToggle::OnClick() {
  PourSpeedSetting::SetQuick(!PourSpeedSetting::Quick());
  Refresh();
}

void PourSpeedToggle::Refresh() {
  if (parts.label) parts.label->text = PourSpeedSetting::Quick() ? parts.quickText : parts.normalText;
}

}  // namespace decant
