// What the screens' own widgets draw: balanced line breaks of a title, and the
// reward offer's title over two even lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/media/UI.h"
#include "game/ui/RewardOffer.h"
#include "game/ui/TextBalance.h"

namespace decant {
namespace {

using engine::FindGameObject;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool OneWord(const std::string& line) {
  return line.find(' ') == std::string::npos;
}

TEST(TextBalance, LinesAreFewAndEvenWithNoWordLeftAlone) {
  // One unit per character, so a line's width is its length.
  const auto chars = [](const std::string& s) { return static_cast<float>(s.size()); };
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Watch a video for 3 more hints", 40.0f, {"Watch a video for 3 more hints"}},  // fits: unchanged
      {"Watch a video for 3 more hints", 26.0f, {"Watch a video", "for 3 more hints"}},
      {"one two three four five six seven eight", 16.0f, {"one two three", "four five six", "seven eight"}},
      {"a unbreakablewordthatiswide b", 10.0f, {"a unbreakablewordthatiswide b"}},  // left to the label's wrap
      {"two\nlines", 3.0f, {"two", "lines"}},                                       // breaks of its own kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    const std::vector<std::string> lines = Lines(BalanceLines(c.text, c.width, chars));
    EXPECT_EQ(lines, c.lines);
  }
}

class LooksTest : public test::UiTest {};

TEST_F(LooksTest, TheOfferTitleTakesTwoEvenLines) {
  OpenLevel(2);
  auto* offer = FindGameObject("RewardOffer")->GetComponent<RewardOffer>();
  offer->Offer("Watch a video for 3 more hints", {});
  driver->Step(30);
  const std::vector<std::string> lines = Lines(offer->parts.text->text);
  ASSERT_EQ(lines.size(), 2u) << offer->parts.text->text;
  EXPECT_FALSE(OneWord(lines.back())) << offer->parts.text->text;
  offer->OnPressDecline();
}

}  // namespace
}  // namespace decant
