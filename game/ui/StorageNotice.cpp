/*
 * Shows the preference store's save problems as toasts, for as long as this component lives. Awake
 * installs the single handler and OnDestroy replaces it with an empty one.
 */
#include "game/ui/StorageNotice.h"

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/widgets/ToastQueue.h"
#include "game/ui/UiKit.h"

namespace decant {

void StorageNotice::Awake() {
  engine::Prefs::SetNoticeHandler([](engine::Prefs::Notice notice) {
    const bool notSaving = notice == engine::Prefs::Notice::NotSaving;
    const std::string text =
        notSaving
            ? ui_kit::Text("toast/notSaving", "Progress cannot be saved on this device: playing on without saving.")
            : ui_kit::Text("toast/saveFailed", "Progress could not be saved yet: the game will try again.");
    const float seconds =
        ui_kit::Number(notSaving ? "toast/notSavingSeconds" : "toast/saveFailedSeconds", notSaving ? 6.0f : 4.0f);
    // The store may be in the middle of a write: the toast comes on the next frame.
    engine::Engine::PostToMainThread([text, seconds] {
      if (engine::ToastQueue* toast = engine::ToastQueue::Current()) toast->ShowMessage(text, seconds);
    });
  });
}

void StorageNotice::OnDestroy() {
  engine::Prefs::SetNoticeHandler({});
}

}  // namespace decant
