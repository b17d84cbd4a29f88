#include "engine/resources/Resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

// Room for the first read: more than any level or tuning file, so that reading
// one takes a single read call.
constexpr std::size_t kFirstRead = 4096;

std::optional<std::filesystem::path>& ChosenRoot() {
  static std::optional<std::filesystem::path> root;
  return root;
}

std::vector<std::filesystem::path>& FallbackRoots() {
  static std::vector<std::filesystem::path> roots;
  return roots;
}

// The default root, found once per set of fallbacks.
std::optional<std::filesystem::path>& FoundDefault() {
  static std::optional<std::filesystem::path> root;
  return root;
}

// The resolved root, and the same as text ending in '/', ready to have a name
// appended: found once, not on every read.
struct Resolved {
  std::filesystem::path root;
  std::string prefix;
};

std::optional<Resolved>& ResolvedRoot() {
  static std::optional<Resolved> root;
  return root;
}

std::filesystem::path ResolveRoot() {
  if (ChosenRoot()) return *ChosenRoot();
  return Resources::DefaultAssetRoot();
}

const Resolved& Root() {
  std::optional<Resolved>& resolved = ResolvedRoot();
  if (!resolved) {
    Resolved r;
    r.root = ResolveRoot();
    r.prefix = r.root.string();
    if (r.prefix.empty()) r.prefix = ".";
    if (r.prefix.back() != '/') r.prefix.push_back('/');
    resolved = std::move(r);
  }
  return *resolved;
}

// The whole file at `path` (NUL-terminated) into `out`, reusing its room: one
// open, as few reads as the file needs (one for any level) and a close. False
// when there is no file of that name or it is a folder.
[[noreturn]] void TooLarge(int fd, const char* path, std::size_t size, std::size_t maxBytes, bool atLeast) {
  ::close(fd);
  throw AssetTooLargeError(std::string("asset ") + path + " holds " + (atLeast ? "more than " : "") +
                           std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                           " bytes any asset of its kind holds; it was not read");
}

bool ReadFile(const char* path, std::string& out, std::size_t maxBytes) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throw std::runtime_error(std::string("asset ") + path + " cannot be read: " + std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > maxBytes) {
    TooLarge(fd, path, static_cast<std::size_t>(info.st_size), maxBytes, false);
  }
  if (out.size() < kFirstRead) out.resize(kFirstRead);
  if (out.size() < out.capacity()) out.resize(out.capacity());
  std::size_t got = 0;
  for (;;) {
    if (got == out.size()) out.resize(2 * got);
    const std::size_t room = out.size() - got;
    const ssize_t n = ::read(fd, out.data() + got, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      if (error == EISDIR) return false;  // a folder is no asset
      throw std::runtime_error(std::string("asset ") + path + " cannot be read: " + std::strerror(error));
    }
    got += static_cast<std::size_t>(n);
    if (got > maxBytes) TooLarge(fd, path, maxBytes, maxBytes, true);  // a file that grows, or no regular file
    // A regular file reads short only at its end, so a read that did not fill the
    // room was the last; an empty read ends any other kind of file.
    if (n == 0 || static_cast<std::size_t>(n) < room) break;
  }
  ::close(fd);
  out.resize(got);
  return true;
}

}  // namespace

bool Resources::ReadText(std::string_view name, std::string& out, std::size_t maxBytes) {
  if (!IsValidName(name)) throw std::invalid_argument("asset name \"" + std::string(name) + "\" is not allowed");
  const std::string& prefix = Root().prefix;
  // "<root>/<name>" then "<root>/<name>.txt", built in place.
  thread_local std::string path;
  path.assign(prefix).append(name);
  if (ReadFile(path.c_str(), out, maxBytes)) return true;
  path.append(".txt");
  return ReadFile(path.c_str(), out, maxBytes);
}

std::optional<std::string> Resources::LoadText(std::string_view name, std::size_t maxBytes) {
  std::string text;
  if (!ReadText(name, text, maxBytes)) return std::nullopt;
  return text;
}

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

void Resources::SetAssetRoot(const std::filesystem::path& dir) {
  if (dir.empty()) {
    ChosenRoot().reset();
  } else {
    ChosenRoot() = dir;
  }
  ResolvedRoot().reset();
}

std::filesystem::path Resources::AssetRoot() {
  return Root().root;
}

void Resources::SetFallbackRoots(std::vector<std::filesystem::path> folders) {
  FallbackRoots() = std::move(folders);
  FoundDefault().reset();
  ResolvedRoot().reset();
}

std::filesystem::path Resources::DefaultAssetRoot() {
  if (const char* env = std::getenv("DECANT_ASSET_DIR"); env != nullptr && *env != '\0') return env;
  std::optional<std::filesystem::path>& found = FoundDefault();
  if (!found) {
    const std::vector<std::filesystem::path>& roots = FallbackRoots();
    found = roots.empty() ? std::filesystem::path() : roots.back();
    for (const std::filesystem::path& dir : roots) {
      std::error_code ec;
      if (std::filesystem::is_directory(dir, ec)) {
        found = dir.lexically_normal();
        break;
      }
    }
  }
  return *found;
}

}  // namespace engine
