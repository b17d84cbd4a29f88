// Shared test fixture: a fresh engine at a fixed 60 fps step, with errors captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace enginetest {

inline constexpr float kStep = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Time::SetFixedStep(kStep);
    engine::SetExceptionHook(
        [this](const std::string& where, const std::exception& e) { hooked.push_back(where + ": " + e.what()); });
    engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
      (level == engine::LogLevel::Error ? errors : infos).push_back(line);
    });
  }
  void TearDown() override { engine::Engine::ResetForTests(); }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Tick(kStep);
  }

  std::vector<std::string> hooked;
  std::vector<std::string> errors;
  std::vector<std::string> infos;
};

/// Component that records its handler calls into a shared journal.
struct Recorder : engine::Component {
  explicit Recorder(std::vector<std::string>* journal, std::string tag = "") : log(journal), id(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const std::string& what) {
    if (log) log->push_back(id.empty() ? what : id + "." + what);
  }

  std::vector<std::string>* log;
  std::string id;
};

/// Plain component to hang routines and delayed calls on.
struct Host : engine::Component {};

}  // namespace enginetest
