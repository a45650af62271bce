#pragma once

#include <ostream>
#include <string>

namespace persistence {

/// Writes a save folder in plain text for people debugging a save: every preference entry,
/// decrypted under the name of its game key where the key is one the game saves, and every list
/// file of the game decoded record by record. Entries and files that cannot be read are named
/// with the reason. Returns false when the folder holds no save at all.
bool InspectSaveFolder(const std::string& folder, std::ostream& out);

}  // namespace persistence
