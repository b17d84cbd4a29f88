#include "engine/resources/Resources.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "decant/build_settings.h"

namespace engine {
namespace {

std::optional<std::filesystem::path>& ChosenRoot() {
  static std::optional<std::filesystem::path> root;
  return root;
}

std::optional<std::filesystem::path>& ResolvedRoot() {
  static std::optional<std::filesystem::path> root;
  return root;
}

std::filesystem::path ResolveRoot() {
  if (ChosenRoot()) return *ChosenRoot();
  if (const char* env = std::getenv("DECANT_ASSET_DIR"); env != nullptr && *env != '\0') return env;
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path installed = std::filesystem::path(base) / ".." / "share" / "decant" / "assets";
    SDL_free(base);
    std::error_code ec;
    if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal();
  }
  return decant::build::kSourceAssetDir;
}

// Whole file, or nothing when there is no file of that name.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw std::runtime_error("asset " + path.string() + " cannot be read: " + std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;  // a folder or a device is no asset
  }
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == text.size()) text.resize(got + 4096);  // the file grew since fstat
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throw std::runtime_error("asset " + path.string() + " cannot be read: " + std::strerror(error));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  return text;
}

}  // namespace

bool Resources::IsValidName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? name.size() : slash;
    if (name.substr(start, end - start) == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
  if (!IsValidName(name)) throw std::invalid_argument("asset name \"" + std::string(name) + "\" is not allowed");
  const std::filesystem::path root = AssetRoot();
  const std::filesystem::path path = root / std::filesystem::path(name);
  if (std::optional<std::string> text = ReadFile(path)) return text;
  std::filesystem::path withSuffix = path;
  withSuffix += ".txt";
  return ReadFile(withSuffix);
}

void Resources::SetAssetRoot(const std::filesystem::path& dir) {
  if (dir.empty()) {
    ChosenRoot().reset();
  } else {
    ChosenRoot() = dir;
  }
  ResolvedRoot().reset();
}

std::filesystem::path Resources::AssetRoot() {
  if (!ResolvedRoot()) ResolvedRoot() = ResolveRoot();
  return *ResolvedRoot();
}

}  // namespace engine
