/*
 * Forwards loads to the engine's loaders and adds the folder prefix for configuration text and
 * sounds. Only audio clips are cached here, and the map's shared pointers keep each found clip
 * alive.
 */
#include "framework/util/ResourceUtil.h"

#include <unordered_map>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace framework {
namespace {
// Clips by name, kept for the life of the process; entries are never removed.
std::unordered_map<std::string, std::shared_ptr<const engine::AudioClipAsset>>& audioClipDic() {
  // The map is allocated and never deleted, so no clip is destroyed by static destruction at
  // process exit.
  static auto* clips = new std::unordered_map<std::string, std::shared_ptr<const engine::AudioClipAsset>>();
  return *clips;
}
}  // namespace

std::shared_ptr<const engine::ImageAsset> ResourceUtil::LoadSprite(std::string_view path) {
  return engine::Resources::LoadImage(path);
}

std::shared_ptr<const engine::TemplateAsset> ResourceUtil::LoadPrefab(std::string_view path) {
  return engine::Resources::LoadTemplate(path);
}

std::shared_ptr<engine::Material> ResourceUtil::LoadMaterial(std::string_view path) {
  return engine::Material::Load(path);
}

std::string ResourceUtil::GetConfig(std::string_view configName) {
  auto text = engine::Resources::LoadText("Config/" + std::string(configName));
  // Callers cannot tell a missing file from an empty one.
  return text ? text->text() : std::string();
}

std::shared_ptr<const engine::AudioClipAsset> ResourceUtil::GetAudioClip(std::string_view clipName) {
  auto& clips = audioClipDic();
  std::string name(clipName);
  if (auto it = clips.find(name); it != clips.end()) return it->second;
  auto clip = engine::Resources::LoadAudioClip("Sound/" + name);
  // Returning before the insert means the next request for this name tries the load, and may log,
  // again.
  if (!clip) {
    engine::Log::Error("{} this audio clip doesn't exit", name);
    return nullptr;
  }
  clips.emplace(std::move(name), clip);
  return clip;
}

}  // namespace framework
