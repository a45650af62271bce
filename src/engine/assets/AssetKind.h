#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// What an asset file holds; decided by its file name when the package is built.
enum class AssetKind : uint8_t {
  Text = 1,      // ".json", ".txt", ".csv": UTF-8 text
  Template = 2,  // ".template.json": an object tree for Template::Parse
  Audio = 3,     // ".wav", ".ogg", ".mp3": encoded audio bytes
  Image = 4,     // ".png", ".jpg": encoded image bytes
};

/// "text", "template", "audio", "image".
std::string_view AssetKindName(AssetKind kind);
/// The kind of a name written by AssetKindName, or none.
std::optional<AssetKind> AssetKindFromName(std::string_view name);

/// The kind of a file by its name ("GameMain.template.json" is a template), or none for a name the
/// asset layer does not ship. Case matters: extensions are lower case.
std::optional<AssetKind> AssetKindOfFile(std::string_view fileName);

/// The file name without its extensions: "GameMain.template.json" gives "GameMain".
std::string_view AssetStem(std::string_view fileName);

/// The extensions that a Resources path may carry for a kind, in the order they are tried.
/// Template comes before Text because ".template.json" also ends in ".json".
const std::initializer_list<std::string_view>& AssetExtensions(AssetKind kind);

/// Every kind in the order Resources lookups try them.
inline constexpr AssetKind kAssetKindsInLookupOrder[] = {AssetKind::Template, AssetKind::Text, AssetKind::Audio,
                                                         AssetKind::Image};

}  // namespace engine
