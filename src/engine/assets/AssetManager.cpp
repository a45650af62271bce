/*
 * Keeps the process-wide table of asset packages and forwards loads without a package name to the
 * default one. All the functions share one State, reached through S(), and take no lock. A package
 * has to be created or found, then passed to SetDefaultPackage, before the load functions can
 * succeed; Initialize only logs the folder and sets a flag that they do not test.
 */
#include "engine/assets/AssetManager.h"

#include <map>
#include <stdexcept>

#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct State {
  bool initialized = false;
  // Packages never move: loads in flight keep pointers to them.
  std::map<std::string, std::unique_ptr<AssetPackage>, std::less<>> packages;
  AssetPackage* defaultPackage = nullptr;
};

State& S() {
  static State* s = new State();  // outlives every static that might still load at exit
  return *s;
}

}  // namespace

void AssetManager::Initialize() {
  if (S().initialized) return;
  S().initialized = true;
  Log::Info("assets from {}", AssetPaths::root().string());
}

bool AssetManager::initialized() { return S().initialized; }

AssetPackage* AssetManager::TryGetPackage(std::string_view name) {
  // std::less<> on the map lets find take the string view without building a string.
  auto it = S().packages.find(name);
  return it == S().packages.end() ? nullptr : it->second.get();
}

AssetPackage& AssetManager::CreatePackage(std::string name) {
  if (TryGetPackage(name)) throw std::invalid_argument("the asset package '" + name + "' exists already");
  auto package = std::make_unique<AssetPackage>(name);
  // Taken before the pointer moves into the map; the package itself stays where it is, so the
  // reference remains good.
  AssetPackage& ref = *package;
  S().packages.emplace(std::move(name), std::move(package));
  return ref;
}

AssetPackage& AssetManager::GetOrCreatePackage(std::string name) {
  if (AssetPackage* p = TryGetPackage(name)) return *p;
  return CreatePackage(std::move(name));
}

// Only the address is kept, so the package must outlive its time as the default.
void AssetManager::SetDefaultPackage(AssetPackage& package) { S().defaultPackage = &package; }

AssetPackage* AssetManager::defaultPackage() { return S().defaultPackage; }

AssetHandle AssetManager::LoadAssetSync(std::string_view location) {
  AssetPackage* p = defaultPackage();
  if (!p) return AssetHandle::Failed(std::string(location), "no default asset package is set");
  return p->LoadAssetSync(location);
}

Task<AssetHandle> AssetManager::LoadAssetAsync(std::string location) {
  AssetPackage* p = defaultPackage();
  // The failure comes back as a finished task, so callers handle it like the result of any other
  // load.
  if (!p)
    return Task<AssetHandle>::FromResult(AssetHandle::Failed(std::move(location), "no default asset package is set"));
  return p->LoadAssetAsync(std::move(location));
}

void AssetManager::Reset() {
  // Cleared before the packages, as it may point at one of them.
  S().defaultPackage = nullptr;
  S().packages.clear();
  S().initialized = false;
}

}  // namespace engine
