// The frame function the backends call, and engine-wide state.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Engine {
 public:
  /// Runs one frame of `dt` seconds (replaced by Time::fixedStep() when that is set; clamped
  /// to [0, Time::kMaxDeltaTime]). Order:
  ///   input (already fed) -> calls posted from other threads -> pending scene load -> Start of new components ->
  ///   Update -> routines, per-frame waits and delayed calls -> LateUpdate -> end-of-frame destruction
  ///   -> input edges cleared.
  /// Not re-entrant: calling it from inside a frame throws InvalidOperationError.
  static void Tick(float dt);
  /// One frame of the fixed step, or 1 / targetFrameRate.
  static void Tick();

  /// Drops every object, routine, wait and delayed call without running handlers, and resets
  /// time, input, screen size, random seed (0), log sink and exception hook. Registered
  /// scenes and templates are kept.
  static void ResetForTests();

  /// Something visible may have changed since ClearChanged (transform, activity, creation or
  /// removal, sprite changes reported by the media layer, any routine step). Starts true.
  static bool SomethingChanged();
  static void MarkChanged();
  /// The renderer calls this after drawing.
  static void ClearChanged();
  /// Grows whenever any object's rotation, scale or parent is set, and when objects are
  /// created or removed: while it stays the same, every object's world orientation and scale
  /// are the same as before.
  static std::uint64_t TurnSerial();

  /// Routines, per-frame waits, delayed calls, a scene request, pending Start calls or
  /// pending destruction exist: the app loop must keep ticking even without input.
  static bool HasPendingWork();
  /// Game seconds until the engine next has something to do without input: 0 when
  /// a frame must run now (a scene request, a Start, a per-frame routine or wait,
  /// a posted call, pending destruction), the time to the first routine waiting on
  /// seconds or delayed call when only those wait, infinity when nothing does.
  static double SecondsUntilWork();

  /// True while Tick runs.
  static bool inFrame();

  /// Thread-safe: queues `fn` to run on the main thread at the start of the next frame
  /// (guarded like every callback). SDK callbacks arriving on their own threads use this.
  static void PostToMainThread(std::function<void()> fn);
};

enum class RuntimePlatform { LinuxDesktop, Android, IPhone };

class Application {
 public:
  /// Asks the app loop to end after the current frame.
  static void Quit();
  static bool isQuitRequested();
  /// What a quit waits for: when the loop ends (a quit, the window closed, a
  /// termination signal) and `busy` says so, the app runs undrawn frames until
  /// it no longer does (a few seconds of game time at most), so that nothing the
  /// player already did is lost. Empty: nothing to wait for.
  static void SetExitWork(std::function<bool()> busy);
  static bool HasExitWork();
  /// The platform the game runs on (desktop here; tests may pretend otherwise).
  static RuntimePlatform platform();
  static void SetPlatformForTests(RuntimePlatform p);
};

}  // namespace engine
