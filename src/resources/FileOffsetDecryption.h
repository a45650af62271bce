#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/BundleOpenService.h"

namespace resources {

/// The bundle-opening service the start-up hands to the package "GameRes": the game's bundle
/// files start with a prefix as long as the bundle's name (written by tools/packer), and the
/// bundle data follows it. Despite the name there is no key and no cipher.
///
/// A missing, short, damaged or mismatched file opens no bundle; the package reports it.
class FileOffsetDecryption final : public engine::BundleOpenService {
 public:
  /// Bytes to skip before the bundle data: the number of characters of the bundle's name.
  static uint64_t GetFileOffset(const engine::BundleFileInfo& info);

  /// Opens the bundle at once, reading from the offset, checked against the expected CRC.
  engine::BundleOpenResult OpenBundle(const engine::BundleFileInfo& info) override;
  /// The same open on a worker thread; the result holds the request.
  engine::BundleOpenResult OpenBundleAsync(const engine::BundleFileInfo& info) override;
  /// Not supported: throws std::logic_error.
  std::vector<uint8_t> ReadFileData(const engine::BundleFileInfo& info) override;
  /// Not supported: throws std::logic_error.
  std::string ReadFileText(const engine::BundleFileInfo& info) override;
};

}  // namespace resources
