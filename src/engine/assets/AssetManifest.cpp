/*
 * Converts the asset manifest between JSON text and its lists of bundles and assets, and finds
 * entries by name. Parse checks each member it reads, fills both lists and ends with BuildIndex,
 * which checks the entries against each other; a broken rule throws ManifestError. The lookups go
 * through the indexes, which hold positions in the lists, so code that changes the lists has to
 * call BuildIndex again before using them. ToJson reads only the lists and does not need the
 * indexes.
 */
#include "engine/assets/AssetManifest.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/BundleFormat.h"
#include "engine/core/JsonText.h"

namespace engine {
namespace {

using nlohmann::json;

// The where text only names the enclosing object in the message. The reference returned points
// into obj and must not outlive it.
const json& Member(const json& obj, const char* name, const char* where) {
  auto it = obj.find(name);
  if (it == obj.end()) throw ManifestError(fmt::format("manifest: {} lacks \"{}\"", where, name));
  return *it;
}

std::string Text(const json& obj, const char* name, const char* where) {
  const json& v = Member(obj, name, where);
  if (!v.is_string()) throw ManifestError(fmt::format("manifest: \"{}\" of {} is not a string", name, where));
  return v.get<std::string>();
}

uint64_t Unsigned(const json& obj, const char* name, const char* where, uint64_t max) {
  const json& v = Member(obj, name, where);
  // The JSON library keeps signed and unsigned integers apart, so a signed one is taken when it is
  // not negative. 5 passes; -1, 5.0 and "5" throw.
  if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<int64_t>() >= 0))
    throw ManifestError(fmt::format("manifest: \"{}\" of {} is not a whole number", name, where));
  uint64_t n = v.get<uint64_t>();
  // This limit is what makes the narrowing casts in Parse lossless: with a 32-bit max, 4294967296
  // throws instead of turning into 0.
  if (n > max) throw ManifestError(fmt::format("manifest: \"{}\" of {} is out of range", name, where));
  return n;
}

}  // namespace

const ManifestAsset* AssetManifest::FindAsset(std::string_view location) const {
  auto it = assetIndex_.find(std::string(location));
  // The pointer leads into the assets vector, so it is good only until that list changes.
  return it == assetIndex_.end() ? nullptr : &assets[it->second];
}

const ManifestBundle* AssetManifest::FindBundle(std::string_view name) const {
  auto it = bundleIndex_.find(std::string(name));
  return it == bundleIndex_.end() ? nullptr : &bundles[it->second];
}

void AssetManifest::BuildIndex() {
  // Emptied first so that the call can be repeated after the lists change. When a check below
  // throws, the indexes stay partly filled.
  assetIndex_.clear();
  bundleIndex_.clear();
  // Bundles go first because the asset loop looks each asset's bundle up in this index. emplace
  // reports false for a name already there, which is how duplicates are found.
  for (size_t i = 0; i < bundles.size(); ++i) {
    if (!bundleIndex_.emplace(bundles[i].name, i).second)
      throw ManifestError(fmt::format("manifest: bundle '{}' is listed twice", bundles[i].name));
  }
  for (size_t i = 0; i < assets.size(); ++i) {
    if (!assetIndex_.emplace(assets[i].location, i).second)
      throw ManifestError(fmt::format("manifest: location '{}' is listed twice", assets[i].location));
    if (!bundleIndex_.count(assets[i].bundle))
      throw ManifestError(
          fmt::format("manifest: location '{}' names the unknown bundle '{}'", assets[i].location, assets[i].bundle));
  }
}

std::string AssetManifest::ToJson() const {
  using ojson = nlohmann::ordered_json;
  // The ordered type writes members in the order they are set below; plain json would sort them by
  // name.
  ojson bundlesJson = ojson::array();
  for (const ManifestBundle& b : bundles) {
    ojson o = ojson::object();
    o["name"] = b.name;
    o["file"] = b.file;
    o["size"] = b.size;
    o["crc"] = b.crc;
    bundlesJson.push_back(std::move(o));
  }
  ojson assetsJson = ojson::array();
  for (const ManifestAsset& a : assets) {
    ojson o = ojson::object();
    o["location"] = a.location;
    o["bundle"] = a.bundle;
    o["kind"] = std::string(AssetKindName(a.kind));
    o["size"] = a.size;
    o["crc"] = a.crc;
    assetsJson.push_back(std::move(o));
  }
  // One entry per line: readable, and a change to one asset shows as one changed line.
  std::string out = "{\n";
  out += "  \"format\": " + std::to_string(kFormat) + ",\n";
  // dump adds the quotes and escapes the text, so a quote or backslash in the name still gives
  // valid JSON.
  out += "  \"package\": " + json(package).dump() + ",\n";
  out += "  \"version\": " + json(version).dump() + ",\n";
  out += "  \"bundles\": [";
  // The separator goes before each entry, with a comma from the second on, so no comma trails the
  // last one. An empty list closes on the same line, as "bundles": [].
  for (size_t i = 0; i < bundlesJson.size(); ++i) out += (i ? ",\n    " : "\n    ") + bundlesJson[i].dump();
  out += bundlesJson.empty() ? "],\n" : "\n  ],\n";
  out += "  \"assets\": [";
  for (size_t i = 0; i < assetsJson.size(); ++i) out += (i ? ",\n    " : "\n    ") + assetsJson[i].dump();
  out += assetsJson.empty() ? "]\n" : "\n  ]\n";
  out += "}\n";
  return out;
}

AssetManifest AssetManifest::Parse(std::string_view text) {
  json root;
  try {
    root = ParseJsonText(text);
  } catch (const json::exception& e) {
    throw ManifestError(fmt::format("manifest is not JSON: {}", e.what()));
  } catch (const JsonDepthError& e) {
    // The depth error is caught apart from the library's own exceptions so that callers see a
    // ManifestError either way.
    throw ManifestError(fmt::format("manifest is not JSON: {}", e.what()));
  }
  if (!root.is_object()) throw ManifestError("manifest is not a JSON object");
  // Checked before the other members, so a manifest of another format is reported as that and not
  // as one lacking some member.
  uint64_t format = Unsigned(root, "format", "the manifest", std::numeric_limits<uint32_t>::max());
  if (format != static_cast<uint64_t>(kFormat))
    throw ManifestError(fmt::format("manifest format {} is not the supported format {}", format, kFormat));

  AssetManifest m;
  m.package = Text(root, "package", "the manifest");
  m.version = Text(root, "version", "the manifest");
  const json& bundlesJson = Member(root, "bundles", "the manifest");
  const json& assetsJson = Member(root, "assets", "the manifest");
  if (!bundlesJson.is_array() || !assetsJson.is_array())
    throw ManifestError("manifest: \"bundles\" and \"assets\" must be arrays");
  for (const json& b : bundlesJson) {
    if (!b.is_object()) throw ManifestError("manifest: a bundle entry is not an object");
    ManifestBundle mb;
    mb.name = Text(b, "name", "a bundle");
    if (!IsValidBundleName(mb.name)) throw ManifestError(fmt::format("manifest: '{}' is not a bundle name", mb.name));
    mb.file = Text(b, "file", "a bundle");
    // The file must be a single path component: "a.b" passes, while "a/b", "a\b", ".." and an
    // empty name throw.
    if (mb.file.empty() || mb.file.find('/') != std::string::npos || mb.file.find('\\') != std::string::npos ||
        mb.file == "." || mb.file == "..")
      throw ManifestError(fmt::format("manifest: bundle file '{}' is not a plain file name", mb.file));
    mb.size = Unsigned(b, "size", "a bundle", std::numeric_limits<uint64_t>::max());
    mb.crc = static_cast<uint32_t>(Unsigned(b, "crc", "a bundle", std::numeric_limits<uint32_t>::max()));
    m.bundles.push_back(std::move(mb));
  }
  for (const json& a : assetsJson) {
    if (!a.is_object()) throw ManifestError("manifest: an asset entry is not an object");
    ManifestAsset ma;
    ma.location = Text(a, "location", "an asset");
    ma.bundle = Text(a, "bundle", "an asset");
    std::string kind = Text(a, "kind", "an asset");
    auto k = AssetKindFromName(kind);
    // Kind names must match exactly, so "Text" is refused where "text" is taken.
    if (!k) throw ManifestError(fmt::format("manifest: asset '{}' has the unknown kind '{}'", ma.location, kind));
    ma.kind = *k;
    ma.size = static_cast<uint32_t>(Unsigned(a, "size", "an asset", std::numeric_limits<uint32_t>::max()));
    ma.crc = static_cast<uint32_t>(Unsigned(a, "crc", "an asset", std::numeric_limits<uint32_t>::max()));
    m.assets.push_back(std::move(ma));
  }
  // Runs last because it needs both lists complete. If it throws, m is dropped, so a caller never
  // receives a manifest with duplicate names or an asset of an unlisted bundle.
  m.BuildIndex();
  return m;
}

}  // namespace engine
