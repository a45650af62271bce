/*
 * Opens bundles from memory or a file and answers lookups by location. The synchronous file open
 * reads the bytes and hands them to LoadFromMemory, which checks them and builds the index; the
 * asynchronous one runs that same path on another thread and wraps its outcome in a request to
 * poll. Find gives an entry, and Payload turns it into a view of the bundle's own bytes.
 */
#include "engine/assets/AssetBundle.h"

#include <fmt/format.h>

#include <chrono>

#include "engine/core/FileRead.h"

namespace engine {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> data, uint32_t expectedCrc,
                                                         std::string* error) {
  std::string why;
  auto entries = ReadBundleEntries(data, why);
  if (!entries) {
    SetError(error, std::move(why));
    return nullptr;
  }
  // The dereference relies on ReadBundleEntries having accepted the data above, so keep this
  // order.
  uint32_t crc = *BundleDataCrc(data);
  if (crc != expectedCrc) {
    SetError(error, fmt::format("bundle data has CRC-32 {:08x}, the manifest expects {:08x}", crc, expectedCrc));
    return nullptr;
  }
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<AssetBundle> bundle(new AssetBundle());
  bundle->data_ = std::move(data);
  bundle->entries_ = std::move(*entries);
  bundle->crc_ = crc;
  // The keys are string views that own no text, so the index is built once entries_ is in its
  // final place, and entries_ must not change afterwards. If a location came twice, emplace would
  // keep the first.
  for (size_t i = 0; i < bundle->entries_.size(); ++i) bundle->index_.emplace(bundle->entries_[i].location, i);
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, uint32_t expectedCrc, uint64_t offset,
                                                       std::string* error) {
  FileReadResult read = FileRead::Read(path, FileRead::kMaxBytes, offset);
  if (read.status == FileReadResult::Status::Missing) {
    SetError(error, fmt::format("cannot open the bundle file '{}'", path));
    return nullptr;
  }
  if (!read.ok()) {
    SetError(error, fmt::format("bundle file: {}", read.error));
    return nullptr;
  }
  std::vector<uint8_t> data(read.bytes.begin(), read.bytes.end());
  read.bytes = {};
  std::string why;
  // The reason goes into a local string first so that the path can be put in front of it.
  auto bundle = LoadFromMemory(std::move(data), expectedCrc, &why);
  if (!bundle) SetError(error, fmt::format("bundle file '{}': {}", path, why));
  return bundle;
}

std::shared_ptr<BundleOpenRequest> AssetBundle::LoadFromFileAsync(std::string path, uint32_t expectedCrc,
                                                                  uint64_t offset) {
  // std::launch::async matters: a deferred task would never report ready to isDone. The closure
  // owns path because it outlives this call. Dropping the last copy of the future blocks until the
  // open has ended.
  auto future = std::async(std::launch::async, [path = std::move(path), expectedCrc, offset] {
    BundleOpenRequest::Outcome outcome;
    outcome.bundle = LoadFromFile(path, expectedCrc, offset, &outcome.error);
    return outcome;
  });
  return std::make_shared<BundleOpenRequest>(future.share());
}

const BundleEntry* AssetBundle::Find(std::string_view location) const {
  auto it = index_.find(location);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

std::span<const uint8_t> AssetBundle::Payload(const BundleEntry& entry) const {
  // There is no range check here, so entry must come from this bundle. The span is valid only
  // while the bundle lives.
  return std::span<const uint8_t>(data_).subspan(entry.offset, entry.size);
}

std::shared_ptr<BundleOpenRequest> BundleOpenRequest::Completed(std::shared_ptr<AssetBundle> bundle,
                                                                std::string error) {
  std::promise<Outcome> promise;
  promise.set_value(Outcome{std::move(bundle), std::move(error)});
  return std::make_shared<BundleOpenRequest>(promise.get_future().share());
}

bool BundleOpenRequest::isDone() const {
  // A zero wait asks for the state without blocking; a request without a future is never done.
  return future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// get() would block on an unfinished open, so isDone is asked first. A shared future can be read
// again and again.
std::shared_ptr<AssetBundle> BundleOpenRequest::bundle() const { return isDone() ? future_.get().bundle : nullptr; }

std::string BundleOpenRequest::error() const { return isDone() ? future_.get().error : std::string(); }

}  // namespace engine
