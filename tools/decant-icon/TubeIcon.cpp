#include "tools/decant-icon/TubeIcon.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/SpriteRenderer.h"
#include "game/board/Board.h"
#include "game/board/BoardScene.h"
#include "game/board/Tube.h"
#include "game/data/Level.h"
#include "game/data/LevelStore.h"
#include "game/helpers/IconMaker.h"
#include "game/ui/SceneChanger.h"

namespace decant {

namespace {

// Layer no scene object uses: only the tube being captured is moved onto it.
constexpr int kIconLayer = 31;
// Frames a board may take to settle after it is built.
constexpr int kMaxSettleFrames = 600;

// Moves the whole subtree, because the capture mask selects by layer and each object carries its
// own. The old layers are not kept.
void SetLayer(engine::GameObject* object, int layer) {
  object->layer = layer;
  for (engine::GameObject* child : object->children()) SetLayer(child, layer);
}

// Starts inside out, with the minimum above the maximum, so the first point added replaces all
// four limits. A single point already makes it non-empty, as minimum and maximum are then equal.
struct Bounds {
  float minX = std::numeric_limits<float>::max();
  float minY = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest();
  float maxY = std::numeric_limits<float>::lowest();
  bool empty() const { return minX > maxX; }
  void Add(engine::Vec3 p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
};

// World-space box around every visible sprite of the tube and its contents.
Bounds SpriteBounds(engine::GameObject* root) {
  Bounds bounds;
  for (auto* sprite : root->GetComponentsInChildren<engine::SpriteRenderer>()) {
    if (!sprite->isVisible()) continue;
    const engine::Vec2 c = sprite->localCenter();
    const engine::Vec2 e = sprite->extents();
    engine::GameObject* go = sprite->gameObject();
    for (const engine::Vec2 corner :
         {engine::Vec2{-1, -1}, engine::Vec2{1, -1}, engine::Vec2{1, 1}, engine::Vec2{-1, 1}}) {
      bounds.Add(go->TransformPoint({c.x + corner.x * e.x, c.y + corner.y * e.y, 0.0f}));
    }
  }
  return bounds;
}

}  // namespace

std::string MakeTubeIcon(const TubeIconRequest& request) {
  if (request.height < 16 || request.height > 4096) {
    throw std::invalid_argument("the icon height must be 16 to 4096 pixels");
  }
  if (request.outPath.empty()) throw std::invalid_argument("no output file given");

  // The capture is as tall as the screen; keep the game's portrait shape.
  engine::HeadlessDriver driver(std::max(1, request.height * 540 / 960), request.height);
  PlayerData::levelToPlay.level = request.levelJson
                                      ? ParseLevelJson(*request.levelJson, "level file")
                                      : LevelStore::LoadLevel(PlayerData::levelToPlay.difficulty, request.level);
  driver.BuildScene([] { BuildBoard(); }, "icon-board");
  driver.Step();
  Board* board = Board::Instance;
  if (!board) throw std::runtime_error("the board did not build");
  for (int i = 0; i < kMaxSettleFrames && !board->IsAtRest(); ++i) driver.Step();

  const auto& tubes = board->Tubes();
  if (request.tube < 0 || static_cast<std::size_t>(request.tube) >= tubes.size()) {
    throw std::invalid_argument("the level has " + std::to_string(tubes.size()) + " tubes; there is no tube " +
                                std::to_string(request.tube));
  }
  engine::GameObject* tube = tubes[static_cast<std::size_t>(request.tube)]->gameObject();
  SetLayer(tube, kIconLayer);
  // The icon shows the tube alone, without the shadow it casts on the board.
  if (engine::GameObject* shadow = tube->FindChild("Shadow")) shadow->SetActive(false);
  const Bounds bounds = SpriteBounds(tube);
  if (bounds.empty()) throw std::runtime_error("the tube draws nothing");

  // The capture camera looks at this point: the middle of the tube's box.
  engine::GameObject* aim = engine::CreateGameObject("icon-aim");
  aim->SetPosition({(bounds.minX + bounds.maxX) * 0.5f, (bounds.minY + bounds.maxY) * 0.5f, tube->position().z});
  const float grow = 1.0f + 2.0f * std::max(0.0f, request.margin);
  const engine::Vec2 scale{(bounds.maxX - bounds.minX) * grow, (bounds.maxY - bounds.minY) * grow};

  const std::string written = IconMaker::MakeIcon(aim, scale, 1u << kIconLayer, request.outPath);
  if (written.empty()) throw std::runtime_error("the capture failed (see the error log)");
  return written;
}

}  // namespace decant
