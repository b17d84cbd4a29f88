// Writes the board's sound effects (BoardSounds.h) as WAV files.
// Usage: make-sounds <output folder>

#include <iostream>
#include <string>

#include "tools/make-sounds/BoardSounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-sounds <output folder>\n";
    return 2;
  }
  std::string failed;
  if (!decant::sounds::WriteBoardSounds(argv[1], &failed)) {
    std::cerr << "make-sounds: cannot write " << failed << "\n";
    return 1;
  }
  return 0;
}
