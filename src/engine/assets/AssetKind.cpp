/*
 * Maps asset kinds to names and file extensions, and file names back to kinds. The reverse lookups
 * walk kAssetKindsInLookupOrder and compare with the forward tables, so a new kind has to be added
 * to that array as well as to the switches.
 */
#include "engine/assets/AssetKind.h"

#include <initializer_list>

namespace engine {
namespace {

// AssetExtensions hands out references to these lists, so they must live as long as the program.
const std::initializer_list<std::string_view> kTextExt = {".json", ".txt", ".csv"};
const std::initializer_list<std::string_view> kTemplateExt = {".template.json"};
const std::initializer_list<std::string_view> kAudioExt = {".wav", ".ogg", ".mp3"};
const std::initializer_list<std::string_view> kImageExt = {".png", ".jpg"};

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::string_view AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Text: return "text";
    case AssetKind::Template: return "template";
    case AssetKind::Audio: return "audio";
    case AssetKind::Image: return "image";
  }
  // Reached only by a value outside the enum; AssetKindFromName does not map this word back.
  return "unknown";
}

std::optional<AssetKind> AssetKindFromName(std::string_view name) {
  for (AssetKind k : kAssetKindsInLookupOrder) {
    if (AssetKindName(k) == name) return k;
  }
  return std::nullopt;
}

const std::initializer_list<std::string_view>& AssetExtensions(AssetKind kind) {
  switch (kind) {
    case AssetKind::Text: return kTextExt;
    case AssetKind::Template: return kTemplateExt;
    case AssetKind::Audio: return kAudioExt;
    case AssetKind::Image: return kImageExt;
  }
  return kTextExt;
}

std::optional<AssetKind> AssetKindOfFile(std::string_view fileName) {
  // A name with nothing before its extension (".json") is not an asset.
  if (AssetStem(fileName).empty()) return std::nullopt;
  // The first match wins: "a.template.json" matches ".template.json" before ".json" is tried,
  // while "a.json" falls through to Text.
  for (AssetKind k : kAssetKindsInLookupOrder) {
    for (std::string_view ext : AssetExtensions(k)) {
      if (EndsWith(fileName, ext)) return k;
    }
  }
  return std::nullopt;
}

std::string_view AssetStem(std::string_view fileName) {
  // The cut is at the first dot, not the last: "a.b.png" gives "a", and ".json" gives an empty
  // stem.
  size_t dot = fileName.find('.');
  return dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
}

}  // namespace engine
