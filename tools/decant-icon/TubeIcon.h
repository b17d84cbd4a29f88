#pragma once
// Captures one tube of a level, with its liquid, into a PNG icon through the
// IconMaker capture tool: the board is built offscreen, the tube is moved to a
// layer of its own and framed by a capture camera centred on it.

#include <optional>
#include <string>

namespace decant {

struct TubeIconRequest {
  /// Shipped level to build (ignored when levelJson is set).
  int level = 1;
  /// Level JSON text ({"no": .., "map": [{"values": [..]}, ..]}) to build instead.
  std::optional<std::string> levelJson;
  /// Index of the tube in board order (0 = first).
  int tube = 0;
  /// Height of the icon in pixels; the width follows the tube's shape.
  int height = 512;
  /// Empty border around the tube, as a fraction of its size on each side.
  float margin = 0.08f;
  /// PNG file to write (replaced if it exists).
  std::string outPath;
};

/// Writes the icon and returns its path. Throws std::invalid_argument for a
/// bad request (no such tube, size out of range) and std::runtime_error when
/// the capture fails (the reason is on the error log).
std::string MakeTubeIcon(const TubeIconRequest& request);

}  // namespace decant
