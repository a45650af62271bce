#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetKind.h"

namespace engine {

/// The layout of a bundle file, written by the packer and read by the asset layer.
///
/// A bundle file is a prefix followed by the bundle data:
///
///   prefix   N bytes, N = the number of characters of the bundle's name. The bytes are the name
///            itself (bundle names are ASCII, so characters and bytes agree). Nothing reads them:
///            the opener only skips N bytes.
///   data     "ORB1"                         4-byte magic
///            u32 entry count
///            per entry: u16 location length, the location (UTF-8), u8 kind (AssetKind),
///                       u32 payload offset (from the start of the data), u32 payload size,
///                       u32 CRC-32 of the payload
///            the payloads, in entry order
///            u32 CRC-32 of every data byte before it
///
/// All integers are little-endian. The manifest records the final CRC as the bundle's checksum,
/// so a bundle that is short, damaged or not the one the manifest names fails to open.
namespace bundle_format {
inline constexpr char kMagic[4] = {'O', 'R', 'B', '1'};
inline constexpr size_t kHeaderSize = 8;   // magic + entry count
inline constexpr size_t kTrailerSize = 4;  // CRC-32
inline constexpr const char* kFileExtension = ".bundle";
}  // namespace bundle_format

/// One asset inside a bundle.
struct BundleEntry {
  std::string location;
  AssetKind kind = AssetKind::Text;
  uint32_t offset = 0;  // from the start of the bundle data
  uint32_t size = 0;
  uint32_t crc = 0;
};

/// One asset to write into a bundle.
struct BundleInput {
  std::string location;
  AssetKind kind = AssetKind::Text;
  std::vector<uint8_t> payload;
};

/// The prefix written before a bundle's data: the name's bytes.
std::string BundlePrefix(std::string_view bundleName);

/// True for a name the packer may give a bundle: 1 to 64 characters of a-z, 0-9, '_' and '-'.
bool IsValidBundleName(std::string_view name);

/// Build the bundle data (without the prefix) for the inputs, in their order.
std::vector<uint8_t> WriteBundleData(const std::vector<BundleInput>& inputs);

/// The final CRC-32 of bundle data (the checksum the manifest records); none when too short.
std::optional<uint32_t> BundleDataCrc(std::span<const uint8_t> data);

/// Read the entry table of bundle data after checking its size, magic, CRC and every entry's range.
/// On failure returns none and says why in error.
std::optional<std::vector<BundleEntry>> ReadBundleEntries(std::span<const uint8_t> data, std::string& error);

}  // namespace engine
