/*
 * Finds a built-in file by trying the extensions of an asset kind under one folder, decodes it and
 * keeps the result. Load checks the path and the kept handles before LoadOf touches the disk. The
 * load without a kind repeats this for each kind in lookup order, and the typed shortcuts narrow
 * the handle to a pointer. The folder and the kept handles are shared static state without a lock.
 */
#include "engine/assets/Resources.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <vector>

#include "engine/assets/AssetPaths.h"
#include "engine/core/FileRead.h"

namespace engine {
namespace {

struct State {
  std::filesystem::path folder;  // empty: the default
  std::map<std::pair<std::string, int>, AssetHandle> loaded;
};

State& S() {
  // Never deleted, so it stays usable while other static objects are being destroyed.
  static State* s = new State();
  return *s;
}

// A relative path of plain names: no root, no "..", no ".", no empty piece.
bool IsSafe(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // The bound includes size() so that a trailing slash is caught: "a/" yields "a" and then an
  // empty piece, which is refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view piece = path.substr(start, end - start);
    if (piece.empty() || piece == "." || piece == "..") return false;
    start = end + 1;
  }
  return true;
}

AssetHandle LoadOf(std::string_view path, AssetKind kind) {
  std::filesystem::path base = Resources::folder();
  for (std::string_view ext : AssetExtensions(kind)) {
    std::filesystem::path file = base / (std::string(path) + std::string(ext));
    std::error_code ec;
    // Looks at the link itself, not its target, so a dangling link is passed on to the read
    // instead of being skipped here.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) continue;
    FileReadResult read = FileRead::Read(file.string());
    if (read.status == FileReadResult::Status::Missing) continue;
    // A file that exists but cannot be read ends the search; later extensions are not tried in its
    // place.
    if (!read.ok()) return AssetHandle::Failed(std::string(path), read.error);
    std::vector<uint8_t> bytes(read.bytes.begin(), read.bytes.end());
    try {
      return AssetHandle::Loaded(Asset::Decode(kind, std::string(path), bytes));
    } catch (const std::exception& e) {
      return AssetHandle::Failed(std::string(path), fmt::format("'{}' cannot be read: {}", file.string(), e.what()));
    }
  }
  return AssetHandle::NotFound(std::string(path));
}

}  // namespace

std::filesystem::path Resources::folder() { return S().folder.empty() ? AssetPaths::ResourcesFolder() : S().folder; }

void Resources::SetFolder(std::filesystem::path folder) {
  S().folder = std::move(folder);
  // The keys do not name the folder, so entries from the old one would answer for the new one.
  S().loaded.clear();
}

AssetHandle Resources::Load(std::string_view path, AssetKind kind) {
  // Paths carry no extension, so a dot never names a file ("Menu.template" is not "Menu").
  if (!IsSafe(path) || path.find('.') != std::string_view::npos) return AssetHandle::NotFound(std::string(path));
  // The kind is part of the key because one path can have a file of several kinds.
  auto key = std::make_pair(std::string(path), static_cast<int>(kind));
  if (auto it = S().loaded.find(key); it != S().loaded.end()) return it->second;
  AssetHandle h = LoadOf(path, kind);
  // Missing and failed results are not kept, so the next call looks at the disk again.
  if (h.isLoaded()) S().loaded.emplace(std::move(key), h);
  return h;
}

AssetHandle Resources::Load(std::string_view path) {
  for (AssetKind kind : kAssetKindsInLookupOrder) {
    AssetHandle h = Load(path, kind);
    // A failed load also stops here, so a broken file is reported and not hidden by one of a later
    // kind.
    if (!h.isNotFound()) return h;
  }
  return AssetHandle::NotFound(std::string(path));
}

std::shared_ptr<const TextAsset> Resources::LoadText(std::string_view path) {
  return Load(path, AssetKind::Text).Share<TextAsset>();
}
std::shared_ptr<const TemplateAsset> Resources::LoadTemplate(std::string_view path) {
  return Load(path, AssetKind::Template).Share<TemplateAsset>();
}
std::shared_ptr<const AudioClipAsset> Resources::LoadAudioClip(std::string_view path) {
  return Load(path, AssetKind::Audio).Share<AudioClipAsset>();
}
std::shared_ptr<const ImageAsset> Resources::LoadImage(std::string_view path) {
  return Load(path, AssetKind::Image).Share<ImageAsset>();
}

}  // namespace engine
