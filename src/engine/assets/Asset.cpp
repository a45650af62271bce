/*
 * Turns payload bytes into typed, shared asset objects and builds the handles that report how a
 * load ended. Decode picks the class by kind; text, audio and image bytes are copied, so those
 * assets do not depend on the payload afterwards. The handle factories fill the fields that fit
 * their outcome.
 */
#include "engine/assets/Asset.h"

namespace engine {

std::shared_ptr<const Asset> Asset::Decode(AssetKind kind, std::string location, std::span<const uint8_t> payload) {
  switch (kind) {
    case AssetKind::Text:
      return std::make_shared<TextAsset>(std::move(location),
                                         std::string(reinterpret_cast<const char*>(payload.data()), payload.size()));
    case AssetKind::Template: {
      std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
      // Parse reads location, so it has to finish before the next statement moves that string into
      // the asset.
      Template t = Template::Parse(text, location);
      return std::make_shared<TemplateAsset>(std::move(location), std::move(t));
    }
    case AssetKind::Audio:
      return std::make_shared<AudioClipAsset>(std::move(location),
                                              std::vector<uint8_t>(payload.begin(), payload.end()));
    case AssetKind::Image:
      return std::make_shared<ImageAsset>(std::move(location), std::vector<uint8_t>(payload.begin(), payload.end()));
  }
  return nullptr;
}

AssetHandle AssetHandle::Loaded(std::shared_ptr<const Asset> asset) {
  AssetHandle h;
  h.status_ = AssetStatus::Loaded;
  // Read through the pointer before the next line moves it away; a null asset gives an empty
  // location.
  h.location_ = asset ? asset->location() : std::string();
  h.asset_ = std::move(asset);
  return h;
}

AssetHandle AssetHandle::NotFound(std::string location) {
  AssetHandle h;
  h.status_ = AssetStatus::NotFound;
  h.error_ = "no asset at '" + location + "'";
  h.location_ = std::move(location);
  return h;
}

AssetHandle AssetHandle::Failed(std::string location, std::string error) {
  AssetHandle h;
  h.status_ = AssetStatus::Failed;
  h.location_ = std::move(location);
  h.error_ = std::move(error);
  return h;
}

}  // namespace engine
