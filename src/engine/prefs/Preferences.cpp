#include "engine/prefs/Preferences.h"

#include <charconv>
#include <memory>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

constexpr std::string_view kHeader = "orefield-prefs 1\n";

// Reads one decimal length ended by `end`; advances `pos`. The length must fit in what is left.
bool ReadLength(std::string_view bytes, size_t& pos, char end, size_t& out) {
  size_t stop = bytes.find(end, pos);
  if (stop == std::string_view::npos || stop == pos || stop - pos > 19) return false;
  auto [ptr, ec] = std::from_chars(bytes.data() + pos, bytes.data() + stop, out);
  if (ec != std::errc() || ptr != bytes.data() + stop) return false;
  pos = stop + 1;
  return out <= bytes.size() - pos;
}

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
  auto decoded = Decode(*bytes, &error);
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
    AtomicFile::Write(filePath_, Encode(entries_));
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

std::string Preferences::Encode(const Entries& entries) {
  size_t total = kHeader.size();
  for (const auto& [name, text] : entries) total += name.size() + text.size() + 44;
  std::string out;
  out.reserve(total);
  out += kHeader;
  out += std::to_string(entries.size());
  out.push_back('\n');
  for (const auto& [name, text] : entries) {
    out += std::to_string(name.size());
    out.push_back(' ');
    out += std::to_string(text.size());
    out.push_back('\n');
    out += name;
    out += text;
    out.push_back('\n');
  }
  return out;
}

std::optional<Preferences::Entries> Preferences::Decode(std::string_view bytes, std::string* error) {
  auto fail = [&](std::string why, size_t at) -> std::optional<Entries> {
    if (error) *error = std::move(why) + " at byte " + std::to_string(at);
    return std::nullopt;
  };
  if (bytes.substr(0, kHeader.size()) != kHeader) return fail("no preferences header", 0);
  Entries entries;
  size_t pos = kHeader.size();
  size_t count = 0;
  // Every entry takes at least 5 bytes ("0 0\n" and its line break), which bounds the count.
  if (!ReadLength(bytes, pos, '\n', count) || count > (bytes.size() - pos) / 5)
    return fail("bad entry count", kHeader.size());
  for (size_t i = 0; i < count; ++i) {
    const size_t start = pos;
    size_t nameLength = 0;
    size_t textLength = 0;
    if (!ReadLength(bytes, pos, ' ', nameLength) || !ReadLength(bytes, pos, '\n', textLength))
      return fail("bad entry lengths", start);
    if (nameLength + textLength + 1 > bytes.size() - pos) return fail("entry cut short", start);
    std::string name(bytes.substr(pos, nameLength));
    std::string text(bytes.substr(pos + nameLength, textLength));
    pos += nameLength + textLength;
    if (bytes[pos] != '\n') return fail("entry not ended by a line break", pos);
    ++pos;
    if (!entries.emplace(std::move(name), std::move(text)).second) return fail("entry name repeated", start);
  }
  if (pos != bytes.size()) return fail("bytes after the last entry", pos);
  return entries;
}

}  // namespace engine
