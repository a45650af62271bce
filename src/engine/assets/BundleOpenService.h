#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"

namespace engine {

/// What the package tells a bundle-opening service about the file to open.
struct BundleFileInfo {
  std::string bundleName;
  std::string fileLoadPath;
  uint32_t fileLoadCrc = 0;  // the bundle's expected checksum from the manifest
};

/// What a bundle-opening service gives back: the opened bundle (open at once), the running open
/// request (open asynchronously), or a stream. `error` says why no bundle came.
struct BundleOpenResult {
  std::shared_ptr<AssetBundle> bundle;
  std::shared_ptr<BundleOpenRequest> request;
  std::shared_ptr<std::istream> stream;
  std::string error;
};

/// The service a package opens its bundle files through, so a game can lay its files out its own
/// way. The package reports every failure; a service only opens.
class BundleOpenService {
 public:
  virtual ~BundleOpenService() = default;
  /// Open a bundle at once.
  virtual BundleOpenResult OpenBundle(const BundleFileInfo& info) = 0;
  /// Start opening a bundle; the result holds the request.
  virtual BundleOpenResult OpenBundleAsync(const BundleFileInfo& info) = 0;
  /// A bundle file's raw data.
  virtual std::vector<uint8_t> ReadFileData(const BundleFileInfo& info) = 0;
  /// A bundle file as text.
  virtual std::string ReadFileText(const BundleFileInfo& info) = 0;
};

}  // namespace engine
