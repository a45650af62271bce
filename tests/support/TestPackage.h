#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetKind.h"
#include "engine/assets/AssetManifest.h"
#include "engine/assets/BundleOpenService.h"
#include "engine/assets/PackageSource.h"

namespace orefield::test {

/// Builds an asset package in a fresh temporary folder the way the packer lays it out (a prefix of
/// the bundle's name, the bundle data, a manifest and a version file), so tests can damage it.
/// The folder is removed with the object.
class TestPackage {
 public:
  explicit TestPackage(std::string package = "GameRes");
  ~TestPackage();
  TestPackage(const TestPackage&) = delete;
  TestPackage& operator=(const TestPackage&) = delete;

  /// Put an asset into a bundle (created on first use).
  TestPackage& Add(const std::string& bundle, std::string location, engine::AssetKind kind, std::string payload);
  TestPackage& AddText(const std::string& bundle, std::string location, std::string text) {
    return Add(bundle, std::move(location), engine::AssetKind::Text, std::move(text));
  }
  /// Write every bundle, the manifest and the version file; returns the manifest.
  engine::AssetManifest Write();

  const std::string& package() const { return package_; }
  /// The package folder (what OfflinePlayModeParameters::rootFolder takes).
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path BundlePath(const std::string& bundle) const { return folder_ / (bundle + ".bundle"); }

 private:
  struct Entry {
    std::string location;
    engine::AssetKind kind;
    std::string payload;
  };
  std::string package_;
  std::filesystem::path base_;
  std::filesystem::path folder_;
  std::map<std::string, std::vector<Entry>> bundles_;
};

/// A bundle-opening service that skips a prefix as long as the bundle's name (what the game's
/// service does), counting the opens it was asked for.
class PrefixOpenService : public engine::BundleOpenService {
 public:
  int syncOpens = 0;
  int asyncOpens = 0;

  engine::BundleOpenResult OpenBundle(const engine::BundleFileInfo& info) override;
  engine::BundleOpenResult OpenBundleAsync(const engine::BundleFileInfo& info) override;
  std::vector<uint8_t> ReadFileData(const engine::BundleFileInfo& info) override;
  std::string ReadFileText(const engine::BundleFileInfo& info) override;
};

/// A package source that holds its answers until the test gives them, or never does (a host that
/// is slow or gone); `hold` chooses which steps wait, the others answer as the app's files do.
class HeldPackageSource : public engine::PackageSource {
 public:
  bool holdVersion = true;
  bool holdManifest = true;
  int versionRequests = 0;
  int manifestFetches = 0;
  /// The answers still held (empty once given).
  VersionAnswer heldVersion;
  ManifestAnswer heldManifest;

  void RequestVersion(const engine::AssetPackage& package, bool appendTimeTicks, VersionAnswer answer) override;
  void FetchManifest(const engine::AssetPackage& package, const std::string& version, ManifestAnswer answer) override;

 private:
  engine::LocalPackageSource local_;
};

/// Write a file, creating its folders.
void WriteFile(const std::filesystem::path& path, std::string_view content);
/// A file's whole content.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace orefield::test
