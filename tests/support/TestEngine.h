#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/template/Template.h"

namespace orefield::test {

/// A headless engine for tests: a fixed frame time, a seeded random source and the engine log
/// captured (not printed), with the scene and physics invariants checked after every phase. One
/// lives per test; it is the current engine while it lives.
class TestEngine {
 public:
  struct Options {
    uint32_t seed = 0;
    double frameTime = 1.0 / 60.0;
    /// Print the log to the console as well as capturing it.
    bool printLog = false;
  };

  TestEngine();
  explicit TestEngine(Options options);
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  engine::Engine& engine() { return *engine_; }
  engine::Scene& scene() { return engine_->scene(); }
  engine::LogCapture& log() { return *log_; }

  /// Parse a template from JSON text and instantiate it under parent (TemplateError when bad).
  engine::GameObject* Instantiate(std::string_view json, engine::Transform* parent = nullptr,
                                  std::string sourceName = "<test>");
  engine::GameObject* Instantiate(const engine::Template& t, engine::Transform* parent = nullptr);
  /// Load a template file and instantiate it under parent.
  engine::GameObject* InstantiateFile(const std::filesystem::path& path, engine::Transform* parent = nullptr);

  /// Run n frames of the fixed frame time.
  void Frames(int n) { engine_->RunFrames(n); }
  /// Run frames until at least the given seconds have passed.
  void Seconds(double seconds) { engine_->RunSeconds(seconds); }

  /// The object at a path from a scene root ("UI/Panel/Button"), active or not; null when none.
  engine::GameObject* Find(std::string_view path) const;
  /// The object at a path; throws std::runtime_error naming the path when there is none.
  engine::GameObject& Get(std::string_view path) const;
  /// The first T on the object at a path; throws naming the path and type when missing.
  template <typename T>
  T& Get(std::string_view path) const {
    T* c = Get(path).GetComponent<T>();
    if (!c) {
      throw std::runtime_error("no " + engine::ComponentRegistry::NameOf(typeid(T)) + " on '" + std::string(path) +
                               "'");
    }
    return *c;
  }

  /// The scene's and the physics world's faults now (empty when sound).
  std::vector<std::string> Validate() const;

  /// The error lines logged so far.
  std::vector<std::string> Errors() const { return log_->Messages(engine::LogLevel::Error); }

 private:
  std::unique_ptr<engine::LogCapture> log_;  // first made, last gone: shutdown lines are captured too
  std::unique_ptr<engine::Engine> engine_;
};

/// The scene's and the physics world's faults (Scene::Validate, PhysicsWorld::Validate) of an
/// engine. The harness checks them after every phase of every engine while a test executable runs.
std::vector<std::string> EngineFaults(engine::Engine& e);

/// A file of the source tree, such as "assets/templates/Level.json".
std::filesystem::path SourcePath(std::string_view relative);

}  // namespace orefield::test
