/*
 * Turns a tree of asset files into one bundle per group with a manifest and a version file, and
 * mirrors the Resources folder beside them. Pack validates the package name, has CollectAssets
 * check the tree, and reads the asset files into memory before it creates the output folder, so a
 * broken tree rule throws with the earlier output untouched. Files sorted by location and bundles
 * sorted by name fix the order of the output, which keeps the version independent of the order in
 * which the file system lists folders.
 */
#include "Packer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/Crc32.h"
#include "engine/core/FileRead.h"

namespace orefield::tools {
namespace fs = std::filesystem;
namespace {

// Looks at the last path component only. At the top level a dotted folder is therefore passed over
// with all it contains, and a Markdown file there is not reported as misplaced.
bool Skipped(const fs::path& p) {
  std::string name = p.filename().string();
  return name.empty() || name.front() == '.' || p.extension() == ".md";
}

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  engine::FileReadResult read = engine::FileRead::Read(p.string());
  if (!read.ok()) throw PackError(read.error);
  return std::vector<uint8_t>(read.bytes.begin(), read.bytes.end());
}

// Write through a temporary file and a rename, so a reader never sees half a file.
void WriteAtomically(const fs::path& p, std::span<const uint8_t> bytes) {
  // The temporary file sits next to its target ("ui.bundle.tmp" beside "ui.bundle"), because a
  // rename cannot move a file across file systems.
  fs::path tmp = p;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw PackError(fmt::format("cannot write '{}'", tmp.string()));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what the stream still buffers, so a full disk may show up only here. The
    // state is checked again before the rename to keep a short file from replacing a good one.
    out.close();
    if (!out) throw PackError(fmt::format("cannot write '{}'", tmp.string()));
  }
  std::error_code ec;
  fs::rename(tmp, p, ec);
  if (ec) throw PackError(fmt::format("cannot replace '{}': {}", p.string(), ec.message()));
}

void WriteText(const fs::path& p, std::string_view text) {
  WriteAtomically(p, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Mirror a folder: copy changed files, remove files the source no longer has.
void Mirror(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // Relative paths of the files the source has now; the second pass deletes whatever in the target
  // is not among them. With no source folder the set stays empty, and all regular files of the
  // target go.
  std::set<fs::path> wanted;
  if (fs::is_directory(from, ec)) {
    for (const auto& e : fs::recursive_directory_iterator(from)) {
      if (!e.is_regular_file() || Skipped(e.path())) continue;
      fs::path rel = fs::relative(e.path(), from);
      wanted.insert(rel);
      fs::path target = to / rel;
      fs::create_directories(target.parent_path());
      auto bytes = ReadBytes(e.path());
      // Equal files are left alone, so their modification times do not change.
      if (fs::exists(target, ec) && ReadBytes(target) == bytes) continue;
      WriteAtomically(target, bytes);
    }
  }
  if (!fs::is_directory(to, ec)) return;
  // Paths are gathered first and removed after the walk, so the folder does not change under the
  // iterator. Only files are removed; emptied folders stay.
  std::vector<fs::path> stale;
  for (const auto& e : fs::recursive_directory_iterator(to)) {
    if (e.is_regular_file() && !wanted.count(fs::relative(e.path(), to))) stale.push_back(e.path());
  }
  for (const auto& p : stale) fs::remove(p, ec);
}

}  // namespace

std::vector<PackedFile> CollectAssets(const fs::path& sourceDir) {
  std::error_code ec;
  if (!fs::is_directory(sourceDir, ec)) throw PackError(fmt::format("'{}' is not a folder", sourceDir.string()));
  std::vector<PackedFile> files;
  // These two maps remember who claimed a location or bundle name first, so that a clash can name
  // both sides.
  std::map<std::string, fs::path> byLocation;
  std::map<std::string, std::string> groupOfBundle;
  std::vector<fs::directory_entry> top{fs::directory_iterator(sourceDir), fs::directory_iterator()};
  // Sorting makes the group that claims a name first the same on every run. "Config" comes before
  // "config", so the second one is reported as the clash.
  std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
  for (const auto& group : top) {
    if (Skipped(group.path())) continue;
    if (!group.is_directory()) {
      throw PackError(fmt::format("'{}': asset files belong in a group folder under '{}'", group.path().string(),
                                  sourceDir.string()));
    }
    std::string groupName = group.path().filename().string();
    if (groupName == "Resources") continue;
    std::string bundle = groupName;
    std::transform(bundle.begin(), bundle.end(), bundle.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!engine::IsValidBundleName(bundle))
      throw PackError(fmt::format("'{}': a group name must be letters, digits, '_' or '-'", group.path().string()));
    if (auto [it, added] = groupOfBundle.emplace(bundle, groupName); !added)
      throw PackError(fmt::format("groups '{}' and '{}' would both be the bundle '{}'", it->second, groupName, bundle));
    for (const auto& e : fs::recursive_directory_iterator(group.path())) {
      if (!e.is_regular_file() || Skipped(e.path())) continue;
      std::string name = e.path().filename().string();
      auto kind = engine::AssetKindOfFile(name);
      if (!kind)
        throw PackError(
            fmt::format("'{}': unknown asset type (use .json, .txt, .csv, .template.json, .wav, .ogg, "
                        ".mp3, .png or .jpg)",
                        e.path().string()));
      // The location keeps the group's own case while the bundle is in lower case:
      // Config/ItemConfig.json gives "Config_ItemConfig" in bundle "config". Subfolders leave no
      // trace in it, so equal stems at different depths clash.
      std::string location = groupName + "_" + std::string(engine::AssetStem(name));
      // Locations are compared across groups too: A/B_c.json and A_B/c.json would both give
      // "A_B_c".
      if (auto [it, added] = byLocation.emplace(location, e.path()); !added)
        throw PackError(
            fmt::format("'{}' and '{}' both give the location '{}'", it->second.string(), e.path().string(), location));
      files.push_back(PackedFile{e.path(), location, bundle, *kind});
    }
  }
  // Directory iteration has no specified order. Locations are unique by now, so this sort leaves
  // exactly one possible order for the manifest and the bundle contents.
  std::sort(files.begin(), files.end(),
            [](const PackedFile& a, const PackedFile& b) { return a.location < b.location; });
  return files;
}

engine::AssetManifest Pack(const PackOptions& options) {
  // The name becomes a folder under the output and part of file names, so separators and dots must
  // not get in. An empty name is refused as well.
  bool plain =
      !options.package.empty() && std::all_of(options.package.begin(), options.package.end(),
                                              [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
  if (!plain) throw PackError(fmt::format("'{}' is not a package name (letters, digits, '_', '-')", options.package));
  std::vector<PackedFile> files = CollectAssets(options.sourceDir);

  std::map<std::string, std::vector<engine::BundleInput>> inputs;  // by bundle name, sorted
  engine::AssetManifest manifest;
  manifest.package = options.package;
  for (const PackedFile& f : files) {
    engine::BundleInput in{f.location, f.kind, ReadBytes(f.path)};
    // Size and checksum are taken from the payload here, before it is moved into the bundle's list
    // below.
    manifest.assets.push_back(engine::ManifestAsset{
        f.location, f.bundle, f.kind, static_cast<uint32_t>(in.payload.size()), engine::Crc32(in.payload)});
    inputs[f.bundle].push_back(std::move(in));
  }

  fs::path packageDir = options.outDir / options.package;
  std::error_code ec;
  fs::create_directories(packageDir, ec);
  if (ec) throw PackError(fmt::format("cannot create '{}': {}", packageDir.string(), ec.message()));

  // Starting from the package name makes the version depend on it as well as on the bundles.
  uint32_t versionCrc = engine::Crc32(options.package);
  for (auto& [bundle, list] : inputs) {
    std::vector<uint8_t> data = engine::WriteBundleData(list);
    std::string prefix = engine::BundlePrefix(bundle);
    // The file is the prefix followed by the bundle data. The manifest's size counts both, while
    // its checksum comes from the data alone: a 2-byte prefix and 100 bytes of data give size 102
    // and a checksum over the 100.
    std::vector<uint8_t> file(prefix.size() + data.size());
    std::copy(prefix.begin(), prefix.end(), file.begin());
    std::copy(data.begin(), data.end(), file.begin() + static_cast<std::ptrdiff_t>(prefix.size()));
    engine::ManifestBundle mb{bundle, bundle + engine::bundle_format::kFileExtension, file.size(),
                              *engine::BundleDataCrc(data)};
    fs::path target = packageDir / mb.file;
    if (!fs::exists(target, ec) || ReadBytes(target) != file) WriteAtomically(target, file);
    // The checksum is fed in low byte first, so the version does not depend on the machine's byte
    // order: 0x11223344 goes in as 44 33 22 11.
    uint8_t crcBytes[4] = {static_cast<uint8_t>(mb.crc), static_cast<uint8_t>(mb.crc >> 8),
                           static_cast<uint8_t>(mb.crc >> 16), static_cast<uint8_t>(mb.crc >> 24)};
    versionCrc = engine::Crc32Update(
        versionCrc, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bundle.data()), bundle.size()));
    versionCrc = engine::Crc32Update(versionCrc, crcBytes);
    manifest.bundles.push_back(std::move(mb));
  }
  manifest.version = fmt::format("{:08x}", versionCrc);
  manifest.BuildIndex();

  // Bundles of an earlier build that this one no longer has.
  for (const auto& e : fs::directory_iterator(packageDir)) {
    // The stem of a bundle file is its bundle name, so "sounds.bundle" is looked up as "sounds".
    // The manifest and version files have other extensions and are not touched.
    if (e.path().extension() == engine::bundle_format::kFileExtension && !manifest.FindBundle(e.path().stem().string()))
      fs::remove(e.path(), ec);
  }
  // Written after the bundles, so a bundle that cannot be written throws before a manifest or
  // version describing it appears.
  WriteText(packageDir / engine::AssetManifest::ManifestFileName(options.package), manifest.ToJson());
  WriteText(packageDir / engine::AssetManifest::VersionFileName(options.package), manifest.version + "\n");

  // These files enter neither the manifest nor the version, so a change under Resources alone
  // leaves the version as it was.
  Mirror(options.sourceDir / "Resources", options.outDir / "Resources");
  return manifest;
}

}  // namespace orefield::tools
