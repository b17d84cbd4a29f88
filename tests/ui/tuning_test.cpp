// The screens' tuning: the values built into the screens are the shipped ones,
// and a damaged tuning file is named and leaves the screens on those values.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>
#include <sstream>
#include <string>

#include "UiTestSupport.h"
#include "decant/build_settings.h"
#include "engine/core/Scene.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/Scenes.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiTuningRanges.h"

namespace decant {
namespace {

nlohmann::json ShippedTuning() {
  std::ifstream in(std::filesystem::path(build::kSourceAssetDir) / "tuning" / "ui.json");
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

// Equal as the screens use them: numbers as floats, pairs by their first two.
bool SameValue(const nlohmann::json& shipped, const nlohmann::json& builtIn) {
  if (shipped.is_number() && builtIn.is_number()) return shipped.get<float>() == builtIn.get<float>();
  if (shipped.is_array() && builtIn.is_array() && shipped.size() >= builtIn.size()) {
    for (std::size_t i = 0; i < builtIn.size(); ++i) {
      if (!SameValue(shipped[i], builtIn[i])) return false;
    }
    return true;
  }
  return shipped == builtIn;
}

class UiTuningTest : public test::UiTest {};

// Every value any screen reads while it is built: the value it falls back on
// must be the one the shipped file gives, so a damaged file changes nothing.
TEST_F(UiTuningTest, BuiltInValuesAreTheShippedOnes) {
  const nlohmann::json shipped = ShippedTuning();
  std::vector<std::pair<std::string, nlohmann::json>> read;  // a value read in several places, each time
  ui_kit::SetLookupObserver(
      [&read](const std::string& path, const nlohmann::json& fallback) { read.emplace_back(path, fallback); });
  driver->LoadScene(kStartupScene);
  driver->Step(2);
  driver->LoadScene(SceneChanger::kMenuScene);
  driver->Step(2);
  Press("PlayButton");  // the level list makes its cells
  driver->Step(60);
  OpenLevel(3);
  ui_kit::SetLookupObserver({});

  EXPECT_GT(read.size(), 30u) << "the screens read hardly any tuning";
  for (const auto& [path, fallback] : read) {
    const nlohmann::json::json_pointer pointer("/" + path);
    if (!shipped.contains(pointer)) continue;  // not in the file: the built-in value is the value
    EXPECT_TRUE(SameValue(shipped.at(pointer), fallback))
        << path << ": shipped " << shipped.at(pointer) << ", built in " << fallback;
  }
}

// Every number a screen reads has a range, which holds the built-in value and
// the shipped one: a value outside it is damage and falls back.
TEST_F(UiTuningTest, EveryNumberReadHasARangeHoldingTheShippedValue) {
  const nlohmann::json shipped = ShippedTuning();
  std::vector<std::pair<std::string, nlohmann::json>> read;
  ui_kit::SetLookupObserver([&read](const std::string& path, const nlohmann::json& fallback) {
    if (fallback.is_number() || fallback.is_array()) read.emplace_back(path, fallback);
  });
  driver->LoadScene(SceneChanger::kMenuScene);
  driver->Step(2);
  Press("PlayButton");
  driver->Step(60);
  OpenLevel(3);
  ui_kit::SetLookupObserver({});

  ASSERT_GT(read.size(), 20u);
  for (const auto& [path, fallback] : read) {
    const std::optional<ui_kit::ValueRange> range = ui_kit::RangeOf(path);
    ASSERT_TRUE(range.has_value()) << path << " has no range";
    std::vector<nlohmann::json> values{fallback};
    const nlohmann::json::json_pointer pointer("/" + path);
    if (shipped.contains(pointer)) values.push_back(shipped.at(pointer));
    for (const nlohmann::json& v : values) {
      for (const nlohmann::json& n : v.is_array() ? v : nlohmann::json::array({v})) {
        EXPECT_TRUE(range->Holds(n.get<double>())) << path << ": " << n << " is outside its range";
      }
    }
  }
}

TEST(UiTuningFile, DamagedTextIsNamedAndGivesAnEmptyTuning) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {R"({"menu": {"title": )", "not valid JSON"},
      {"", "not valid JSON"},
      {"[1, 2]", "not an object"},
  };
  {
    test::ErrorLines logged;
    const std::vector<std::string>& errors = logged.lines();
    for (const auto& c : cases) {
      logged.Clear();
      const nlohmann::json doc = ui_kit::ParseTuning(c.text, "tuning/ui.json");
      EXPECT_EQ(doc, nlohmann::json::object()) << c.text;
      ASSERT_EQ(errors.size(), 1u) << c.text;
      EXPECT_EQ(errors[0].rfind("tuning/ui.json: ", 0), 0u) << errors[0];
      EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
      EXPECT_EQ(errors[0].find("json.exception"), std::string::npos) << errors[0];
    }
  }
  EXPECT_EQ(ui_kit::ParseTuning(R"({"a": 1})", "tuning/ui.json"), (nlohmann::json{{"a", 1}}));
}

}  // namespace
}  // namespace decant
