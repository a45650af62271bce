#include "support/TestPackage.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/assets/AssetPackage.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/Crc32.h"

namespace orefield::test {
namespace fs = std::filesystem;

namespace {
std::atomic<int> gCounter{0};
}

TestPackage::TestPackage(std::string package) : package_(std::move(package)) {
  // The process id separates parallel test processes and the counter separates packages within
  // one. A folder left by an earlier process with the same id is removed first, so the package
  // starts empty.
  base_ = fs::temp_directory_path() /
          ("orefield_pkg_" + std::to_string(::getpid()) + "_" + std::to_string(gCounter.fetch_add(1)));
  fs::remove_all(base_);
  folder_ = base_ / package_;
  fs::create_directories(folder_);
}

TestPackage::~TestPackage() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(base_, ec);
}

TestPackage& TestPackage::Add(const std::string& bundle, std::string location, engine::AssetKind kind,
                              std::string payload) {
  bundles_[bundle].push_back(Entry{std::move(location), kind, std::move(payload)});
  return *this;
}

engine::AssetManifest TestPackage::Write() {
  engine::AssetManifest m;
  m.package = package_;
  // The version is a checksum chained over the package name and then each bundle's data. The map
  // iterates in name order, so the same content gives the same version whatever order the bundles
  // were added in, and changed data shows up as a new version.
  uint32_t version = engine::Crc32(package_);
  for (const auto& [bundle, entries] : bundles_) {
    std::vector<engine::BundleInput> inputs;
    for (const Entry& e : entries) {
      engine::BundleInput in{e.location, e.kind, std::vector<uint8_t>(e.payload.begin(), e.payload.end())};
      // Size and checksum are taken before the payload is moved into inputs.
      m.assets.push_back(engine::ManifestAsset{e.location, bundle, e.kind, static_cast<uint32_t>(in.payload.size()),
                                               engine::Crc32(in.payload)});
      inputs.push_back(std::move(in));
    }
    std::vector<uint8_t> data = engine::WriteBundleData(inputs);
    // The prefix goes before the data, and PrefixOpenService skips as many bytes as the bundle
    // name has: for "robot" it reads from byte 5.
    std::string file = engine::BundlePrefix(bundle);
    file.append(reinterpret_cast<const char*>(data.data()), data.size());
    WriteFile(BundlePath(bundle), file);
    uint32_t crc = *engine::BundleDataCrc(data);
    // The size counts the whole file with its prefix, but the checksum covers the bundle data
    // alone, as the reader checks it after skipping the prefix.
    m.bundles.push_back(engine::ManifestBundle{bundle, bundle + ".bundle", file.size(), crc});
    version = engine::Crc32Update(version, std::span<const uint8_t>(data.data(), data.size()));
  }
  m.version = std::to_string(version);
  m.BuildIndex();
  WriteFile(folder_ / engine::AssetManifest::ManifestFileName(package_), m.ToJson());
  WriteFile(folder_ / engine::AssetManifest::VersionFileName(package_), m.version + "\n");
  return m;
}

engine::BundleOpenResult PrefixOpenService::OpenBundle(const engine::BundleFileInfo& info) {
  // Counted before the open, so failed attempts are included.
  ++syncOpens;
  engine::BundleOpenResult r;
  r.bundle = engine::AssetBundle::LoadFromFile(info.fileLoadPath, info.fileLoadCrc, info.bundleName.size(), &r.error);
  return r;
}

engine::BundleOpenResult PrefixOpenService::OpenBundleAsync(const engine::BundleFileInfo& info) {
  ++asyncOpens;
  engine::BundleOpenResult r;
  r.request = engine::AssetBundle::LoadFromFileAsync(info.fileLoadPath, info.fileLoadCrc, info.bundleName.size());
  return r;
}

std::vector<uint8_t> PrefixOpenService::ReadFileData(const engine::BundleFileInfo&) {
  throw std::logic_error("not supported");
}

std::string PrefixOpenService::ReadFileText(const engine::BundleFileInfo&) { throw std::logic_error("not supported"); }

void WriteFile(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  // A file that cannot be opened gives an empty string, not an exception.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void HeldPackageSource::RequestVersion(const engine::AssetPackage& package, bool appendTimeTicks,
                                       VersionAnswer answer) {
  // Counts held requests too. A second request while holding replaces the callback kept from the
  // first, so a test should answer one before causing the next.
  ++versionRequests;
  if (holdVersion)
    heldVersion = std::move(answer);
  else
    local_.RequestVersion(package, appendTimeTicks, std::move(answer));
}

void HeldPackageSource::FetchManifest(const engine::AssetPackage& package, const std::string& version,
                                      ManifestAnswer answer) {
  ++manifestFetches;
  if (holdManifest)
    heldManifest = std::move(answer);
  else
    local_.FetchManifest(package, version, std::move(answer));
}

}  // namespace orefield::test
