/*
 * Turns the tuning files into prefabs and into the board's scene objects. Files are read as text,
 * parsed in BoardTuning.cpp, and replaced by built-in values with a log line when they cannot be
 * used. The shipped tuning, colours and symbols are kept in function-local statics, so later
 * boards share the first read. The prefab makers resolve sounds and symbols up front and capture
 * them by value, and the tree of objects is built when the prefab's function runs. BuildBoard ties
 * it together: camera first, then the board object, then the controller's parts.
 */
#include "game/board/BoardScene.h"

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Physics2D.h"
#include "engine/media/Audio.h"
#include "engine/media/MediaAssets.h"
#include "engine/media/PolygonRenderer.h"
#include "engine/media/Shapes.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteRenderer.h"
#include "game/board/Board.h"
#include "game/board/BoardSound.h"
#include "game/board/LevelSurfaces.h"
#include "game/board/LiquidLayer.h"
#include "game/board/Tube.h"
#include "game/board/TubeArt.h"
#include "game/board/TubeCap.h"
#include "game/board/TubeShadow.h"
#include "game/common/AssetLimits.h"

namespace decant {
namespace {

// Drawing order inside one tube: the liquid, then the glass over it.
constexpr int kLiquidOrder = 1;
// Symbols painted on the liquid share this order with the surface line, above the liquid and below
// the glass.
constexpr int kSurfaceOrder = 2;
constexpr int kGlassOrder = 3;
constexpr int kGlossOrder = 4;
constexpr int kCapOrder = 5;
// The stream and its splash run down into the target under its glass, so they
// look like the liquid already in it.
constexpr int kStreamOrder = kSurfaceOrder;
constexpr std::size_t kSplashParts = 3;  // the ripple and two drops
// Glows and shadows far enough below the liquid that a tube passing behind the
// others (every order of it but the shadow's dropped) is drawn between the two.
constexpr int kGlowOrder = -10;
constexpr int kShadowOrder = -20;
// Comes to 1 + 10 - 1 = 10. A tube moved behind has its liquid at 1 - 10 = -9, just over the other
// tubes' glows at -10, and its cap at 6 - 10 = -4, under their liquid at 1. Changing any order
// above shifts this sum, which the assertion below checks for the cap, the topmost piece.
constexpr int kBehindOrders = kLiquidOrder - kGlowOrder - 1;
static_assert(kCapOrder + 1 - kBehindOrders < kLiquidOrder, "a tube behind the others is under all their liquid");
constexpr float kCameraDepth = -10.0f;
constexpr float kRefusalVolume = 0.7f;

// Gives the whole file as text, or nothing when it is not found, too large or cannot be opened. An
// empty file gives an empty text, which the parsers then refuse as invalid JSON.
std::optional<std::string> ReadAsset(const std::string& name) {
  const auto path = engine::MediaAssets::Find(name);
  if (!path) return std::nullopt;
  std::error_code ec;
  const auto size = std::filesystem::file_size(*path, ec);
  // A size that cannot be read is not a refusal by itself; opening the file below decides then.
  if (!ec && size > kMaxTuningFileBytes) {
    engine::Log::Error(name + ": holds " + std::to_string(size) + " bytes, more than the " +
                       std::to_string(kMaxTuningFileBytes) +
                       " any tuning file holds; not read, using the built-in values");
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An empty or unknown name gives the plain square, without a log line, so a wrong sprite name
// shows up as a square on the board. AddTubeArt runs before the lookup on each call, so no caller
// has to remember it.
engine::Sprite SpriteOrSquare(const std::string& name) {
  AddTubeArt();
  if (!name.empty() && engine::Sprites::Exists(name)) return engine::Sprites::Get(name);
  return engine::Sprites::Get("square");
}

// An empty name means no sound is wanted and stays silent in the log; a name that cannot be loaded
// is logged. Both give an empty clip, which PlayBoardSound ignores.
engine::AudioClip ClipOrNone(const std::string& name) {
  if (name.empty()) return {};
  try {
    return engine::AudioClips::Get(name);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("board: sound '") + name + "' is missing: " + e.what());
    return {};
  }
}

engine::Vec3 Point(TuningVec2 v) {
  return {v.x, v.y, 0.0f};
}

// The size is in the object's own units, so the scale of its parents still applies. The pivot is a
// fraction of that size: {0.5, 0} hangs the picture from its bottom centre, {0.5, 1} from its top
// centre.
engine::SpriteRenderer* AddSprite(engine::GameObject* obj, const engine::Sprite& sprite, engine::Vec2 size,
                                  engine::Vec2 pivot, engine::Color color, int order) {
  auto* r = obj->AddComponent<engine::SpriteRenderer>(sprite);
  r->size = size;
  r->pivot = pivot;
  r->color = color;
  r->sortingOrder = order;
  return r;
}

// Tries the engine's own colour parser, so a text accepted here will not throw when the prefabs
// convert it later. CheckColours takes this as its test, which keeps the tuning parser free of
// engine types.
bool IsColourText(const std::string& text) {
  try {
    engine::Color::FromHex(text);
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

}  // namespace

// A damaged member costs just that member, while a text that is no JSON object costs the whole
// file. A missing file gives the defaults without a log line from here.
BoardTuning LoadBoardTuning() {
  constexpr const char* kFile = "tuning/board.json";
  constexpr const char* kParsePrefix = "board tuning: ";  // the reader's own name for the file
  if (auto text = ReadAsset(kFile)) {
    try {
      std::vector<std::string> warnings;
      BoardTuning tuning = ParseBoardTuning(*text, &warnings);
      // Runs before the warnings are logged, because it adds its own to the same list. It also
      // makes the later FromHex calls on these texts succeed.
      CheckColours(tuning, IsColourText, warnings);
      for (const std::string& line : warnings) engine::Log::Error(std::string(kFile) + ": " + line);
      return tuning;
    } catch (const std::exception& e) {
      std::string why = e.what();
      // Drops the parser's own name from the front, so that "board tuning: not valid JSON" is
      // logged as "tuning/board.json: not valid JSON" and the source is named once.
      if (why.rfind(kParsePrefix, 0) == 0) why.erase(0, std::string_view(kParsePrefix).size());
      engine::Log::Error(std::string(kFile) + ": " + why + "; using the built-in board tuning");
    }
  }
  return BoardTuning{};
}

// The colour table is taken whole or not at all: one entry that does not convert sends the result
// to the fallback colours. Keeping part of it would shift the later colours to other indexes.
std::vector<engine::Color> LoadLiquidColors(const BoardTuning& tuning) {
  auto toColors = [](const std::vector<std::string>& hex) {
    std::vector<engine::Color> colors;
    colors.reserve(hex.size());
    for (const std::string& h : hex) colors.push_back(engine::Color::FromHex(h));
    return colors;
  };
  if (auto text = ReadAsset("tuning/colors.json")) {
    try {
      std::vector<engine::Color> colors = toColors(ParseLiquidColors(*text));
      // Thrown inside the try on purpose, so an empty table takes the same path as a damaged one.
      if (colors.empty()) throw std::invalid_argument("colour table: liquidColors holds no colour");
      return colors;
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("board: ") + e.what() + "; using the fallback colours");
    }
  }
  // Outside the try, so a bad fallback colour throws to the caller. LoadBoardTuning has already
  // checked these; a tuning made by hand must hold valid colour texts.
  return toColors(tuning.fallbackLiquidColors);
}

// The static is filled by the first call and the reference stays good for the rest of the run. The
// file is not looked at again, so its errors are logged once.
const SymbolTable& LoadSymbolTable() {
  static const SymbolTable table = [] {
    constexpr const char* kFile = "tuning/symbols.json";
    if (auto text = ReadAsset(kFile)) {
      try {
        SymbolTable table = ParseSymbolTable(*text);
        const SymbolTable builtIn;
        // The loop variables are copies, but ink is a pointer into the table, so writing through
        // it changes the table itself. A bad ink costs just that ink and the symbols stay.
        for (auto [key, ink, fallback] : {std::tuple{"darkInk", &table.darkInk, builtIn.darkInk},
                                          std::tuple{"lightInk", &table.lightInk, builtIn.lightInk}}) {
          if (IsColourText(*ink)) continue;
          engine::Log::Error(std::string(kFile) + ": " + key + " is not a colour; using " + fallback);
          *ink = fallback;
        }
        return table;
      } catch (const std::exception& e) {
        engine::Log::Error(std::string(kFile) + ": " + e.what() + "; colour symbols are off");
        return SymbolTable{};
      }
    }
    engine::Log::Error(std::string(kFile) + " is missing; colour symbols are off");
    return SymbolTable{};
  }();
  return table;
}

// The prefab's function runs long after this call, so it owns copies of the layer tuning and the
// colours instead of referring to the arguments. The colours are moved in, which is why they are
// taken by value.
engine::Prefab MakeLayerPrefab(const BoardTuning& tuning, std::vector<engine::Color> colors) {
  const LayerTuning seg = tuning.layer;
  return engine::Prefab{"Layer", [seg, colors = std::move(colors)]() {
                          engine::GameObject* root = engine::CreateGameObject("Layer");
                          engine::GameObject* body = engine::CreateGameObject("Body", root);
                          engine::GameObject* floor = engine::CreateGameObject("Floor", root);
                          auto* water = root->AddComponent<LiquidLayer>();
                          // The pivot is at the bottom centre, so a change of height moves the top
                          // edge and leaves the bottom where it is. The height of 1 is a starting
                          // value.
                          water->parts.body = AddSprite(body, SpriteOrSquare(seg.bodySprite), {seg.liquidWidth, 1.0f},
                                                        {0.5f, 0.0f}, engine::Color::White(), kLiquidOrder);
                          water->parts.floor =
                              AddSprite(floor, SpriteOrSquare(seg.floorSprite), {seg.liquidWidth, seg.floorSize},
                                        {0.5f, 0.0f}, engine::Color::White(), kLiquidOrder);
                          water->parts.floorSize = seg.floorSize;
                          water->parts.spriteSize = seg.spriteSize;
                          water->parts.colors = colors;
                          // Comes last, when the parts are filled in, so that a new layer starts
                          // empty.
                          water->SetAmount(0.0f);
                          return root;
                        }};
}

// The code before the returned prefab runs once per template, the captured function once per tube.
// Anything slow or able to log an error belongs in the first part. Inside the function the order
// matters: children are created first, then the Tube controller, then the links that point back to
// it.
engine::Prefab MakeTubePrefab(const BoardTuning& tuning, std::vector<engine::Color> colors) {
  const TubeTuning tube = tuning.tube;
  const LayerTuning seg = tuning.layer;
  // Looked up once for the template, so a missing sound is reported once, not per tube.
  struct TubeClips {
    engine::AudioClip up, down, pour, refuse, complete;
  };
  const TubeClips clips{ClipOrNone(tuning.clips.soundLift), ClipOrNone(tuning.clips.soundDrop),
                        ClipOrNone(tuning.clips.soundPour), ClipOrNone(tuning.clips.soundRefuse),
                        ClipOrNone(tuning.clips.soundComplete)};
  const CapTuning cap = tuning.cap;
  const PourTuning pour = tuning.pour;
  // Uses up the colours; they must not be read after this.
  engine::Prefab layer = MakeLayerPrefab(tuning, std::move(colors));
  const SymbolTable& symbolTable = LoadSymbolTable();
  // Nested as symbol, then part, then point. Converted here to engine vectors so that new tubes
  // copy finished outlines.
  std::vector<std::vector<std::vector<engine::Vec2>>> symbols;
  for (const auto& symbol : symbolTable.symbols) {
    std::vector<std::vector<engine::Vec2>> parts;
    for (const auto& part : symbol) {
      std::vector<engine::Vec2> points;
      for (const TuningVec2& p : part) points.push_back({p.x, p.y});
      parts.push_back(std::move(points));
    }
    symbols.push_back(std::move(parts));
  }
  const float symbolSize = symbolTable.size;
  // Cannot fail on a bad file: LoadSymbolTable has already replaced an ink that is no colour.
  const engine::Color darkInk = engine::Color::FromHex(symbolTable.darkInk);
  const engine::Color lightInk = engine::Color::FromHex(symbolTable.lightInk);
  return engine::Prefab{
      "Tube", [tube, seg, cap, pour, clips, layer, symbols, symbolSize, darkInk, lightInk]() {
        engine::GameObject* root = engine::CreateGameObject("Tube");
        // Children are placed in tube units and this scale brings them to world size. Values that
        // a component uses in world units have to be multiplied by the scale by hand, as done
        // below for the shadow and the surface line.
        root->SetLocalScale({tube.scale, tube.scale, 1.0f});

        // The lift glow sits behind everything else of the tube, centred on the glass.
        engine::GameObject* glow = engine::CreateGameObject("LiftGlow", root);
        // The glow's pivot is its middle, so it goes half a glass height above the glass bottom.
        glow->SetLocalPosition({0.0f, tube.glassBottom + tube.glassSize.y * 0.5f, 0.0f});
        AddSprite(glow, SpriteOrSquare(tube.liftGlowSprite),
                  {tube.glassSize.x * tube.liftGlowScale.x, tube.glassSize.y * tube.liftGlowScale.y}, {0.5f, 0.5f},
                  engine::Color::FromHex(tube.liftGlowColor), kGlowOrder);
        // Off until the tube controller, which receives this object below, switches it on.
        glow->SetActive(false);

        // The shadow on the table, behind the glow; it follows the tube from there.
        TubeShadow* shadowLook = nullptr;
        // An empty sprite name means no shadow at all, so shadowLook stays null and is tested
        // again before it is linked.
        if (!tube.shadowSprite.empty()) {
          engine::GameObject* shadow = engine::CreateGameObject("Shadow", root);
          shadow->SetLocalPosition({0.0f, tube.glassBottom, 0.0f});
          shadowLook = shadow->AddComponent<TubeShadow>();
          shadowLook->parts.color = engine::Color::FromHex(tube.shadowColor);
          shadowLook->parts.sprite =
              AddSprite(shadow, SpriteOrSquare(tube.shadowSprite), {tube.shadowSize.x, tube.shadowSize.y}, {0.5f, 0.5f},
                        shadowLook->parts.color, kShadowOrder);
          // The shadow object stands at the glass bottom, so the drop is taken relative to that
          // and then turned into world units. With a drop of -1, a glass bottom of -0.5 and a
          // scale of 0.5 it is (-1 + 0.5) * 0.5 = -0.25.
          shadowLook->parts.footDrop = (tube.shadowDrop - tube.glassBottom) * tube.scale;
          shadowLook->parts.fadeHeight = tube.shadowFadeHeight * tube.scale;
        }

        engine::GameObject* glass = engine::CreateGameObject("Glass", root);
        // With the pivot at the bottom centre the glass stands on this point and reaches
        // glassSize.y above it.
        glass->SetLocalPosition({0.0f, tube.glassBottom, 0.0f});
        AddSprite(glass, SpriteOrSquare(tube.glassSprite), {tube.glassSize.x, tube.glassSize.y}, {0.5f, 0.0f},
                  engine::Color::FromHex(tube.glassColor), kGlassOrder);

        engine::GameObject* liquid = engine::CreateGameObject("Liquid", root);
        // Layers are measured in their own units. This vertical scale turns them into tube units,
        // and the level surfaces below use the same factor for their heights; changing one without
        // the other would pull the two apart.
        liquid->SetLocalScale({1.0f, LiquidLayer::kScaleToTubeUnits, 1.0f});

        // Level liquid: polygons cut from the tube's inside, a light line on the top surface.
        engine::GameObject* surface = engine::CreateGameObject("Surface", root);
        auto* surfaceLine = surface->AddComponent<engine::PolygonRenderer>();
        surfaceLine->color = engine::Color::FromHex(tube.surfaceLineColor);
        surfaceLine->sortingOrder = kSurfaceOrder;
        auto* levels = root->AddComponent<LevelSurfaces>();
        levels->parts.halfWidth = seg.liquidWidth * 0.5f;
        levels->parts.floorHeight = seg.floorSize * LiquidLayer::kScaleToTubeUnits;
        // The lower lip sets the limit, since liquid would run out there first.
        levels->parts.top = std::min(tube.leftLip.y, tube.rightLip.y);
        levels->parts.layerHeight = seg.spriteSize * LiquidLayer::kScaleToTubeUnits;
        levels->parts.sortingOrder = kLiquidOrder;
        levels->parts.surfaceLine = surfaceLine;
        // Already in world units, unlike the widths and heights above it.
        levels->parts.surfaceLineWidth = tube.surfaceLineWidth * tube.scale;
        levels->parts.symbols = symbols;
        levels->parts.symbolSize = symbolSize;
        levels->parts.darkInk = darkInk;
        levels->parts.lightInk = lightInk;
        levels->parts.symbolOrder = kSurfaceOrder;
        levels->parts.sloshAngle = pour.sloshAngle;
        levels->parts.sloshTime = pour.sloshTime;
        levels->parts.sloshCycles = pour.sloshCycles;

        // The glass picture has its own reflections; a clear gloss is not drawn at all.
        if (tube.glossRect.size() == 4 && engine::Color::FromHex(tube.glossColor).a > 0.0f) {
          engine::GameObject* gloss = engine::CreateGameObject("Gloss", root);
          auto* shine = gloss->AddComponent<engine::PolygonRenderer>();
          const float l = tube.glossRect[0], b = tube.glossRect[1], r = tube.glossRect[2], t = tube.glossRect[3];
          shine->SetPoints({{l, b}, {r, b}, {r, t}, {l, t}});
          shine->color = engine::Color::FromHex(tube.glossColor);
          shine->sortingOrder = kGlossOrder;
        }

        // The cap of a finished tube over its sparkle, both off until a pour finishes it.
        auto* capper = root->AddComponent<TubeCap>();
        engine::GameObject* capObject = engine::CreateGameObject("Cap", root);
        capObject->SetLocalPosition({0.0f, cap.restY, 0.0f});
        // One order above the sparkle, which takes kCapOrder itself. This makes it the highest
        // order in a tube, the one the assertion at the top counts with.
        capper->parts.cap = AddSprite(capObject, SpriteOrSquare(cap.capSprite), {cap.capSize.x, cap.capSize.y},
                                      {0.5f, 0.5f}, engine::Color::White(), kCapOrder + 1);
        capObject->SetActive(false);
        engine::GameObject* sparkle = engine::CreateGameObject("Sparkle", root);
        sparkle->SetLocalPosition({0.0f, cap.restY, 0.0f});
        // Shares the cap's rest height, so the sparkle is centred on the place where the cap comes
        // to rest.
        capper->parts.sparkle =
            AddSprite(sparkle, SpriteOrSquare(cap.sparkleSprite), {cap.sparkleSize, cap.sparkleSize}, {0.5f, 0.5f},
                      engine::Color::FromHex(cap.sparkleColor), kCapOrder);
        sparkle->SetActive(false);
        capper->parts.restY = cap.restY;
        capper->parts.dropHeight = cap.dropHeight;
        capper->parts.dropTime = cap.dropTime;
        capper->parts.sparkleTime = cap.sparkleTime;
        capper->parts.sparkleSize = cap.sparkleSize;
        capper->parts.sound = clips.complete;

        engine::GameObject* left = engine::CreateGameObject("LeftLip", root);
        left->SetLocalPosition(Point(tube.leftLip));
        engine::GameObject* right = engine::CreateGameObject("RightLip", root);
        right->SetLocalPosition(Point(tube.rightLip));

        // The sprite's length undoes the root's scale: at a tube scale of 0.5 it is 2 local units,
        // which the root halves to 1. The width is not corrected and shrinks with the tube.
        engine::GameObject* stream = engine::CreateGameObject("WaterLine", root);
        // One world unit long at scale 1 whatever the tube's scale, hanging from its top.
        auto* streamSprite = AddSprite(stream, SpriteOrSquare(tube.streamSprite), {tube.streamWidth, 1.0f / tube.scale},
                                       {0.5f, 1.0f}, engine::Color::White(), kStreamOrder);
        streamSprite->sortingLayerName = "Default";
        stream->SetActive(false);
        engine::GameObject* splash = engine::CreateGameObject("Splash", root);
        std::vector<engine::PolygonRenderer*> splashParts;
        // All the parts sit on one object, so they are told apart by their place in this list.
        for (std::size_t i = 0; i < kSplashParts; ++i) {
          auto* part = splash->AddComponent<engine::PolygonRenderer>();
          part->sortingLayerName = "Default";
          part->sortingOrder = kStreamOrder;
          splashParts.push_back(part);
        }

        auto* box = root->AddComponent<engine::BoxCollider2D>();
        box->size = {tube.colliderSize.x, tube.colliderSize.y};
        box->offset = {tube.colliderOffset.x, tube.colliderOffset.y};
        auto* audio = root->AddComponent<engine::AudioSource>();

        // Added after the children, so that their pointers can be handed over here. The pointers
        // lead to this tube's own objects, since the function builds fresh ones on each run.
        auto* controller = root->AddComponent<Tube>();
        controller->parts.capacity = tube.capacity;
        // The layer is handed over as a template, not as objects; a new tube has no layers below
        // its liquid root yet.
        controller->parts.layerTemplate = layer;
        controller->parts.liquidRoot = liquid;
        controller->parts.leftLip = left;
        controller->parts.rightLip = right;
        controller->parts.pourOffset = {tube.pourOffset.x, tube.pourOffset.y};
        controller->parts.stream = streamSprite;
        controller->parts.streamLook = {pour.streamThinWidth, pour.streamSwell, pour.streamFall};
        controller->parts.splash = splashParts;
        controller->parts.splashTint = engine::Color::FromHex(pour.splashColor);
        controller->parts.splashLook = {{pour.rippleSize.x, pour.rippleSize.y},
                                        pour.ripplePulse,
                                        pour.dropSize,
                                        pour.dropHeight,
                                        pour.dropSpread,
                                        pour.dropRate};
        controller->parts.normalPace = pour.normal;
        controller->parts.quickPace = pour.quick;
        controller->parts.audioSource = audio;
        controller->parts.soundLift = clips.up;
        controller->parts.soundDrop = clips.down;
        controller->parts.soundPour = clips.pour;
        controller->parts.soundRefuse = clips.refuse;
        controller->parts.liftGlow = glow;
        // The controller gets the number computed from the drawing orders above, so the amount a
        // tube drops behind follows them.
        controller->parts.behindOrders = kBehindOrders;
        // The shadow and the controller need each other, and the shadow was made first, so the
        // link is closed here. Without a shadow sprite the controller's shadow keeps its default.
        if (shadowLook) {
          shadowLook->parts.tube = controller;
          controller->parts.shadow = shadowLook->parts.sprite;
        }
        // The level surfaces were also made before the controller and get their tube now.
        levels->parts.tube = controller;
        controller->parts.shakeTime = tube.shakeTime;
        controller->parts.shakeAmplitude = tube.shakeAmplitude;
        controller->parts.shakeCycles = tube.shakeCycles;
        return root;
      }};
}

namespace {

// The shipped tuning and colour table, read once: the game scene is built again
// for every level, and the files do not change while the game runs.
struct ShippedBoard {
  BoardTuning tuning;
  std::vector<engine::Color> colors;
};

// The tuning is loaded before the colours because it carries the fallback colours they may need.
// It is moved into the result only after that use.
const ShippedBoard& Shipped() {
  static const ShippedBoard shipped = [] {
    BoardTuning tuning = LoadBoardTuning();
    std::vector<engine::Color> colors = LoadLiquidColors(tuning);
    return ShippedBoard{std::move(tuning), std::move(colors)};
  }();
  return shipped;
}

}  // namespace

// The reference points into the static and stays valid for the rest of the run; callers need no
// copy.
const BoardTuning& ShippedBoardTuning() {
  return Shipped().tuning;
}
const std::vector<engine::Color>& ShippedLiquidColors() {
  return Shipped().colors;
}

// The clip is looked up on the first call and kept, so a missing sound is logged here once and not
// on each refused tap.
void PlayRefusalSound() {
  static const engine::AudioClip clip = ClipOrNone(Shipped().tuning.clips.soundRefuse);
  PlayBoardSound(clip, kRefusalVolume);
}

// Step 0 reads the files, steps 1 to 8 make the eight sprites, steps 9 to 14 the six clips, and
// step 15 returns false. Callers count up from 0 until then. A name added to either list moves the
// end by itself.
bool PrepareBoardStep(std::size_t step) {
  if (step == 0) {
    (void)Shipped();
    (void)LoadSymbolTable();
    return true;
  }
  const BoardTuning& t = Shipped().tuning;
  const std::string* const sprites[] = {&t.tube.glassSprite,    &t.tube.shadowSprite, &t.tube.streamSprite,
                                        &t.tube.liftGlowSprite, &t.layer.bodySprite,  &t.layer.floorSprite,
                                        &t.cap.capSprite,       &t.cap.sparkleSprite};
  const std::string* const clips[] = {&t.clips.soundLift,   &t.clips.soundDrop, &t.clips.soundPour,
                                      &t.clips.soundRefuse, &t.clips.winClip,   &t.clips.soundComplete};
  std::size_t i = step - 1;
  if (i < std::size(sprites)) {
    // An empty name still uses up its step and returns true, since false would end the caller's
    // loop early. Going through to the image asks for the pixels and not just for the sprite
    // entry.
    if (!sprites[i]->empty()) (void)SpriteOrSquare(*sprites[i]).texture().image();
    return true;
  }
  // What is left counts from the start of the clips: step 9 gives 8 after the first subtraction
  // and 0 here.
  i -= std::size(sprites);
  if (i < std::size(clips)) {
    (void)ClipOrNone(*clips[i]);
    return true;
  }
  return false;
}

// With a tuning given, the colour file is read again on each call, and its colour texts are
// converted without a check, so they must be valid. Without one, the kept tuning and a copy of the
// kept colours are used.
Board* BuildBoard(const std::optional<BoardTuning>& given) {
  const BoardTuning& tuning = given ? *given : Shipped().tuning;
  std::vector<engine::Color> colors = given ? LoadLiquidColors(*given) : Shipped().colors;

  engine::GameObject* camObj = engine::CreateGameObject("Main Camera");
  camObj->tag = engine::Camera::kMainTag;
  // The board's objects stand at depth 0, so the camera is set back from them.
  camObj->SetPosition({0.0f, 0.0f, kCameraDepth});
  auto* camera = camObj->AddComponent<engine::Camera>();
  camera->backgroundColor = engine::Color::FromHex(tuning.cameraBackground);
  camera->orthographicSize = tuning.phoneLayout.minCameraSize;  // until the board plans its rows

  engine::GameObject* boardObj = engine::CreateGameObject("Board");
  boardObj->SetPosition({tuning.boardX, tuning.boardY, 0.0f});
  engine::GameObject* holders = engine::CreateGameObject("holders", boardObj);

  auto* board = boardObj->AddComponent<Board>();
  board->parts.camera = camera;
  // The template takes the colours over; the list is empty or unspecified afterwards.
  board->parts.tubeTemplate = MakeTubePrefab(tuning, std::move(colors));
  board->parts.holders = holders;
  board->parts.winClip = ClipOrNone(tuning.clips.winClip);
  board->parts.wideLayout = tuning.wideLayout;
  board->parts.phoneLayout = tuning.phoneLayout;
  board->parts.tubeFootprint = FootprintOf(tuning.tube);
  board->parts.glideTime = tuning.pour.glideTime;
  const TubeTuning& tube = tuning.tube;
  // Must follow the FootprintOf assignment, which replaces the whole footprint and would wipe this
  // value. The lip and glass edges are passed in tube units, with the scale beside them.
  board->parts.tubeFootprint.leanReach = LeanReach(tube.rightLip.x, tube.rightLip.y, tube.glassSize.x * 0.5f,
                                                   tube.glassBottom, tube.glassBottom + tube.glassSize.y, tube.scale);
  return board;
}

}  // namespace decant
