#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetManifest.h"
#include "engine/assets/BundleOpenService.h"
#include "engine/assets/PackageSource.h"
#include "engine/async/Task.h"

namespace engine {

/// How a package finds its files. Only offline play exists: the package is read from the app's
/// own files.
enum class AssetPlayMode : uint8_t { Offline };

/// Offline initialisation: the package's folder of built-in files and the service that opens its
/// bundle files.
struct OfflinePlayModeParameters {
  /// The package folder; empty: AssetPaths::PackageFolder(package name).
  std::filesystem::path rootFolder;
  std::shared_ptr<BundleOpenService> bundleOpenService;
};

/// How a package step ended: a success flag and, on failure, an error text.
struct PackageOperationResult {
  bool succeeded = false;
  std::string error;
};

/// The answer of a version request.
struct PackageVersionResult {
  bool succeeded = false;
  std::string error;
  std::string version;
};

/// A named set of assets built into bundles with a manifest (see AssetManifest).
///
/// Initialise it once, then load assets by location. Every asset loaded is kept for the life of the
/// package and handed out again to later loads of the same location; nothing is released.
/// Main thread only; only bundle files are read on worker threads.
class AssetPackage {
 public:
  explicit AssetPackage(std::string name) : name_(std::move(name)) {}
  AssetPackage(const AssetPackage&) = delete;
  AssetPackage& operator=(const AssetPackage&) = delete;

  const std::string& name() const { return name_; }
  bool initialized() const { return manifest_.has_value(); }
  /// The version of the manifest in use ("" before initialisation).
  const std::string& activeVersion() const;
  /// The manifest in use, or null.
  const AssetManifest* manifest() const { return manifest_ ? &*manifest_ : nullptr; }
  const std::filesystem::path& rootFolder() const { return root_; }

  /// Where the version request and the manifest update ask (null: the app's own files). Kept
  /// across initialisations.
  void SetSource(std::shared_ptr<PackageSource> source);

  /// Read the version file and the manifest from the package folder and check that they agree and
  /// name this package. On failure the package stays uninitialised.
  PackageOperationResult Initialize(const OfflinePlayModeParameters& parameters);
  /// The version of the package files. Offline the files are local: `appendTimeTicks` (a cache
  /// breaker for remote requests) changes nothing.
  PackageVersionResult RequestPackageVersion(bool appendTimeTicks = true) const;
  /// Switch to the manifest of a version; a no-op for the version in use. Fails when the package
  /// folder holds no manifest of that version.
  PackageOperationResult UpdatePackageManifest(std::string_view version);

  // Awaitable forms, as the start-up uses them. Each completes in a later frame's Routines phase,
  // never inside the call.
  Task<PackageOperationResult> InitializeAsync(OfflinePlayModeParameters parameters);
  /// Ask the source for the version. Fails when the source has not answered `timeoutSeconds`
  /// after the request on the UTC wall clock (WallClock::Current(), the clock durations are
  /// measured on, so a test moves both); 0 or less waits without a limit.
  Task<PackageVersionResult> RequestPackageVersionAsync(bool appendTimeTicks = true, int timeoutSeconds = 60);
  /// Have the source fetch the manifest of `version`, then switch to it (UpdatePackageManifest);
  /// the time-out as for the version request.
  Task<PackageOperationResult> UpdatePackageManifestAsync(std::string version, int timeoutSeconds = 60);
  /// Load an asset: the request goes out at once (a bundle not yet open starts opening on a worker
  /// thread) and the task completes in the next frame's Routines phase with Loaded, NotFound or
  /// Failed, as LoadAssetSync; a bundle still being read then is waited for, so the frame a load
  /// completes in never depends on the disk. The package must outlive the task.
  Task<AssetHandle> LoadAssetAsync(std::string location);

  /// True when the manifest lists the location.
  bool HasLocation(std::string_view location) const;
  /// Load an asset at once: Loaded, NotFound (no such location) or Failed (not initialised, bundle
  /// missing, damaged or not matching the manifest, or an asset that cannot be decoded).
  AssetHandle LoadAssetSync(std::string_view location);

  /// A load in progress (its bundle may be opening on a worker thread): BeginLoad issues the
  /// request, FinishLoad (in a later frame) answers it.
  class PendingLoad {
   public:
    /// True once FinishLoad can answer without waiting for a bundle being read; always in a
    /// deterministic run, where FinishLoad waits for the read instead.
    bool ready() const;

   private:
    friend class AssetPackage;
    std::string location_;
    std::optional<AssetHandle> done_;  // answered without a bundle open
    std::string bundle_;
    std::shared_ptr<BundleOpenRequest> request_;
  };
  PendingLoad BeginLoad(std::string_view location);
  AssetHandle FinishLoad(PendingLoad& pending);

 private:
  std::optional<AssetHandle> Lookup(std::string_view location, const ManifestAsset** entry) const;
  BundleFileInfo FileInfo(const ManifestBundle& bundle) const;
  AssetHandle Extract(const ManifestAsset& entry, const std::shared_ptr<AssetBundle>& bundle, const std::string& error);
  PackageOperationResult LoadManifest(std::optional<std::string_view> wantedVersion);

  std::string name_;
  std::filesystem::path root_;
  std::shared_ptr<BundleOpenService> service_;
  std::shared_ptr<PackageSource> source_ = std::make_shared<LocalPackageSource>();
  std::optional<AssetManifest> manifest_;
  std::unordered_map<std::string, std::shared_ptr<AssetBundle>> bundles_;
  // Opens in flight, shared by every load that waits for the same bundle.
  std::unordered_map<std::string, std::shared_ptr<BundleOpenRequest>> opening_;
  std::unordered_map<std::string, AssetHandle> loaded_;
};

}  // namespace engine
