#pragma once
// Where the tubes of a board stand: one, two or three centred rows chosen by the
// tube count and the screen's shape, and how much of the world the board camera
// shows for a given number of tubes. Plain arithmetic, no scene objects.

#include <vector>

namespace decant {

struct LayoutPoint {
  float x = 0.0f;
  float y = 0.0f;
};

// Positions of `count` tubes in board order (first row left to right, then the
// next row down) around the board origin (originX, originY). `spacing` is the
// distance between neighbouring tube centres, `aspect` the screen width over its
// height. `expectWidth` receives the board width the rows were laid out for.
// A count of 0 or less gives no positions.
std::vector<LayoutPoint> LayoutTubePositions(int count, float originX, float originY, float spacing, float aspect,
                                             float& expectWidth);

// The row sizes LayoutTubePositions uses, top row first.
std::vector<int> LayoutRowSizes(int count, float aspect);

// The board camera's orthographic size by tube count: the first entry whose
// `maxTubes` is at least the count wins; counts beyond the last entry take the
// last size. Entries must be sorted by `maxTubes`.
struct CameraSizeEntry {
  int maxTubes = 0;
  float size = 0.0f;
  bool operator==(const CameraSizeEntry&) const = default;
};

class CameraSizeTable {
 public:
  CameraSizeTable() = default;
  explicit CameraSizeTable(std::vector<CameraSizeEntry> entries);

  // Throws std::logic_error on an empty table.
  float SizeFor(int tubes) const;
  const std::vector<CameraSizeEntry>& entries() const { return entries_; }

 private:
  std::vector<CameraSizeEntry> entries_;
};

}  // namespace decant
