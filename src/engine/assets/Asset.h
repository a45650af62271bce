#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetKind.h"
#include "engine/template/Template.h"

namespace engine {

/// A loaded asset. Assets are immutable and shared; the package that loaded one keeps it for its
/// whole life, so nothing is ever released.
class Asset {
 public:
  virtual ~Asset() = default;
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;

  AssetKind kind() const { return kind_; }
  /// The location (package assets) or the path (Resources) it was loaded from.
  const std::string& location() const { return location_; }

  /// Decode a payload of a kind. Templates are parsed here, so a template that does not parse is a
  /// failed load (throws TemplateError); other kinds cannot fail.
  static std::shared_ptr<const Asset> Decode(AssetKind kind, std::string location, std::span<const uint8_t> payload);

 protected:
  Asset(AssetKind kind, std::string location) : kind_(kind), location_(std::move(location)) {}

 private:
  AssetKind kind_;
  std::string location_;
};

/// A text asset: the file's UTF-8 text.
class TextAsset final : public Asset {
 public:
  TextAsset(std::string location, std::string text)
      : Asset(AssetKind::Text, std::move(location)), text_(std::move(text)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

/// A scene object template, parsed when it was loaded.
class TemplateAsset final : public Asset {
 public:
  TemplateAsset(std::string location, Template tmpl)
      : Asset(AssetKind::Template, std::move(location)), template_(std::move(tmpl)) {}
  const Template& value() const { return template_; }

 private:
  Template template_;
};

/// Encoded bytes for a decoder elsewhere (audio clips, images), exactly as the file held them;
/// decoders tell the format from the bytes.
class BinaryAsset : public Asset {
 public:
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 protected:
  BinaryAsset(AssetKind kind, std::string location, std::vector<uint8_t> bytes)
      : Asset(kind, std::move(location)), bytes_(std::move(bytes)) {}

 private:
  std::vector<uint8_t> bytes_;
};

/// An audio clip's encoded bytes (WAV, Ogg Vorbis or MP3).
class AudioClipAsset final : public BinaryAsset {
 public:
  AudioClipAsset(std::string location, std::vector<uint8_t> bytes)
      : BinaryAsset(AssetKind::Audio, std::move(location), std::move(bytes)) {}
};

/// An image's encoded bytes (PNG or JPEG): sprites and icons.
class ImageAsset final : public BinaryAsset {
 public:
  ImageAsset(std::string location, std::vector<uint8_t> bytes)
      : BinaryAsset(AssetKind::Image, std::move(location), std::move(bytes)) {}
};

/// How a load ended.
enum class AssetStatus : uint8_t {
  Loaded,    // the asset is there
  NotFound,  // nothing at that location: an ordinary answer, not an error
  Failed,    // something is there but could not be read (missing or damaged bundle, bad template ...)
};

/// The answer of a load: the asset, or why there is none.
class AssetHandle {
 public:
  AssetHandle() = default;
  static AssetHandle Loaded(std::shared_ptr<const Asset> asset);
  static AssetHandle NotFound(std::string location);
  static AssetHandle Failed(std::string location, std::string error);

  AssetStatus status() const { return status_; }
  bool isLoaded() const { return status_ == AssetStatus::Loaded; }
  bool isNotFound() const { return status_ == AssetStatus::NotFound; }
  bool isFailed() const { return status_ == AssetStatus::Failed; }
  /// The location asked for.
  const std::string& location() const { return location_; }
  /// Why a load failed or found nothing; empty when loaded.
  const std::string& error() const { return error_; }

  /// The asset, or null.
  const std::shared_ptr<const Asset>& asset() const { return asset_; }
  /// The asset as a kind, or null when there is none or it is another kind.
  template <typename T>
  const T* As() const {
    return dynamic_cast<const T*>(asset_.get());
  }
  /// The same as a shared pointer, for callers that keep the asset.
  template <typename T>
  std::shared_ptr<const T> Share() const {
    return std::dynamic_pointer_cast<const T>(asset_);
  }

 private:
  AssetStatus status_ = AssetStatus::NotFound;
  std::string location_;
  std::string error_;
  std::shared_ptr<const Asset> asset_;
};

}  // namespace engine
