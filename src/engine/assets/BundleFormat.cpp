/*
 * Writes and reads the bytes of a bundle: a header with magic and entry count, the entry table,
 * the payloads back to back, and a CRC-32 trailer over all that precedes it. Writing first adds up
 * the exact size and then fills the buffer front to back. Reading checks length, magic and
 * checksum before it parses the table, and returns no entries at all if one of them is bad.
 */
#include "engine/assets/BundleFormat.h"

#include <fmt/format.h>

#include <cstring>
#include <stdexcept>
#include <unordered_set>

#include "engine/assets/Crc32.h"

namespace engine {
namespace {

// Writes little-endian integers and bytes into a buffer sized in advance.
class Writer {
 public:
  explicit Writer(size_t size) : out_(size) {}
  // Does not check bounds; the size given to the constructor must cover everything written.
  void U8(uint8_t v) { out_[at_++] = v; }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
  }
  void Bytes(const void* data, size_t n) {
    // An empty payload may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n) std::memcpy(out_.data() + at_, data, n);
    at_ += n;
  }
  size_t at() const { return at_; }
  std::vector<uint8_t>& buffer() { return out_; }

 private:
  std::vector<uint8_t> out_;
  size_t at_ = 0;
};

uint32_t GetU32(std::span<const uint8_t> d, size_t at) {
  // Each byte is widened before the shift, as a byte promoted to int could overflow when shifted
  // by 24. The bytes 78 56 34 12 give 0x12345678.
  return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
         (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

uint16_t GetU16(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(d[at] | (d[at + 1] << 8)); }

}  // namespace

std::string BundlePrefix(std::string_view bundleName) { return std::string(bundleName); }

bool IsValidBundleName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    // Explicit ASCII ranges keep the result independent of the locale; capitals, dots and slashes
    // are refused.
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::vector<uint8_t> WriteBundleData(const std::vector<BundleInput>& inputs) {
  uint64_t tableEnd = bundle_format::kHeaderSize;
  uint64_t payloads = 0;
  for (const BundleInput& in : inputs) {
    // The table stores the length in 16 bits, hence the limit of 65535 bytes.
    if (in.location.empty() || in.location.size() > 0xFFFF)
      throw std::invalid_argument(fmt::format("asset location '{}' is empty or too long", in.location));
    // Two bytes of length, the location, one of kind, and four each for offset, size and CRC:
    // "Config_ItemConfig" with 17 characters takes 32.
    tableEnd += 2 + in.location.size() + 1 + 12;
    payloads += in.payload.size();
  }
  uint64_t total = tableEnd + payloads + bundle_format::kTrailerSize;
  // The sums are 64-bit so that this test sees the true size; once it passes, the casts to 32 bits
  // below lose nothing.
  if (inputs.size() > 0xFFFFFFFFu || total > 0xFFFFFFFFu) throw std::invalid_argument("bundle larger than 4 GiB");

  Writer w(static_cast<size_t>(total));
  w.Bytes(bundle_format::kMagic, sizeof bundle_format::kMagic);
  w.U32(static_cast<uint32_t>(inputs.size()));
  // Offsets count from the start of the bundle data. Payloads of 10 and 5 bytes get tableEnd and
  // tableEnd + 10, so the payload loop must keep the order of the table loop.
  uint32_t offset = static_cast<uint32_t>(tableEnd);
  for (const BundleInput& in : inputs) {
    w.U16(static_cast<uint16_t>(in.location.size()));
    w.Bytes(in.location.data(), in.location.size());
    w.U8(static_cast<uint8_t>(in.kind));
    w.U32(offset);
    w.U32(static_cast<uint32_t>(in.payload.size()));
    w.U32(Crc32(in.payload));
    offset += static_cast<uint32_t>(in.payload.size());
  }
  for (const BundleInput& in : inputs) w.Bytes(in.payload.data(), in.payload.size());
  // Uses at() rather than the buffer's size, which already includes the room for the trailer.
  uint32_t crc = Crc32(std::span<const uint8_t>(w.buffer().data(), w.at()));
  w.U32(crc);
  return std::move(w.buffer());
}

// Returns the stored checksum without computing it; ReadBundleEntries does the comparison.
std::optional<uint32_t> BundleDataCrc(std::span<const uint8_t> data) {
  if (data.size() < bundle_format::kHeaderSize + bundle_format::kTrailerSize) return std::nullopt;
  return GetU32(data, data.size() - bundle_format::kTrailerSize);
}

std::optional<std::vector<BundleEntry>> ReadBundleEntries(std::span<const uint8_t> data, std::string& error) {
  using namespace bundle_format;
  if (data.size() < kHeaderSize + kTrailerSize) {
    error = fmt::format("bundle data is {} bytes, shorter than the smallest bundle ({} bytes)", data.size(),
                        kHeaderSize + kTrailerSize);
    return std::nullopt;
  }
  if (std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
    error = "bundle data does not start with the bundle magic";
    return std::nullopt;
  }
  const size_t end = data.size() - kTrailerSize;
  uint32_t stored = GetU32(data, end);
  uint32_t actual = Crc32(data.first(end));
  if (stored != actual) {
    error = fmt::format("bundle data is damaged (CRC-32 {:08x}, stored {:08x})", actual, stored);
    return std::nullopt;
  }
  uint32_t count = GetU32(data, 4);
  // Nothing is reserved from count, so an absurd count costs no memory and ends at the bounds
  // checks below.
  std::vector<BundleEntry> entries;
  std::unordered_set<std::string> seen;
  size_t at = kHeaderSize;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + 2 > end) {
      error = fmt::format("bundle entry table ends inside entry {}", i);
      return std::nullopt;
    }
    size_t len = GetU16(data, at);
    at += 2;
    // The 13 bytes are the kind and three 32-bit numbers; one test covers all reads of this entry.
    if (at + len + 13 > end) {
      error = fmt::format("bundle entry table ends inside entry {}", i);
      return std::nullopt;
    }
    BundleEntry e;
    e.location.assign(reinterpret_cast<const char*>(data.data() + at), len);
    at += len;
    uint8_t kind = data[at++];
    // The cast accepts any byte, so the value counts as known only if its name leads back to a
    // kind.
    if (!AssetKindFromName(AssetKindName(static_cast<AssetKind>(kind)))) {
      error = fmt::format("bundle entry '{}' has the unknown kind {}", e.location, kind);
      return std::nullopt;
    }
    e.kind = static_cast<AssetKind>(kind);
    e.offset = GetU32(data, at);
    e.size = GetU32(data, at + 4);
    e.crc = GetU32(data, at + 8);
    at += 12;
    entries.push_back(std::move(e));
  }
  // A second pass, because only now is at the end of the table, the lowest offset a payload may
  // have.
  for (const BundleEntry& e : entries) {
    // Added in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and pass.
    if (e.offset < at || static_cast<uint64_t>(e.offset) + e.size > end) {
      error = fmt::format("bundle entry '{}' points outside the payload area", e.location);
      return std::nullopt;
    }
    if (!seen.insert(e.location).second) {
      error = fmt::format("bundle holds the location '{}' twice", e.location);
      return std::nullopt;
    }
  }
  return entries;
}

}  // namespace engine
