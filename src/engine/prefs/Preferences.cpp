#include "engine/prefs/Preferences.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/PreferencesFile.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

std::string FilePathIn(const std::string& folder) {
  if (folder.empty()) return {};
  std::string path = folder;
  if (path.back() != '/') path.push_back('/');
  path += Preferences::kFileName;
  return path;
}

}  // namespace

Preferences::Preferences(std::string filePath) : filePath_(std::move(filePath)) {}

Preferences& Preferences::Shared() {
  static std::unique_ptr<Preferences> shared;
  static std::string folder;
  const std::string& current = Application::persistentDataPath();
  if (!shared || folder != current) {
    folder = current;
    shared = std::make_unique<Preferences>(FilePathIn(folder));
    shared->Load();
  }
  return *shared;
}

bool Preferences::Load() {
  entries_.clear();
  if (filePath_.empty()) return true;
  std::optional<std::string> bytes;
  try {
    bytes = AtomicFile::Read(filePath_);
  } catch (const FileError& e) {
    Log::Error("Preferences: {}", e.what());
    return false;
  }
  if (!bytes) return true;
  std::string error;
  auto decoded = PreferencesFile::Decode(*bytes, &error);
  if (!decoded) {
    Log::Error("Preferences: '{}' is damaged ({}); starting with no entries", filePath_, error);
    return false;
  }
  entries_ = std::move(*decoded);
  return true;
}

bool Preferences::Save() {
  if (filePath_.empty()) {
    Log::Error("Preferences: no persistent data folder is set; the entries stay in memory");
    return false;
  }
  try {
    AtomicFile::Write(filePath_, PreferencesFile::Encode(entries_));
    return true;
  } catch (const FileError& e) {
    Log::Error("Preferences: {}", e.what());
    return false;
  }
}

std::string Preferences::GetString(std::string_view name, std::string_view fallback) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? std::string(fallback) : it->second;
}

void Preferences::SetString(std::string_view name, std::string text) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    entries_.emplace(std::string(name), std::move(text));
  } else {
    it->second = std::move(text);
  }
}

}  // namespace engine
