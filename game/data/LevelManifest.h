#pragma once
// The level manifest beside the level files (levels/manifest.tsv): one
// tab-separated row per level with its colours, tubes, the moves of its
// shortest known solution (its par), whether that is proven shortest, and the
// search's branching. The level tool writes and checks it; the game reads the
// pars from it.

#include <string>
#include <string_view>
#include <vector>

namespace decant {

inline constexpr const char* kManifestName = "manifest.tsv";
inline constexpr const char* kManifestHeader = "level\tcolours\ttubes\tmoves\toptimal\tbranching";

struct ManifestRow {
  int no = 0;
  int colours = 0;
  int tubes = 0;
  int moves = 0;
  bool optimal = false;
  double branching = 0.0;
};

std::string ManifestText(const std::vector<ManifestRow>& rows);
// Throws std::invalid_argument naming `name` and the line when a line is malformed.
std::vector<ManifestRow> ParseManifest(std::string_view text, std::string_view name);

}  // namespace decant
