#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Clock.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/ViewContextData.h"
#include "framework/ui/ViewType.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"
#include "support/UIHarness.h"

namespace orefield::test {

/// The screen manager over a test canvas: screens open by key from templates the test adds, and
/// what the screens send outside (click sounds, vibrations, analytics events) is recorded.
///
/// Templates go into a temporary built-in resources folder (package "Resources", loaded at once) or
/// into a temporary default package "GameRes" (loaded asynchronously, a few frames later). The wall
/// clock that page views measure their "dur" with moves only when a test moves it. Everything the
/// harness set up is undone when it goes (the screen manager's table and entries, the services,
/// the folders and the clock); declare it after the TestEngine.
class ScreenHarness {
 public:
  explicit ScreenHarness(TestEngine& te);
  ~ScreenHarness();
  ScreenHarness(const ScreenHarness&) = delete;
  ScreenHarness& operator=(const ScreenHarness&) = delete;

  struct LogEvent {
    std::string category;
    /// The parameters as the game's compact JSON, in order.
    std::string json;
  };
  std::vector<std::string> sounds;
  std::vector<std::pair<int64_t, int32_t>> vibrations;
  std::vector<LogEvent> events;

  TestEngine& te() { return te_; }
  UIHarness& ui() { return ui_; }
  framework::UIManager& manager() { return framework::UIManager::Instance(); }
  engine::ManualWallClock& clock() { return *clock_; }

  /// Frames of 16 ms on the harness clock until the condition holds or the real seconds run out;
  /// package loads finish on worker threads, so real time passes between frames. True when it held.
  bool RunUntil(const std::function<bool()>& done, double realSeconds = 20.0);

  /// A template file of the built-in resources folder, by path without extension ("Tip/MsgTip").
  void AddResource(const std::string& path, std::string_view json);
  /// A template of the default package; the package is rebuilt by the next Open or BuildPackage.
  void AddPackageTemplate(const std::string& location, std::string json);
  void BuildPackage();

  /// Open a screen by key as the type (LoadLayer, LoadPanel or LoadPopUp) and run frames until the
  /// request ends. True when it ended and succeeded; a failure is taken here.
  bool Open(std::string key, framework::ViewType type, std::optional<framework::ViewContextData> data = std::nullopt);
  /// Run frames until the task ends; true when it ended. Bundles open on worker threads while the
  /// headless frames take no time, so this waits up to `realSeconds` of real time.
  bool Wait(const engine::Task<>& task, double realSeconds = 10.0);

 private:
  TestEngine& te_;
  UIHarness ui_;
  std::shared_ptr<engine::ManualWallClock> clock_;
  std::filesystem::path resources_;
  std::unique_ptr<TestPackage> package_;
  bool packageDirty_ = false;
};

}  // namespace orefield::test
