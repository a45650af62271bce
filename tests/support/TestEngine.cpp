/*
 * Starts a headless engine with a fixed frame time and seed, and creates and looks up objects in
 * its scene. The instantiating overloads differ in where the template comes from and all end in
 * Template::Instantiate on the current scene. Lookups go through Find, whose null result Get turns
 * into an exception.
 */
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"

namespace orefield::test {

TestEngine::TestEngine() : TestEngine(Options{}) {}

TestEngine::TestEngine(Options options) : log_(std::make_unique<engine::LogCapture>(!options.printLog)) {
  engine::EngineOptions e;
  e.headless = true;
  e.headlessFrameTime = options.frameTime;
  e.seed = options.seed;
  engine_ = std::make_unique<engine::Engine>(std::move(e));
}

std::vector<std::string> TestEngine::Validate() const { return EngineFaults(*engine_); }

// A free function, so engines that no TestEngine owns can be checked too.
std::vector<std::string> EngineFaults(engine::Engine& e) {
  std::vector<std::string> faults = e.scene().Validate();
  // A null world means physics has not been used yet; then the scene's faults are the whole
  // result.
  if (const engine::PhysicsWorld* world = e.physicsIfCreated()) {
    for (auto& f : world->Validate()) faults.push_back("physics: " + f);
  }
  return faults;
}

engine::GameObject* TestEngine::Instantiate(std::string_view json, engine::Transform* parent, std::string sourceName) {
  return engine::Template::Parse(json, std::move(sourceName)).Instantiate(scene(), parent);
}

engine::GameObject* TestEngine::Instantiate(const engine::Template& t, engine::Transform* parent) {
  return t.Instantiate(scene(), parent);
}

engine::GameObject* TestEngine::InstantiateFile(const std::filesystem::path& path, engine::Transform* parent) {
  return engine::Template::Load(path).Instantiate(scene(), parent);
}

// Splits off the root's name and leaves the rest to Transform::Find: "/UI/Panel/Button" loses its
// leading slash, then gives "UI" and "Panel/Button".
engine::GameObject* TestEngine::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (engine::Transform* root : engine_->scene().roots()) {
    engine::GameObject* go = root->gameObject();
    // Roots may share a name, so the search goes on to the next match when the rest of the path is
    // not under this one.
    if (go->IsDestroyed() || go->name() != first) continue;
    if (engine::Transform* t = root->Find(rest)) return t->gameObject();
  }
  return nullptr;
}

engine::GameObject& TestEngine::Get(std::string_view path) const {
  engine::GameObject* go = Find(path);
  if (!go) throw std::runtime_error("no object at '" + std::string(path) + "'");
  return *go;
}

std::filesystem::path SourcePath(std::string_view relative) {
  return std::filesystem::path(OREFIELD_SOURCE_DIR) / relative;
}

}  // namespace orefield::test
