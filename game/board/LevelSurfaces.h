#pragma once
// Draws a tube's liquid level however the tube is turned: each layer becomes
// the part of the tube's inside between two horizontal surfaces, covering an
// area in proportion to its amount, with a thin light line on the top surface.
// It redraws only when the tube turns, its liquid sways, or an amount or
// colour changes.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/board/LevelCut.h"

namespace engine {
class PolygonRenderer;
}

namespace decant {

class Tube;

// The scene data of the tube template (tube units), filled by the scene builder.
struct SurfaceParts {
  Tube* tube = nullptr;
  float halfWidth = 0.57f;
  float floorHeight = 0.6f;   // height of the round bottom
  float top = 4.2f;           // the inside ends at the lips
  float layerHeight = 0.86f;  // height of one layer in an upright tube, above the round bottom
  int sortingOrder = 1;
  engine::PolygonRenderer* surfaceLine = nullptr;  // on an object with the tube's own frame
  float surfaceLineWidth = 0.05f;                  // world units
  // Colour symbols, by colour id: convex parts in a square from -1 to 1, drawn
  // upright, `symbolSize` (tube units) from centre to edge, one on each whole
  // layer while the colour-symbol setting is on.
  std::vector<std::vector<std::vector<engine::Vec2>>> symbols;
  float symbolSize = 0.27f;
  engine::Color darkInk{0.0f, 0.0f, 0.0f, 0.6f};
  engine::Color lightInk{1.0f, 1.0f, 1.0f, 0.85f};
  int symbolOrder = 2;
  // A sway of the surface: up to `sloshAngle` degrees, `sloshCycles` swings
  // dying away over `sloshTime` seconds.
  float sloshAngle = 6.0f;
  float sloshTime = 0.55f;
  float sloshCycles = 1.5f;
};

class LevelSurfaces : public engine::Component {
 public:
  SurfaceParts parts;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { Refresh(); }
  // Lays the polygons out for the tube as it stands now (skipped when nothing changed).
  void Refresh();
  // Starts the surface swaying: `direction` > 0 raises it first on the right
  // (on the screen), < 0 on the left. A new sway replaces one under way.
  void Slosh(float direction);
  bool IsSloshing() const { return _slosh.running; }
  // The surface's tilt from level now, in degrees (counter-clockwise).
  float SwayDegrees() const;
  // World height of the top of the liquid on the tube's axis, for the level
  // surface as the tube stands now (not counting a sway); the tube's origin
  // when it is empty.
  float SurfaceHeight();

  // Area drawn for one layer, in the tube's units.
  double AreaPerLayer() const { return _areaPerLayer; }
  // The tube's inside in its own units.
  const Outline& Inside() const { return _inside; }
  // The symbol drawn on each whole layer, bottom first, as its colour id; empty
  // while the setting is off.
  const std::vector<std::int32_t>& SymbolsShown() const { return _symbolsShown; }

 private:
  struct Snapshot {
    CutPoint up;
    std::vector<double> amounts;
    std::vector<std::int32_t> colors;
    std::vector<const void*> layers;
    bool front = false;
    bool symbols = false;
    double sway = 0.0;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const;
  bool Unchanged();
  void Prepare();
  void DrawSymbols(const Snapshot& now, const CutPoint& up, const char* sortingLayer);
  std::vector<engine::PolygonRenderer*>& SymbolSlot(std::size_t index);

  Outline _inside;
  double _areaPerLayer = 1.0;
  bool _prepared = false;
  bool _symbolsOn = false;  // the colour-symbol setting, kept up to date by its event
  std::uint64_t _symbolsToken = 0;
  bool _subscribed = false;
  Snapshot _drawn;
  bool _hasDrawn = false;
  std::uint64_t _upSerial = ~std::uint64_t{0};  // the turn serial at which `_drawn.up` was last confirmed
  std::vector<std::vector<engine::PolygonRenderer*>> _symbolSlots;
  struct Sway {
    bool running = false;
    float age = 0.0f;
    float sign = 1.0f;
  } _slosh;
  std::vector<std::int32_t> _symbolsShown;
};

}  // namespace decant
