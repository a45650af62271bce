#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/assets/Asset.h"

namespace engine {

/// Synchronous loads of the game's built-in files from the Resources folder
/// (AssetPaths::ResourcesFolder()), by path without extension: "Config/LanguageConfig" is
/// "Config/LanguageConfig.json", "Loading/LoadingView" is "Loading/LoadingView.template.json".
///
/// A path must stay inside the folder: absolute paths and ".." are not found. Loaded files are kept
/// and handed out again (never released). Main thread only.
class Resources {
 public:
  /// The first file of the path in the kind order Template, Text, Audio, Image.
  static AssetHandle Load(std::string_view path);
  /// Only files of that kind: a path whose file is of another kind is not found.
  static AssetHandle Load(std::string_view path, AssetKind kind);

  /// Typed shortcuts: the asset, or null when there is none of that kind.
  static std::shared_ptr<const TextAsset> LoadText(std::string_view path);
  static std::shared_ptr<const TemplateAsset> LoadTemplate(std::string_view path);
  static std::shared_ptr<const AudioClipAsset> LoadAudioClip(std::string_view path);
  static std::shared_ptr<const ImageAsset> LoadImage(std::string_view path);

  /// Read from another folder from now on (tests); an empty path restores the default. Forgets the
  /// files loaded so far.
  static void SetFolder(std::filesystem::path folder);
  static std::filesystem::path folder();
};

}  // namespace engine
