/*
 * Runs whole screens in a test: it points the global UI, asset and clock services at test-owned
 * ones, and records sounds, vibrations and log events instead of performing them. Templates are
 * added first, either as loose resources or to a package; Open then builds the package if needed,
 * starts the load and steps frames until it ends. The destructor puts the globals back, so one
 * harness should live at a time.
 */
#include "support/framework/ScreenHarness.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/assets/AssetManager.h"
#include "engine/assets/Resources.h"
#include "framework/json/JsonWriter.h"
#include "framework/ui/UIServices.h"

namespace orefield::test {
namespace fs = std::filesystem;

namespace {
std::atomic<int> gFolders{0};
}

ScreenHarness::ScreenHarness(TestEngine& te)
    : te_(te), ui_(te), clock_(std::make_shared<engine::ManualWallClock>(1'700'000'000'000)) {
  // A manual clock starting from a fixed time, so results that depend on the time of day are the
  // same in every run.
  engine::WallClock::SetCurrent(clock_);
  resources_ = fs::temp_directory_path() /
               ("orefield_res_" + std::to_string(::getpid()) + "_" + std::to_string(gFolders.fetch_add(1)));
  fs::remove_all(resources_);
  fs::create_directories(resources_);
  engine::Resources::SetFolder(resources_);
  framework::UIManager::Instance().Reset();
  // These callbacks capture this, so the destructor has to reset UIServices before the harness is
  // gone.
  framework::UIServices::SetPlaySound([this](const std::string& clip, float) { sounds.push_back(clip); });
  framework::UIServices::SetVibrate([this](int64_t ms, int32_t amplitude) { vibrations.emplace_back(ms, amplitude); });
  framework::UIServices::SetAddLog([this](const std::string& category, const framework::UIServices::LogParams& params) {
    framework::JsonWriter w;
    w.BeginObject();
    for (const auto& [key, value] : params) w.Key(key).String(value);
    w.EndObject();
    events.push_back({category, w.Take()});
  });
}

ScreenHarness::~ScreenHarness() {
  // The UI manager is reset first, while the services and assets its screens may use are still in
  // place.
  framework::UIManager::Instance().Reset();
  framework::UIServices::Reset();
  engine::Resources::SetFolder({});
  // Lets go of the package before its folder is removed, which happens when the members are
  // destroyed after this body.
  engine::AssetManager::Reset();
  engine::WallClock::SetCurrent(nullptr);
  std::error_code ec;
  fs::remove_all(resources_, ec);
}

void ScreenHarness::AddResource(const std::string& path, std::string_view json) {
  WriteFile(resources_ / (path + ".template.json"), json);
  engine::Resources::SetFolder(resources_);  // forget what was loaded before
}

void ScreenHarness::AddPackageTemplate(const std::string& location, std::string json) {
  if (!package_) package_ = std::make_unique<TestPackage>("GameRes");
  package_->Add("screens", location, engine::AssetKind::Template, std::move(json));
  packageDirty_ = true;
}

void ScreenHarness::BuildPackage() {
  // Without package templates the asset manager is left alone, and repeated opens reuse the
  // package until another template is added.
  if (!package_ || !packageDirty_) return;
  package_->Write();
  // Write has replaced the files in the same folder, so the old package is dropped and a new one
  // reads the new manifest.
  engine::AssetManager::Reset();
  engine::AssetPackage& p = engine::AssetManager::GetOrCreatePackage("GameRes");
  auto result = p.Initialize({package_->folder(), std::make_shared<PrefixOpenService>()});
  if (!result.succeeded) throw std::runtime_error("test package: " + result.error);
  engine::AssetManager::SetDefaultPackage(p);
  packageDirty_ = false;
}

bool ScreenHarness::Wait(const engine::Task<>& task, double realSeconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  // The limit is in real time, while the frames advance simulated time. The short sleep gives
  // background loading a chance to run instead of spending thousands of frames on waiting. Unlike
  // RunUntil, this leaves the manual clock where it is.
  while (!task.IsDone() && std::chrono::steady_clock::now() < end) {
    te_.Frames(1);
    if (!task.IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return task.IsDone();
}

bool ScreenHarness::Open(std::string key, framework::ViewType type, std::optional<framework::ViewContextData> data) {
  BuildPackage();
  engine::Task<> task;
  switch (type) {
    case framework::ViewType::Layer: task = manager().LoadLayer(std::move(key), std::move(data)); break;
    case framework::ViewType::Panel: task = manager().LoadPanel(std::move(key), std::move(data)); break;
    case framework::ViewType::PopUp: task = manager().LoadPopUp(std::move(key), std::move(data)); break;
  }
  // On a timeout the task is unfinished, so its result is not read.
  if (!Wait(task)) return false;
  try {
    // Result rethrows the error of a failed load, which becomes false here; a caller cannot tell
    // it from a timeout.
    task.Result();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ScreenHarness::RunUntil(const std::function<bool()>& done, double realSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    te_.Frames(1);
    // Moves the manual clock along with the frames, 16 ms for each, close to the default frame
    // time of 1/60 s.
    clock_->Advance(16);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Asked once more, so a condition met by the last frame before the deadline still counts; done
  // must therefore bear repeated calls.
  return done();
}

}  // namespace orefield::test
