#include "sdk/platform/Platform.h"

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

void SetUrlOpenerForTests(UrlOpener opener) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.opener = std::move(opener);
}

}  // namespace sdk::platform
