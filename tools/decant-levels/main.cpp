// decant-levels: makes, checks and inspects the game's level files.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "game/solver/Solver.h"
#include "tools/decant-levels/Generator.h"
#include "tools/decant-levels/Pack.h"

namespace {

using namespace decant;
namespace fs = std::filesystem;

// Printed on standard output for --help and on standard error after a usage mistake. The default
// count is typed into this text while Generate takes it from levels::kPackSize, so a change to
// that constant needs a matching change here.
constexpr const char* kUsage = R"(usage: decant-levels <command> [options] ...

commands:
  generate [--seed N] [--count N] [--threads N] DIR
      make levels 1..count (default 1490) from the seed into DIR, with manifest.tsv
  verify [--count N] [--colors FILE] [--threads N] [--no-manifest] DIR
      check every level file in DIR (colour table default: DIR/../tuning/colors.json)
  solve [--budget MS] [--nodes N] FILE
      print a shortest (or, past the limits, a short) list of pours for one level
  show FILE
      print a level as text
  encipher IN.json OUT
      encipher a level's JSON into a shipped level file
  decipher IN [OUT.json]
      decipher a shipped level file to its JSON (standard output without OUT)

FILE may be a shipped level file or plain level JSON. Tubes are numbered from 0
in the level's own order.
)";

// A mistake in the command line rather than in a file. It derives from std::runtime_error, so main
// has to catch it before std::exception; that earlier handler adds the usage text and returns 2
// instead of 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Arguments of one command: --name value options and the plain ones in order.
class Args {
 public:
  // Sorts the arguments from argv[first] on into switches, options with values and plain ones.
  // Only names in `flags` or `switches` are accepted, so each command refuses the options of the
  // others. Values are stored as raw text and checked when Number reads them.
  Args(int argc, char** argv, int first, std::vector<std::string> flags, std::vector<std::string> switches) {
    for (int i = first; i < argc; ++i) {
      const std::string a = argv[i];
      if (a.rfind("--", 0) == 0) {
        if (std::find(switches.begin(), switches.end(), a) != switches.end()) {
          switches_.push_back(a);
          continue;
        }
        if (std::find(flags.begin(), flags.end(), a) == flags.end()) throw UsageError("unknown option " + a);
        if (i + 1 >= argc) throw UsageError(a + " needs a value");
        // The next argument is taken as the value whatever it looks like: in "--count --threads
        // 4", --count gets "--threads", which Number later refuses, and "4" becomes a plain
        // argument.
        values_.emplace_back(a, argv[++i]);
      } else {
        plain_.push_back(a);
      }
    }
  }

  bool Has(const std::string& name) const {
    return std::find(switches_.begin(), switches_.end(), name) != switches_.end();
  }

  // Returns the value of the first option called `name`, so a repeated option keeps its first
  // value. The range applies only to a value that was typed: `fallback` is returned unchecked and
  // may lie outside min..max, which Verify uses.
  long long Number(const std::string& name, long long fallback, long long min, long long max) const {
    for (const auto& [k, v] : values_) {
      if (k != name) continue;
      char* end = nullptr;
      // strtoll reports overflow through errno but does not clear it on success, so an old error
      // would otherwise reject a good number.
      errno = 0;
      const long long n = std::strtoll(v.c_str(), &end, 10);
      // end == v.c_str() catches text without digits, such as an empty value, and *end catches a
      // tail, as in "12x".
      if (errno != 0 || end == v.c_str() || *end != '\0' || n < min || n > max) {
        throw UsageError(name + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                         ", not \"" + v + "\"");
      }
      return n;
    }
    return fallback;
  }

  // Gives an empty string when the option is missing, which is the value
  // VerifyOptions::colourTable takes to mean the default table.
  std::string Text(const std::string& name) const {
    for (const auto& [k, v] : values_) {
      if (k == name) return v;
    }
    return {};
  }

  // Checks the number of plain arguments before a command indexes into them. The reference points
  // into this Args, which in main lives until the command returns.
  const std::vector<std::string>& Plain(std::size_t min, std::size_t max) const {
    if (plain_.size() < min || plain_.size() > max) throw UsageError("wrong number of arguments");
    return plain_;
  }

 private:
  std::vector<std::pair<std::string, std::string>> values_;
  std::vector<std::string> switches_;
  std::vector<std::string> plain_;
};

// Needs 0 <= done <= total, because a negative count of dots would turn into a huge string size.
// Integer division rounds the bar down: 745 of 1490 gives 745 * 40 / 1490 = 20 marks. The leading
// \r lets each call overwrite the last, and only the final one ends the line.
void ProgressBar(int done, int total, std::chrono::steady_clock::time_point started) {
  constexpr int kWidth = 40;
  const int filled = total > 0 ? done * kWidth / total : kWidth;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "\r[%s%s] %d/%d levels, %.0f s", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), done, total, seconds);
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

int Generate(const Args& args) {
  const auto seed = static_cast<std::uint64_t>(
      args.Number("--seed", static_cast<long long>(levels::kPackSeed), 0, std::numeric_limits<long long>::max()));
  const int count = static_cast<int>(args.Number("--count", levels::kPackSize, 1, levels::kPackSize));
  const int threads = static_cast<int>(args.Number("--threads", 0, 0, 1024));
  const fs::path dir = args.Plain(1, 1)[0];
  const auto started = std::chrono::steady_clock::now();
  const bool tty = isatty(fileno(stderr)) != 0;
  int lastShown = -1;
  // MakePack calls this on the calling thread, so lastShown and the terminal need no lock.
  const auto made = levels::MakePack(seed, count, threads, [&](int done, int total) {
    // On a terminal the bar redraws in place; elsewhere it prints every tenth.
    if (done == lastShown) return;
    // Compares whole tenths. With 1490 levels, lastShown = -1 counts as tenth 0, so the first
    // output comes at 149 done, where 1490 / 1490 = 1. The last call is let through whatever its
    // tenth, so the line gets its newline.
    if (!tty && done != total && done * 10 / total == lastShown * 10 / total) return;
    lastShown = done;
    ProgressBar(done, total, started);
  });
  // Writing starts only after every level is made, so an exception from MakePack leaves the folder
  // as it was.
  levels::WritePack(dir, made);
  int optimal = 0;
  for (const auto& level : made) optimal += level.optimal ? 1 : 0;
  std::printf("wrote %d levels and %s to %s (%d with proven shortest solutions)\n", count, levels::kManifestName,
              dir.string().c_str(), optimal);
  return 0;
}

int Verify(const Args& args) {
  levels::VerifyOptions options;
  options.dir = args.Plain(1, 1)[0];
  // Leaving --count out gives 0, which accepts whatever number of levels the folder holds. Typing
  // 0 is refused, since the smallest allowed value is 1.
  options.expectCount = static_cast<int>(args.Number("--count", 0, 1, 1'000'000));
  options.colourTable = args.Text("--colors");
  options.threads = static_cast<int>(args.Number("--threads", 0, 0, 1024));
  options.requireManifest = !args.Has("--no-manifest");
  const levels::VerifyReport report = levels::VerifyPack(options);
  for (const std::string& e : report.errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (!report.errors.empty()) {
    std::fprintf(stderr, "verify: %zu problem(s) in %s\n", report.errors.size(), options.dir.string().c_str());
    return 1;
  }
  std::printf("verify: %d levels in %s are sound (%.2f s)\n", report.levels, options.dir.string().c_str(),
              report.seconds);
  return 0;
}

int SolveCommand(const Args& args) {
  const fs::path file = args.Plain(1, 1)[0];
  solver::Options options;
  options.timeBudget = std::chrono::milliseconds(args.Number("--budget", 10'000, 0, 86'400'000));
  options.nodeLimit = static_cast<std::uint64_t>(args.Number("--nodes", 3'000'000, 1, 200'000'000));
  // One --nodes value sets both limits, so raising it raises the fallback's limit too.
  options.fallbackNodeLimit = options.nodeLimit;
  const Level level = levels::ReadLevelFile(file);
  const BoardState board = levels::ToBoard(level);
  solver::Result result;
  try {
    result = solver::Solve(board, options);
  } catch (const std::invalid_argument& e) {
    // main prints only the exception's message, so the file name has to be added here.
    throw std::runtime_error(file.string() + ": " + e.what());
  }
  if (!result.solved) {
    // Separates a level shown to have no solution from a search that ran out of time or nodes;
    // both return 1.
    std::fprintf(stderr, "%s: %s\n", file.string().c_str(),
                 result.unsolvable ? "cannot be solved" : "no solution found within the limits");
    return 1;
  }
  std::printf("level %d: %zu moves (%s), %llu states in %.3f s\n", level.no, result.moves.size(),
              result.optimal ? "shortest" : "not proven shortest", static_cast<unsigned long long>(result.stats.stored),
              result.stats.seconds);
  for (const Move& m : result.moves) std::printf("%d -> %d\n", m.from, m.to);
  return 0;
}

int Show(const Args& args) {
  std::fputs(levels::ShowBoard(levels::ReadLevelFile(args.Plain(1, 1)[0])).c_str(), stdout);
  return 0;
}

// The output is built from the parsed Level, not from the input's bytes, so the input's spacing
// and layout do not carry over. Parsing comes before WriteFile, so bad JSON leaves an existing
// output file alone.
int Encipher(const Args& args) {
  const auto& files = args.Plain(2, 2);
  const std::string json = levels::ReadFile(files[0]);
  Level level;
  try {
    level = ParseLevelJson(json, files[0]);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(e.what());
  }
  levels::WriteFile(files[1], levels::EncipherLevel(level));
  return 0;
}

// Both steps that can fail on bad input, reading and deciphering, finish before anything is
// written, so an error leaves OUT.json untouched.
int Decipher(const Args& args) {
  const auto& files = args.Plain(1, 2);
  Level level;
  try {
    level = levels::DecipherLevel(levels::ReadFile(files[0]), files[0]);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(e.what());
  }
  const std::string json = LevelToJson(level) + "\n";
  if (files.size() == 2) {
    levels::WriteFile(files[1], json);
  } else {
    std::fputs(json.c_str(), stdout);
  }
  return 0;
}

}  // namespace

// Returns 0 on success, 1 when a command fails and 2 when it was called wrongly. Args is built
// inside the try, so a bad option is reported in the same way as an unknown command.
int main(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const std::string command = argv[1];
  try {
    if (command == "generate") return Generate(Args(argc, argv, 2, {"--seed", "--count", "--threads"}, {}));
    if (command == "verify") {
      return Verify(Args(argc, argv, 2, {"--count", "--colors", "--threads"}, {"--no-manifest"}));
    }
    if (command == "solve") return SolveCommand(Args(argc, argv, 2, {"--budget", "--nodes"}, {}));
    if (command == "show") return Show(Args(argc, argv, 2, {}, {}));
    if (command == "encipher") return Encipher(Args(argc, argv, 2, {}, {}));
    if (command == "decipher") return Decipher(Args(argc, argv, 2, {}, {}));
    throw UsageError("unknown command " + command);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "decant-levels %s: %s\n\n%s", command.c_str(), e.what(), kUsage);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "decant-levels %s: %s\n", command.c_str(), e.what());
    return 1;
  }
}
