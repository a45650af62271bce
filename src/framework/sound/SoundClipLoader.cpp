/*
 * Fetches clip assets from the engine, awaiting an asset package for packaged clips and answering
 * at once from the Resources folder. A package that cannot be found becomes a failed handle rather
 * than an exception, so callers check one kind of result.
 */
#include "framework/sound/SoundClipLoader.h"

#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPackage.h"
#include "engine/assets/Resources.h"

namespace framework {

engine::Task<engine::AssetHandle> PackageClipLoader::LoadAsync(std::string package, std::string location) {
  engine::AssetPackage* pkg =
      package.empty() ? engine::AssetManager::defaultPackage() : engine::AssetManager::TryGetPackage(package);
  if (!pkg) {
    co_return engine::AssetHandle::Failed(location, package.empty() ? "there is no default asset package"
                                                                    : "there is no asset package '" + package + "'");
  }
  co_return co_await pkg->LoadAssetAsync(std::move(location));
}

engine::AssetHandle PackageClipLoader::LoadResource(std::string path) { return engine::Resources::Load(path); }

}  // namespace framework
