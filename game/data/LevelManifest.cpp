/*
 * Writes level rows as tab-separated text and reads such text back. Reading is strict: the first
 * line must equal the header exactly, and the first malformed line throws, so a caller gets all
 * the rows or none. Level numbers are not checked for range or duplicates here; Pars in
 * LevelResults.cpp filters them.
 */
#include "game/data/LevelManifest.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace decant {

namespace {

// The whole cell must be consumed, so "12a", " 12" and "+12" fail, as does a number too large for
// int.
bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Empty cells are kept, so "a\t\tb" gives three; the field count in ParseManifest relies on this.
std::vector<std::string> SplitTabs(std::string_view line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    cells.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return cells;
    start = tab + 1;
  }
}

}  // namespace

std::string ManifestText(const std::vector<ManifestRow>& rows) {
  std::string out = std::string(kManifestHeader) + "\n";
  for (const ManifestRow& r : rows) {
    char branching[32];
    // Two decimals are kept, so a branching of 1.234 reads back as 1.23.
    std::snprintf(branching, sizeof branching, "%.2f", r.branching);
    out += std::to_string(r.no) + '\t' + std::to_string(r.colours) + '\t' + std::to_string(r.tubes) + '\t' +
           std::to_string(r.moves) + '\t' + (r.optimal ? "yes" : "no") + '\t' + branching + '\n';
  }
  return out;
}

std::vector<ManifestRow> ParseManifest(std::string_view text, std::string_view name) {
  std::vector<ManifestRow> rows;
  std::size_t lineNo = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank lines are skipped, so the number in an error matches the line in the
    // file.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fail = [&](const std::string& what) {
      throw std::invalid_argument(std::string(name) + ": line " + std::to_string(lineNo) + ": " + what);
    };
    if (lineNo == 1) {
      if (line != kManifestHeader) fail("the header is not \"" + std::string(kManifestHeader) + "\"");
      continue;
    }
    if (line.empty()) continue;
    const std::vector<std::string> cells = SplitTabs(line);
    if (cells.size() != 6) fail("has " + std::to_string(cells.size()) + " fields, not 6");
    ManifestRow row;
    if (!ParseInt(cells[0], row.no) || !ParseInt(cells[1], row.colours) || !ParseInt(cells[2], row.tubes) ||
        !ParseInt(cells[3], row.moves)) {
      fail("a number field is not a whole number");
    }
    if (cells[4] != "yes" && cells[4] != "no") fail("optimal is neither yes nor no");
    row.optimal = cells[4] == "yes";
    // stod reports both bad text and overflow as kinds of logic_error. The exception from the
    // inner fail is one too, so it is caught here and thrown again with the same message.
    try {
      std::size_t used = 0;
      row.branching = std::stod(cells[5], &used);
      if (used != cells[5].size()) fail("branching is not a number");
    } catch (const std::logic_error&) {
      fail("branching is not a number");
    }
    rows.push_back(row);
  }
  if (lineNo == 0) throw std::invalid_argument(std::string(name) + ": is empty");
  return rows;
}

}  // namespace decant
