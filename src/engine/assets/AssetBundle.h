#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/BundleFormat.h"

namespace engine {

class BundleOpenRequest;

/// An opened bundle: its checked data and entry table, read once and shared. Immutable, so it may
/// be opened on a worker thread and read on the main thread.
class AssetBundle {
 public:
  /// Open the bundle data that starts `offset` bytes into a file and check it: the file must be at
  /// least that long, the data well formed and its CRC-32 equal to expectedCrc. Returns null on any
  /// failure and says why in error (when given).
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, uint32_t expectedCrc, uint64_t offset,
                                                   std::string* error = nullptr);
  /// The same open on a worker thread; poll the request from the main thread.
  static std::shared_ptr<BundleOpenRequest> LoadFromFileAsync(std::string path, uint32_t expectedCrc, uint64_t offset);
  /// Check bundle data held in memory (tests and tools).
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> data, uint32_t expectedCrc,
                                                     std::string* error = nullptr);

  /// The entry of a location, or null.
  const BundleEntry* Find(std::string_view location) const;
  /// The payload of an entry of this bundle.
  std::span<const uint8_t> Payload(const BundleEntry& entry) const;
  const std::vector<BundleEntry>& entries() const { return entries_; }
  /// The CRC-32 the data carries.
  uint32_t crc() const { return crc_; }

 private:
  AssetBundle() = default;
  std::vector<uint8_t> data_;
  std::vector<BundleEntry> entries_;
  std::unordered_map<std::string_view, size_t> index_;
  uint32_t crc_ = 0;
};

/// A bundle being opened on a worker thread. Poll isDone() from the main thread; once it is done,
/// bundle() holds the bundle or null with error() saying why.
class BundleOpenRequest {
 public:
  struct Outcome {
    std::shared_ptr<AssetBundle> bundle;
    std::string error;
  };

  explicit BundleOpenRequest(std::shared_future<Outcome> future) : future_(std::move(future)) {}
  /// A request that is already complete.
  static std::shared_ptr<BundleOpenRequest> Completed(std::shared_ptr<AssetBundle> bundle, std::string error);

  bool isDone() const;
  /// Block until the open is done.
  void Wait() const { future_.wait(); }
  /// The bundle, null while not done or when the open failed.
  std::shared_ptr<AssetBundle> bundle() const;
  /// Why the open failed; empty while not done or when it succeeded.
  std::string error() const;

 private:
  std::shared_future<Outcome> future_;
};

}  // namespace engine
