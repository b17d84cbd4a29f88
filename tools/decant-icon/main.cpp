// decant-icon: writes a PNG icon of one tube of a level.
//
//   decant-icon [--level N | --level-file FILE] [--tube K] [--height PX]
//               [--margin F] [--assets DIR] OUT.png

#include <SDL2/SDL.h>

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "tools/decant-icon/TubeIcon.h"

namespace {

constexpr const char* kUsage =
    "usage: decant-icon [--level N | --level-file FILE] [--tube K] [--height PX]\n"
    "                   [--margin F] [--assets DIR] OUT.png\n"
    "Writes a PNG icon of tube K (0 = first, default 0) of level N (default 1),\n"
    "PX pixels high (default 512), with a see-through background.\n";

// Bytes come back unchanged because the file is opened in binary mode. A file that won't open
// throws std::invalid_argument, which main reports as a command-line error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::invalid_argument("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The whole of `text` read by `parse` (std::stoi, std::stof), or an error naming the option.
template <class T, class Parse>
T ParseWhole(const std::string& option, const std::string& text, Parse parse, const char* what) {
  // `used` receives how many characters the parser consumed, so trailing junk shows up: "12x"
  // gives used = 2 against a size of 3 and is refused. A parser that throws resets it to 0, and
  // the separate empty test is needed because 0 would equal the size of an empty text.
  std::size_t used = 0;
  T value{};
  try {
    value = parse(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty()) throw std::invalid_argument(option + " needs " + what);
  return value;
}

int ToInt(const std::string& option, const std::string& text) {
  return ParseWhole<int>(
      option, text, [](const std::string& t, std::size_t* n) { return std::stoi(t, n); }, "a whole number");
}

float ToFloat(const std::string& option, const std::string& text) {
  return ParseWhole<float>(
      option, text, [](const std::string& t, std::size_t* n) { return std::stof(t, n); }, "a number");
}

}  // namespace

int main(int argc, char** argv) {
  // No window and no sound are needed; pick drivers that always work.
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  // The last argument 0 means "do not overwrite", so a driver already chosen in the environment
  // wins over the dummy one.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);

  const std::vector<std::string> args(argv + 1, argv + argc);
  decant::TubeIconRequest request;
  try {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // Moves `i` on to the value, so the loop's own ++i then lands on the next option. `a` is
      // bound to the option's element, not to the index, and still names the option in error
      // messages.
      const auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
        return args[++i];
      };
      if (a == "-h" || a == "--help") {
        std::cout << kUsage;
        return 0;
      } else if (a == "--level") {
        request.level = ToInt(a, value());
      } else if (a == "--level-file") {
        request.levelJson = ReadFile(value());
      } else if (a == "--tube") {
        request.tube = ToInt(a, value());
      } else if (a == "--height") {
        request.height = ToInt(a, value());
      } else if (a == "--margin") {
        request.margin = ToFloat(a, value());
      } else if (a == "--assets") {
        engine::Resources::SetAssetRoot(value());
      } else if (!a.empty() && a[0] == '-') {
        // Values such as the -1 in "--tube -1" are consumed by value() and never get here. A lone
        // "-" does, and is refused too.
        throw std::invalid_argument("unknown option " + a);
      } else if (request.outPath.empty()) {
        request.outPath = a;
      } else {
        throw std::invalid_argument("only one output file, please");
      }
    }
    if (request.outPath.empty()) throw std::invalid_argument("no output file given");
  } catch (const std::exception& e) {
    std::cerr << "decant-icon: " << e.what() << "\n" << kUsage;
    // Exit status 2 marks a bad command line and comes with the usage text; 1 marks an icon that
    // could not be made, including a request MakeTubeIcon turns down.
    return 2;
  }

  try {
    // Only the written path goes to standard output, so a script can capture it; errors go to
    // standard error.
    std::cout << decant::MakeTubeIcon(request) << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "decant-icon: " << e.what() << "\n";
    return 1;
  }
}
