/*
 * Hands addresses to the system, or to a replacement opener kept in one mutex-guarded state.
 * OpenWebLink filters its text through IsWebLink before calling OpenURL; OpenURL itself checks
 * nothing, so an address that comes from data has to go through OpenWebLink.
 */
#include "sdk/platform/Platform.h"

#include <iostream>
#include <mutex>

#include <SDL.h>

namespace sdk::platform {
namespace {

struct State {
  std::mutex mutex;
  UrlOpener opener;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void OpenURL(const std::string& url) {
  UrlOpener opener;
  {
    // The opener is copied under the lock and called after its release, so an opener may itself
    // call SetUrlOpenerForTests without a deadlock.
    auto& s = state();
    std::lock_guard lock(s.mutex);
    opener = s.opener;
  }
  if (opener) {
    opener(url);
    return;
  }
  // SDL starts the desktop's opener directly with the address as one argument.
  SDL_OpenURL(url.c_str());
}

bool IsWebLink(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size() || url.size() > kLongestWebLink) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char c = url[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) return false;
  }
  if (url[kScheme.size()] == '/') return false;  // no host
  for (const char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

void OpenWebLink(const std::string& url, std::string_view what) {
  if (IsWebLink(url)) {
    OpenURL(url);
    return;
  }
  std::string shown = url.substr(0, 60);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  std::cerr << what << ": link not opened, only https: links are: \"" << shown
            << (url.size() > shown.size() ? "...\"" : "\"") << std::endl;
}

void SetUrlOpenerForTests(UrlOpener opener) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.opener = std::move(opener);
}

}  // namespace sdk::platform
