#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The file format of the preference container.
///
/// The line "orefield-prefs 1", a line with the number of entries, then per entry, in name order,
/// "<name bytes> <text bytes>\n<name><text>\n" with the lengths in decimal. The lengths make any
/// bytes safe in names and texts; the count makes a file cut short detectable.
class PreferencesFile {
 public:
  using Entries = std::map<std::string, std::string, std::less<>>;

  PreferencesFile() = delete;

  /// The file bytes of a set of entries.
  static std::string Encode(const Entries& entries);
  /// Entries from file bytes; nullopt (with the reason in `error`) when the bytes are not a
  /// complete, well-formed file. Then `salvaged`, when given, receives the entries that were read
  /// whole before the damage.
  static std::optional<Entries> Decode(std::string_view bytes, std::string* error = nullptr,
                                       Entries* salvaged = nullptr);
};

}  // namespace engine
