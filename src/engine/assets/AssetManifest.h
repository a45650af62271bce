#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetKind.h"

namespace engine {

/// A manifest that cannot be read; the message says what is wrong.
class ManifestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One bundle file of a package.
struct ManifestBundle {
  std::string name;   // also the length of the file's prefix
  std::string file;   // file name inside the package folder
  uint64_t size = 0;  // bytes of the whole file, prefix included
  uint32_t crc = 0;   // CRC-32 of the bundle data before its trailer (the checksum the opener checks)
};

/// One asset location of a package.
struct ManifestAsset {
  std::string location;
  std::string bundle;
  AssetKind kind = AssetKind::Text;
  uint32_t size = 0;  // payload bytes
  uint32_t crc = 0;   // CRC-32 of the payload
};

/// The table of contents of a package, written by the packer as "<package>.manifest.json" next to
/// the bundles, with the version alone in "<package>.version".
///
///   {"format": 1, "package": "GameRes", "version": "3f9a0c12",
///    "bundles": [{"name": "config", "file": "config.bundle", "size": 1234, "crc": 305419896}],
///    "assets":  [{"location": "Config_ItemConfig", "bundle": "config", "kind": "text",
///                 "size": 812, "crc": 2882400001}]}
struct AssetManifest {
  static constexpr int kFormat = 1;

  std::string package;
  std::string version;
  std::vector<ManifestBundle> bundles;
  std::vector<ManifestAsset> assets;

  /// The asset at a location, or null.
  const ManifestAsset* FindAsset(std::string_view location) const;
  /// The bundle of a name, or null.
  const ManifestBundle* FindBundle(std::string_view name) const;

  /// The manifest as JSON text (members in the order shown above).
  std::string ToJson() const;
  /// Read a manifest; checks the format, every member's type, unique names and that every asset
  /// names a listed bundle. Throws ManifestError.
  static AssetManifest Parse(std::string_view text);

  /// File names inside a package folder.
  static std::string ManifestFileName(std::string_view package) { return std::string(package) + ".manifest.json"; }
  static std::string VersionFileName(std::string_view package) { return std::string(package) + ".version"; }

  /// Rebuild the lookup index after changing the lists by hand; throws ManifestError on a
  /// duplicate name or an asset of an unlisted bundle.
  void BuildIndex();

 private:
  std::unordered_map<std::string, size_t> assetIndex_;
  std::unordered_map<std::string, size_t> bundleIndex_;
};

}  // namespace engine
