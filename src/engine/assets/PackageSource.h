#pragma once

#include <functional>
#include <string>

namespace engine {

class AssetPackage;
struct PackageOperationResult;
struct PackageVersionResult;

/// Where a package asks for the current version of its files and fetches the manifest of a
/// version. The default source is the package folder of the app's own files, which answers at
/// once; a remote host, or a test, may answer late or never, which is why the package's awaitable
/// steps give up after their time-out (see AssetPackage::RequestPackageVersionAsync).
///
/// Answers are given on the main thread, inside the call or in a later frame, at most once; an
/// answer given after the package gave up is dropped.
class PackageSource {
 public:
  using VersionAnswer = std::function<void(PackageVersionResult)>;
  using ManifestAnswer = std::function<void(PackageOperationResult)>;

  virtual ~PackageSource() = default;
  /// Ask for the version of the package's files. `appendTimeTicks` asks a remote host not to
  /// answer from a cache.
  virtual void RequestVersion(const AssetPackage& package, bool appendTimeTicks, VersionAnswer answer) = 0;
  /// Make the manifest of `version` available in the package folder; succeeded once it is there.
  virtual void FetchManifest(const AssetPackage& package, const std::string& version, ManifestAnswer answer) = 0;
};

/// The app's own files: the version file of the package folder, whose manifest is already there.
class LocalPackageSource final : public PackageSource {
 public:
  void RequestVersion(const AssetPackage& package, bool appendTimeTicks, VersionAnswer answer) override;
  void FetchManifest(const AssetPackage& package, const std::string& version, ManifestAnswer answer) override;
};

}  // namespace engine
