#pragma once

#include <string>

#include "engine/assets/Asset.h"
#include "engine/async/Task.h"

namespace framework {

/// Where the sound manager gets the assets of its clips. The default (PackageClipLoader) reads the
/// asset packages; tests install scripted ones.
class SoundClipLoader {
 public:
  virtual ~SoundClipLoader() = default;
  /// Load a location from an asset package ("" is the default package), asynchronously.
  virtual engine::Task<engine::AssetHandle> LoadAsync(std::string package, std::string location) = 0;
  /// Load a path from the built-in Resources folder, at once.
  virtual engine::AssetHandle LoadResource(std::string path) = 0;
};

/// Loads from the engine's asset packages (AssetManager) and its Resources folder. A package load
/// completes in a later frame's Routines phase.
class PackageClipLoader final : public SoundClipLoader {
 public:
  /// A package that does not exist (or no default package) is a failed load.
  engine::Task<engine::AssetHandle> LoadAsync(std::string package, std::string location) override;
  engine::AssetHandle LoadResource(std::string path) override;
};

}  // namespace framework
