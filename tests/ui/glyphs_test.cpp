// Every text the game ships is drawn with real glyphs: each of its characters is in
// the font of the label that shows it, and in the list the page's fonts are cut to
// (scripts/web-glyphs.txt), so neither build draws an empty box.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UiTestSupport.h"
#include "decant/build_settings.h"
#include "engine/core/GameObject.h"
#include "engine/media/Font.h"
#include "engine/media/UI.h"
#include "game/ui/HintController.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/LevelListOpener.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/TopBar.h"

namespace decant {
namespace {

const std::filesystem::path kAssets = build::kSourceAssetDir;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The code points of well-formed UTF-8 text.
std::u32string CodePoints(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len && i + static_cast<std::size_t>(k) < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// The page's glyph list: hex code points or ranges, '#' starts a comment.
std::set<char32_t> WebGlyphs() {
  std::set<char32_t> glyphs;
  std::istringstream lines(ReadFile(kAssets.parent_path() / "scripts" / "web-glyphs.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    for (std::string word; words >> word;) {
      if (word.rfind("U+", 0) == 0) word = word.substr(2);
      const auto dash = word.find('-');
      const auto first = std::stoul(word.substr(0, dash), nullptr, 16);
      const auto last = dash == std::string::npos ? first : std::stoul(word.substr(dash + 1), nullptr, 16);
      for (auto cp = first; cp <= last; ++cp) glyphs.insert(static_cast<char32_t>(cp));
    }
  }
  return glyphs;
}

std::string Hex(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// Fails for each character of `text` that `font` lacks or the page's fonts leave out.
void ExpectDrawable(const std::string& text, const std::string& font, const std::set<char32_t>& web) {
  for (const char32_t cp : engine::fonts::MissingGlyphs(text, font))
    ADD_FAILURE() << "\"" << text << "\": the font " << font << " has no glyph for " << Hex(cp);
  for (const char32_t cp : CodePoints(text)) {
    if (cp >= 0x20 && web.count(cp) == 0)
      ADD_FAILURE() << "\"" << text << "\": " << Hex(cp) << " is not in scripts/web-glyphs.txt";
  }
}

// Every text in the tuning data, but colours and font names.
void TuningTexts(const nlohmann::json& node, const std::string& key, std::vector<std::string>& out) {
  if (key == "font") return;
  if (node.is_object()) {
    for (const auto& [k, v] : node.items()) TuningTexts(v, k, out);
  } else if (node.is_array()) {
    for (const auto& v : node) TuningTexts(v, key, out);
  } else if (node.is_string() && node.get<std::string>().rfind('#', 0) != 0) {
    out.push_back(node.get<std::string>());
  }
}

std::vector<std::string> ShippedTexts() {
  std::vector<std::string> texts;
  TuningTexts(nlohmann::json::parse(ReadFile(kAssets / "tuning" / "ui.json")), "", texts);
  // Kept in a variable: a loop over a member of a temporary reads the member after it is gone.
  const nlohmann::json houseAds = nlohmann::json::parse(ReadFile(kAssets / "ads" / "house_ads.json"));
  for (const auto& ad : houseAds.at("ads")) {
    for (const char* key : {"title", "body", "action"})
      if (ad.contains(key)) texts.push_back(ad[key].get<std::string>());
  }
  // The texts the code puts together, with every digit.
  for (const auto& label : TopBar::MovesLabels(1234, 567)) texts.push_back(label);
  texts.push_back(TopBar::LevelLabel(890));
  texts.push_back(WinReveal::MovesText(12, 10, 11));
  texts.push_back(LevelListAccess::LockedText(1490));
  texts.insert(texts.end(), {StuckNotice::kNoMovesText, StuckNotice::kLostText, HintController::kNoHintText,
                             SceneChanger::kLevelNotLoadedText, "\u2026" /* a label cut to fit */});
  return texts;
}

class GlyphTest : public test::UiTest {};

TEST_F(GlyphTest, EveryShippedTextHasItsGlyphsInBothFacesAndThePagesCut) {
  const std::set<char32_t> web = WebGlyphs();
  ASSERT_GT(web.size(), 95u);
  const std::vector<std::string> texts = ShippedTexts();
  ASSERT_GT(texts.size(), 20u);
  const std::string regular = engine::UIText().font;
  for (const std::string& text : texts) {
    ExpectDrawable(text, regular, web);
    ExpectDrawable(text, regular + "-Bold", web);
  }
}

// What the screens really show, each label in its own face: the board with its
// tutorial line and top bar, its panels, and the level list.
TEST_F(GlyphTest, EveryLabelOnTheScreensHasItsGlyphs) {
  const std::set<char32_t> web = WebGlyphs();
  int seen = 0;
  auto check = [&] {
    for (engine::UIText* label : engine::FindObjectsOfType<engine::UIText>(true)) {
      ExpectDrawable(label->text, label->bold ? label->font + "-Bold" : label->font, web);
      ++seen;
    }
  };
  OpenLevel(1);
  check();
  OpenLevelList();
  check();
  EXPECT_GT(seen, 20);
}

TEST_F(GlyphTest, MissingGlyphsNamesEachAbsentCharacterOnce) {
  EXPECT_EQ(engine::fonts::MissingGlyphs("Level 7\n\tA\u00b7\u00d7\u2026", "Comfortaa"), U"");
  // A star and a private-use character are not in the face; line breaks are not glyphs.
  EXPECT_EQ(engine::fonts::MissingGlyphs("\u2605a\u2605\n\ue000", "Comfortaa"), U"\u2605\ue000");
}

}  // namespace
}  // namespace decant
