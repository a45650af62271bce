#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/render/Material.h"

namespace framework {

/// Synchronous loads from the engine's Resources folder, with a cache of audio clips by name.
/// Main thread only.
class ResourceUtil {
 public:
  ResourceUtil() = delete;

  /// The image at `path`, or null.
  static std::shared_ptr<const engine::ImageAsset> LoadSprite(std::string_view path);
  /// The scene template at `path`, or null.
  static std::shared_ptr<const engine::TemplateAsset> LoadPrefab(std::string_view path);
  /// The material asset at `path` ("Materials/Copper"), or null.
  static std::shared_ptr<engine::Material> LoadMaterial(std::string_view path);
  /// The text of "Config/" + configName, or "" when there is none.
  static std::string GetConfig(std::string_view configName);
  /// The cached clip of that name; on a miss the clip at "Sound/" + clipName, cached when found.
  /// A missing clip logs "<clipName> this audio clip doesn't exit", is not cached and gives null.
  static std::shared_ptr<const engine::AudioClipAsset> GetAudioClip(std::string_view clipName);
};

}  // namespace framework
