/*
 * Prints a save folder as text in two parts: the preference file, decrypted entry by entry, then
 * the list files, decoded record by record. AllSaveKeys() drives both parts, because entries are
 * stored under the MD5 of their key and a hash cannot be turned back into a name, so each table
 * name is hashed and looked up instead. File errors and decoding errors become lines of the
 * report, and the inspection goes on with the next part or file.
 */
#include "persistence/SaveInspector.h"

#include <map>
#include <optional>

#include "BuildSettings.h"
#include "engine/core/FileRead.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/PreferencesFile.h"
#include "framework/json/Json.h"
#include "persistence/CustomPrefes.h"
#include "persistence/ListFile.h"
#include "persistence/SaveKeys.h"
#include "persistence/crypto/AESUtils.h"
#include "persistence/crypto/MD5Utils.h"

namespace persistence {
namespace {

const char* KindName(SaveKind kind) {
  switch (kind) {
    case SaveKind::Int: return "int";
    case SaveKind::Long: return "long";
    case SaveKind::Bool: return "bool";
    case SaveKind::Text: return "text";
    case SaveKind::Json: return "json";
    case SaveKind::OreInfoFile: return "OreInfo list";
    case SaveKind::OreItemInfoFile: return "OreItemInfo list";
    case SaveKind::TriggerOreFile: return "TriggerOre list";
  }
  return "?";
}

// Decides which part of the report a key belongs to. A new list-file kind must be added here and
// to the switch that picks the record type for PrintList.
bool IsFile(SaveKind kind) {
  return kind == SaveKind::OreInfoFile || kind == SaveKind::OreItemInfoFile || kind == SaveKind::TriggerOreFile;
}

std::string Decrypt(const std::string& entry) {
  return crypto::AESUtils::AESDecryptToStr(entry, orefield::build::kSaveKey, orefield::build::kSaveIV);
}

// A value as it reads: flags as the game reads them, texts quoted.
std::string Shown(SaveKind kind, const std::string& text) {
  switch (kind) {
    case SaveKind::Bool: {
      auto flag = ParseValueText<bool>(text);
      // The stored text stays visible beside the parsed flag: "1" is shown as true ("1").
      return flag ? (*flag ? "true" : "false") + std::string(" (\"") + text + "\")" : "unreadable \"" + text + "\"";
    }
    case SaveKind::Int: return ParseValueText<int32_t>(text) ? text : "unreadable \"" + text + "\"";
    case SaveKind::Long: return ParseValueText<int64_t>(text) ? text : "unreadable \"" + text + "\"";
    case SaveKind::Text: return "\"" + text + "\"";
    // JSON text is printed as stored; the caller skips file kinds before it gets here.
    default: return text;
  }
}

template <typename T>
void PrintList(const std::string& path, std::ostream& out) {
  std::optional<std::string> bytes;
  try {
    bytes = engine::AtomicFile::Read(path);
  } catch (const engine::FileError& e) {
    out << "    cannot be read: " << e.what() << "\n";
    return;
  }
  if (!bytes) {
    out << "    no file\n";
    return;
  }
  try {
    // Decoding finishes before anything is printed, so a file that fails gives just the "not
    // readable" line and no partial list. Null slots are counted but not kept in items, so the
    // printed index is not the slot number: with slot 0 null and slots 1 and 2 filled, the records
    // appear as [0] and [1].
    auto content = DecodeListFile<T>(*bytes);
    out << "    " << content.items.size() << " records (" << bytes->size() << " bytes)";
    if (content.nullItems) out << ", " << content.nullItems << " null slots";
    out << "\n";
    for (size_t i = 0; i < content.items.size(); ++i)
      out << "    [" << i << "] " << framework::Json::Write(content.items[i]) << "\n";
  } catch (const nrbf::NrbfError& e) {
    out << "    not readable (" << bytes->size() << " bytes): " << e.what() << "\n";
  }
}

}  // namespace

bool InspectSaveFolder(const std::string& folder, std::ostream& out) {
  bool anything = false;
  const std::string prefsPath = folder + "/" + std::string(engine::Preferences::kFileName);
  out << "Save folder " << folder << "\n";

  // Stays unset when the preference file is missing, unreadable or damaged; the entry listing is
  // then skipped and the list files are still inspected.
  std::optional<engine::Preferences::Entries> entries;
  try {
    auto bytes = engine::AtomicFile::Read(prefsPath);
    if (!bytes) {
      out << "Preferences: no file " << engine::Preferences::kFileName << "\n";
    } else {
      // Set before decoding, so a damaged preference file still counts as a save.
      anything = true;
      std::string error;
      entries = engine::PreferencesFile::Decode(*bytes, &error);
      if (!entries) out << "Preferences: " << engine::Preferences::kFileName << " is damaged: " << error << "\n";
    }
  } catch (const engine::FileError& e) {
    out << "Preferences: " << e.what() << "\n";
  }

  if (entries) {
    out << "Preferences: " << entries->size() << " entries\n";
    std::map<std::string, const SaveKey*> known;
    // The pointers stay valid because AllSaveKeys() returns a reference to one static vector.
    for (const auto& key : AllSaveKeys()) known[crypto::MD5Utils::Md5Encript(key.name)] = &key;
    // Known keys first, in the order of the key table.
    for (const auto& key : AllSaveKeys()) {
      if (IsFile(key.kind)) continue;
      auto it = entries->find(crypto::MD5Utils::Md5Encript(key.name));
      if (it == entries->end()) continue;
      std::string text = Decrypt(it->second);
      out << "  " << key.name << " (" << KindName(key.kind) << ") = ";
      // An empty result from a non-empty entry is taken as a failed decryption, and the raw entry
      // is shown instead.
      if (text.empty() && !it->second.empty()) {
        out << "cannot be decrypted; entry text \"" << it->second << "\"\n";
      } else {
        out << Shown(key.kind, text) << "\n";
      }
    }
    for (const auto& [name, entry] : *entries) {
      auto k = known.find(name);
      // Skips what the first pass has printed. An entry under the hash of a list-file key was
      // passed over there, so it is listed here with the unknown names.
      if (k != known.end() && !IsFile(k->second->kind)) continue;
      std::string text = Decrypt(entry);
      out << "  " << name << " (a key the game does not save) = ";
      if (text.empty() && !entry.empty()) {
        out << "cannot be decrypted; entry text \"" << entry << "\"\n";
      } else {
        out << "\"" << text << "\"\n";
      }
    }
  }

  out << "List files:\n";
  for (const auto& key : AllSaveKeys()) {
    if (!IsFile(key.kind)) continue;
    const std::string path = CustomPrefes::BinaryFilePath(folder, key.name);
    // Any status but Missing counts, so a list file that exists but cannot be read still makes the
    // result true.
    anything = anything || engine::FileRead::Read(path).status != engine::FileReadResult::Status::Missing;
    out << "  " << key.name << " (" << KindName(key.kind) << ", " << crypto::MD5Utils::Md5Encript(key.name)
        << ".bin)\n";
    switch (key.kind) {
      case SaveKind::OreInfoFile: PrintList<OreInfo>(path, out); break;
      case SaveKind::OreItemInfoFile: PrintList<OreItemInfo>(path, out); break;
      // IsFile has let three kinds through, so this default is TriggerOreFile.
      default: PrintList<TriggerOre>(path, out); break;
    }
  }
  return anything;
}

}  // namespace persistence
