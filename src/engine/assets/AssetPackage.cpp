/*
 * Serves assets by location from the bundle files that a manifest lists. Initialize has to succeed
 * first; loads before it come back as Failed. A load passes through Lookup, then the opening of
 * its bundle, then Extract: LoadAssetSync does this in one call, BeginLoad and FinishLoad split it
 * around the open. They share the maps loaded_, bundles_ and opening_, which are emptied whenever
 * a manifest is installed. The coroutine forms add the waiting for a frame, a bundle or a source's
 * answer.
 */
#include "engine/assets/AssetPackage.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/assets/AssetPaths.h"
#include "engine/async/Wait.h"
#include "engine/core/Clock.h"
#include "engine/core/FileRead.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  FileReadResult r = FileRead::Read(path.string());
  if (!r.ok()) return std::nullopt;
  // A member is not moved implicitly on return, so without the move the whole file would be
  // copied.
  return std::move(r.bytes);
}

// Cuts the back first, so a text of blanks alone is already empty when the front is scanned.
// "3f9a0c12\n" gives "3f9a0c12".
std::string Trim(std::string s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.back())) s.pop_back();
  size_t i = 0;
  while (i < s.size() && space(s[i])) ++i;
  return s.substr(i);
}

// Read "<root>/<package>.version".
PackageVersionResult ReadVersion(const std::filesystem::path& root, const std::string& package) {
  PackageVersionResult r;
  auto path = root / AssetManifest::VersionFileName(package);
  auto text = ReadWholeFile(path);
  if (!text) {
    r.error = fmt::format("package '{}': cannot read the version file '{}'", package, path.string());
    return r;
  }
  r.version = Trim(*text);
  // An empty version is refused because activeVersion() uses "" to mean that no manifest is in
  // use.
  if (r.version.empty()) {
    r.error = fmt::format("package '{}': the version file '{}' is empty", package, path.string());
    return r;
  }
  r.succeeded = true;
  return r;
}

// Read and check "<root>/<package>.manifest.json"; on failure error says why.
std::optional<AssetManifest> ReadManifest(const std::filesystem::path& root, const std::string& package,
                                          std::string& error) {
  auto path = root / AssetManifest::ManifestFileName(package);
  auto text = ReadWholeFile(path);
  if (!text) {
    error = fmt::format("package '{}': cannot read the manifest '{}'", package, path.string());
    return std::nullopt;
  }
  try {
    AssetManifest m = AssetManifest::Parse(*text);
    // The file name alone proves nothing: a manifest copied from another package and renamed is
    // caught here.
    if (m.package != package) {
      error =
          fmt::format("package '{}': the manifest '{}' belongs to the package '{}'", package, path.string(), m.package);
      return std::nullopt;
    }
    return m;
  } catch (const ManifestError& e) {
    // Parse reports by throwing; the callers expect an error text, so the exception ends here and
    // gains the package and path.
    error = fmt::format("package '{}': {} ('{}')", package, e.what(), path.string());
    return std::nullopt;
  }
}

// activeVersion() returns a reference, so the case without a manifest needs a string that outlives
// the call.
const std::string kNoVersion;

// A source's answer, given at most once; it outlives a late answer that nobody reads any more.
template <typename T>
struct AnswerSlot {
  std::optional<T> value;
  std::function<void(T)> Setter(const std::shared_ptr<AnswerSlot>& self) {
    // The callback shares ownership of the slot, so a source may keep it and call it after the
    // waiting coroutine has ended.
    return [self](T answer) {
      if (!self->value) self->value = std::move(answer);
    };
  }
};

// The wait's condition: the slot holds its answer, or `timeoutSeconds` of wall-clock time have
// passed since `startMs` (0 or less: no limit). Made here, not in the co_await (see WaitUntil).
template <typename T>
std::function<bool()> AnsweredOrTimedOut(std::shared_ptr<AnswerSlot<T>> slot, int64_t startMs, int timeoutSeconds) {
  // Widened before the multiplication: 60 s gives 60000 ms, while 2147484 s would already overflow
  // a 32-bit int.
  const int64_t limitMs = static_cast<int64_t>(timeoutSeconds) * 1000;
  return [slot = std::move(slot), startMs, limitMs] {
    // The answer is tested first, and the limit is inclusive: with 60 s the wait ends once 60000
    // ms have passed. With a limit of 0 the clock is not read at all.
    return slot->value.has_value() || (limitMs > 0 && WallClock::Current().UnixMilliseconds() - startMs >= limitMs);
  };
}

}  // namespace

// Answers inside the call, so the caller's slot is already filled when its wait begins.
void LocalPackageSource::RequestVersion(const AssetPackage& package, bool appendTimeTicks, VersionAnswer answer) {
  answer(package.RequestPackageVersion(appendTimeTicks));
}

void LocalPackageSource::FetchManifest(const AssetPackage&, const std::string&, ManifestAnswer answer) {
  answer(PackageOperationResult{true, {}});  // the package folder holds it already
}

void AssetPackage::SetSource(std::shared_ptr<PackageSource> source) {
  // source_ is never left null, because the request coroutines call through it without a check.
  source_ = source ? std::move(source) : std::make_shared<LocalPackageSource>();
}

bool AssetPackage::PendingLoad::ready() const {
  // Without a request the load is either answered already or its bundle was open when it began.
  return !request_ || request_->isDone() || Application::isDeterministic();
}

const std::string& AssetPackage::activeVersion() const { return manifest_ ? manifest_->version : kNoVersion; }

// Works on locals until every check has passed, so a failed call leaves root, service, manifest
// and loaded assets as they were.
PackageOperationResult AssetPackage::Initialize(const OfflinePlayModeParameters& parameters) {
  PackageOperationResult r;
  if (!parameters.bundleOpenService) {
    r.error = fmt::format("package '{}': no bundle-opening service was given", name_);
    return r;
  }
  std::filesystem::path root = parameters.rootFolder.empty() ? AssetPaths::PackageFolder(name_) : parameters.rootFolder;
  PackageVersionResult version = ReadVersion(root, name_);
  if (!version.succeeded) {
    r.error = version.error;
    return r;
  }
  auto manifest = ReadManifest(root, name_, r.error);
  if (!manifest) return r;
  // The two files can get out of step, for instance when only one of them was replaced; such a
  // folder is refused.
  if (manifest->version != version.version) {
    r.error = fmt::format("package '{}': the manifest is version '{}' but the version file says '{}'", name_,
                          manifest->version, version.version);
    return r;
  }
  root_ = std::move(root);
  service_ = parameters.bundleOpenService;
  manifest_ = std::move(manifest);
  // The maps are keyed by bundle name and location only, so entries kept from an earlier manifest
  // would be served as if they belonged to the new one.
  bundles_.clear();
  opening_.clear();
  loaded_.clear();
  r.succeeded = true;
  return r;
}

// Reads the file again on each call instead of returning activeVersion(), so a version placed in
// the folder after Initialize shows up here.
PackageVersionResult AssetPackage::RequestPackageVersion(bool /*appendTimeTicks*/) const {
  if (!initialized()) {
    PackageVersionResult r;
    r.error = fmt::format("package '{}' is not initialised", name_);
    return r;
  }
  return ReadVersion(root_, name_);
}

PackageOperationResult AssetPackage::UpdatePackageManifest(std::string_view version) {
  PackageOperationResult r;
  if (!initialized()) {
    r.error = fmt::format("package '{}' is not initialised", name_);
    return r;
  }
  // Returning early also keeps the open bundles and loaded assets, which a switch would drop.
  if (version == manifest_->version) {
    r.succeeded = true;
    return r;
  }
  auto manifest = ReadManifest(root_, name_, r.error);
  if (!manifest) return r;
  // The manifest's file name carries no version, so the wanted one can only be compared after
  // reading. On a mismatch the current manifest stays in use.
  if (manifest->version != version) {
    r.error = fmt::format("package '{}': no manifest of version '{}' (the package folder holds '{}')", name_, version,
                          manifest->version);
    return r;
  }
  manifest_ = std::move(manifest);
  bundles_.clear();
  opening_.clear();
  loaded_.clear();
  r.succeeded = true;
  return r;
}

bool AssetPackage::HasLocation(std::string_view location) const {
  return manifest_ && manifest_->FindAsset(location) != nullptr;
}

// A returned handle settles the load. An empty result means the bundle is needed, and *entry is
// then set; it points into manifest_ and must not be kept across a change of manifest.
std::optional<AssetHandle> AssetPackage::Lookup(std::string_view location, const ManifestAsset** entry) const {
  if (!manifest_)
    return AssetHandle::Failed(std::string(location), fmt::format("package '{}' is not initialised", name_));
  if (auto it = loaded_.find(std::string(location)); it != loaded_.end()) return it->second;
  *entry = manifest_->FindAsset(location);
  if (!*entry) return AssetHandle::NotFound(std::string(location));
  return std::nullopt;
}

BundleFileInfo AssetPackage::FileInfo(const ManifestBundle& bundle) const {
  return BundleFileInfo{bundle.name, (root_ / bundle.file).string(), bundle.crc};
}

// Turns an open bundle, or the error of a failed open, into the final handle. Only a decoded asset
// enters loaded_, so a failed location is tried afresh by the next load.
AssetHandle AssetPackage::Extract(const ManifestAsset& entry, const std::shared_ptr<AssetBundle>& bundle,
                                  const std::string& error) {
  if (!bundle) {
    return AssetHandle::Failed(entry.location, fmt::format("package '{}': bundle '{}' could not be opened: {}", name_,
                                                           entry.bundle, error.empty() ? "no bundle" : error));
  }
  const BundleEntry* found = bundle->Find(entry.location);
  if (!found) {
    return AssetHandle::Failed(entry.location, fmt::format("package '{}': bundle '{}' does not hold '{}'", name_,
                                                           entry.bundle, entry.location));
  }
  // Compares the bundle's own table with the manifest before decoding, which catches a bundle from
  // a different build that still holds the location.
  if (found->kind != entry.kind || found->size != entry.size || found->crc != entry.crc) {
    return AssetHandle::Failed(entry.location,
                               fmt::format("package '{}': '{}' in bundle '{}' does not match the manifest", name_,
                                           entry.location, entry.bundle));
  }
  try {
    auto asset = Asset::Decode(entry.kind, entry.location, bundle->Payload(*found));
    AssetHandle handle = AssetHandle::Loaded(std::move(asset));
    loaded_.emplace(entry.location, handle);
    return handle;
  } catch (const std::exception& e) {
    return AssetHandle::Failed(entry.location,
                               fmt::format("package '{}': '{}' cannot be read: {}", name_, entry.location, e.what()));
  }
}

AssetHandle AssetPackage::LoadAssetSync(std::string_view location) {
  const ManifestAsset* entry = nullptr;
  if (auto answer = Lookup(location, &entry)) return *answer;
  std::string error;
  std::shared_ptr<AssetBundle> bundle;
  if (auto it = bundles_.find(entry->bundle); it != bundles_.end()) {
    bundle = it->second;
  } else {
    // Not null: reading a manifest fails if an asset names an unlisted bundle.
    const ManifestBundle* mb = manifest_->FindBundle(entry->bundle);
    BundleOpenResult opened = service_->OpenBundle(FileInfo(*mb));
    bundle = opened.bundle;
    error = opened.error;
    // The service may hand back a request instead of a bundle; this call has to answer now, so it
    // blocks until the request is finished.
    if (!bundle && opened.request) {
      opened.request->Wait();
      bundle = opened.request->bundle();
      error = opened.request->error();
    }
    // Only a successful open is remembered, so a later load can try the file again.
    if (bundle) bundles_[entry->bundle] = bundle;
  }
  return Extract(*entry, bundle, error);
}

// Stores names in the PendingLoad rather than the entry pointer, because the manifest may be
// replaced before FinishLoad runs.
AssetPackage::PendingLoad AssetPackage::BeginLoad(std::string_view location) {
  PendingLoad p;
  p.location_ = std::string(location);
  const ManifestAsset* entry = nullptr;
  if (auto answer = Lookup(location, &entry)) {
    p.done_ = std::move(*answer);
    return p;
  }
  p.bundle_ = entry->bundle;
  if (bundles_.count(entry->bundle)) return p;
  // Joins an open already in flight: two loads from "config" begun in the same frame read the file
  // once.
  if (auto it = opening_.find(entry->bundle); it != opening_.end()) {
    p.request_ = it->second;
    return p;
  }
  const ManifestBundle* mb = manifest_->FindBundle(entry->bundle);
  BundleOpenResult opened = service_->OpenBundleAsync(FileInfo(*mb));
  if (opened.request) {
    opening_[entry->bundle] = opened.request;
    p.request_ = opened.request;
  } else if (opened.bundle) {
    bundles_[entry->bundle] = opened.bundle;
  } else {
    // With a null bundle, Extract only builds the Failed handle with the service's error.
    p.done_ = Extract(*entry, nullptr, opened.error);
  }
  return p;
}

AssetHandle AssetPackage::FinishLoad(PendingLoad& p) {
  if (p.done_) return *p.done_;
  const ManifestAsset* entry = nullptr;
  // Another load may have finished the same location meanwhile, or the manifest may have changed.
  if (auto answer = Lookup(p.location_, &entry)) return *answer;
  std::shared_ptr<AssetBundle> bundle;
  std::string error;
  // The first load to finish a shared open stores the bundle, and the others take it from here.
  if (auto it = bundles_.find(entry->bundle); it != bundles_.end()) {
    bundle = it->second;
  } else if (p.request_) {
    p.request_->Wait();
    bundle = p.request_->bundle();
    error = p.request_->error();
    // After a change of manifest, opening_ may hold a newer request under the same name; comparing
    // the requests keeps that one in place.
    if (auto open = opening_.find(p.bundle_); open != opening_.end() && open->second == p.request_)
      opening_.erase(open);
    // A new manifest may have moved the location, say from "config" to "ui"; the opened "config"
    // must not be stored as "ui".
    if (bundle && p.bundle_ == entry->bundle) bundles_[entry->bundle] = bundle;
  } else {
    // The bundle was open at BeginLoad but the maps have been emptied since, so it is opened
    // again.
    return LoadAssetSync(p.location_);
  }
  return Extract(*entry, bundle, error);
}

// The parameters are taken by value because the coroutine uses them after its suspension, when a
// caller's temporary would be gone.
Task<PackageOperationResult> AssetPackage::InitializeAsync(OfflinePlayModeParameters parameters) {
  co_await NextFrame();
  co_return Initialize(parameters);
}

Task<PackageVersionResult> AssetPackage::RequestPackageVersionAsync(bool appendTimeTicks, int timeoutSeconds) {
  co_await NextFrame();
  auto slot = std::make_shared<AnswerSlot<PackageVersionResult>>();
  // Taken after the frame wait, so the time-out covers the source's time alone.
  const int64_t start = WallClock::Current().UnixMilliseconds();
  // Keeps the asked source alive even if SetSource replaces it during the wait.
  std::shared_ptr<PackageSource> source = source_;
  source->RequestVersion(*this, appendTimeTicks, slot->Setter(slot));
  co_await WaitUntil(AnsweredOrTimedOut(slot, start, timeoutSeconds));
  // Looks at the slot, not the clock, so an answer that arrives together with the time-out still
  // counts.
  if (slot->value) co_return std::move(*slot->value);
  PackageVersionResult r;
  r.error = fmt::format("package '{}': the version request timed out after {} s", name_, timeoutSeconds);
  co_return r;
}

Task<PackageOperationResult> AssetPackage::UpdatePackageManifestAsync(std::string version, int timeoutSeconds) {
  co_await NextFrame();
  auto slot = std::make_shared<AnswerSlot<PackageOperationResult>>();
  const int64_t start = WallClock::Current().UnixMilliseconds();
  std::shared_ptr<PackageSource> source = source_;
  source->FetchManifest(*this, version, slot->Setter(slot));
  co_await WaitUntil(AnsweredOrTimedOut(slot, start, timeoutSeconds));
  if (!slot->value) {
    co_return PackageOperationResult{
        false, fmt::format("package '{}': the manifest update to version '{}' timed out after {} s", name_, version,
                           timeoutSeconds)};
  }
  if (!slot->value->succeeded) co_return std::move(*slot->value);
  // A successful fetch only means the files should be in place; the switch still reads and checks
  // the manifest in the package folder.
  co_return UpdatePackageManifest(version);
}

Task<AssetHandle> AssetPackage::LoadAssetAsync(std::string location) {
  PendingLoad pending = BeginLoad(location);
  // Always the next frame: a bundle still being read by then is waited for, so a headless run
  // sees every load complete in the same frame whatever the disk does.
  co_await NextFrame();
  co_return FinishLoad(pending);
}

}  // namespace engine
