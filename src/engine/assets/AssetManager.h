#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetPackage.h"

namespace engine {

/// The asset packages of the process, by name, and the default package that loads by location
/// without a package name go to. Packages live until Reset (tests) or the end of the process.
/// Main thread only.
class AssetManager {
 public:
  /// Bring the asset system up (resolves and logs the asset folder). Safe to call again.
  static void Initialize();
  static bool initialized();

  /// The package of that name, or null.
  static AssetPackage* TryGetPackage(std::string_view name);
  /// A new package; throws std::invalid_argument when one of that name exists.
  static AssetPackage& CreatePackage(std::string name);
  /// The package of that name, created when missing.
  static AssetPackage& GetOrCreatePackage(std::string name);

  static void SetDefaultPackage(AssetPackage& package);
  /// The default package, or null while none was set.
  static AssetPackage* defaultPackage();

  /// Load from the default package at once; Failed when there is no default package.
  static AssetHandle LoadAssetSync(std::string_view location);

  /// Load from the default package (AssetPackage::LoadAssetAsync); Failed at once when there is
  /// no default package.
  static Task<AssetHandle> LoadAssetAsync(std::string location);

  /// Forget every package and the default (tests; no load may be in flight).
  static void Reset();
};

}  // namespace engine
