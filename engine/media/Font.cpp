#include "engine/media/Font.h"

#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "engine/media/MediaAssets.h"

namespace engine::fonts {

namespace {

// Never destroyed: open fonts stay reachable until the process ends.
std::map<std::pair<std::string, int>, TTF_Font*>& Open() {
  static auto* open = new std::map<std::pair<std::string, int>, TTF_Font*>();
  return *open;
}

struct MappedFile {
  const void* data = nullptr;
  std::size_t size = 0;
};

// The font file mapped read-only once for every size opened from it: the font
// library then reads glyphs from memory instead of seeking and reading the
// file for each one, and only the pages it touches are loaded. Never unmapped
// (open fonts keep reading it). Empty when the file cannot be mapped.
MappedFile MapFile(const std::string& path) {
  static auto* mapped = new std::map<std::string, MappedFile>();
  if (auto it = mapped->find(path); it != mapped->end()) return it->second;
  MappedFile m;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) m = {p, static_cast<std::size_t>(st.st_size)};
  }
  if (fd >= 0) ::close(fd);
  if (m.data) mapped->emplace(path, m);
  return m;
}

TTF_Font* OpenFont(const std::string& path, int size) {
  const MappedFile m = MapFile(path);
  if (!m.data || m.size > static_cast<std::size_t>(INT32_MAX)) return TTF_OpenFont(path.c_str(), size);
  SDL_RWops* rw = SDL_RWFromConstMem(m.data, static_cast<int>(m.size));
  return rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
}

TTF_Font* FontFor(const std::string& name, int size) {
  if (size <= 0) throw std::invalid_argument("font size must be positive");
  auto key = std::make_pair(name, size);
  auto& open = Open();
  if (auto it = open.find(key); it != open.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("cannot start fonts: ") + TTF_GetError());
  auto path = MediaAssets::Find("fonts/" + name + ".ttf");
  if (!path) throw std::runtime_error("no font named \"" + name + "\" in " + MediaAssets::Root() + "/fonts");
  TTF_Font* f = OpenFont(*path, size);
  if (!f) throw std::runtime_error("cannot open font " + *path + ": " + TTF_GetError());
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  open.emplace(key, f);
  return f;
}

}  // namespace

Texture RenderText(const std::string& text, const std::string& fontName, int pixelSize, int wrapWidth,
                   int lineAlign) {
  if (text.empty()) return {};
  TTF_Font* font = FontFor(fontName, pixelSize);
  TTF_SetFontWrappedAlign(font, lineAlign == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                : lineAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_LEFT);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s =
      TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
  if (!s) throw std::runtime_error(std::string("cannot draw text: ") + TTF_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) throw std::runtime_error(std::string("cannot convert text: ") + SDL_GetError());
  Image img(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
    std::copy(src, src + img.pitch(), img.data() + static_cast<std::size_t>(y) * img.pitch());
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return Textures::FromImage(std::move(img));
}

}  // namespace engine::fonts
