/*
 * Turns a set of entries into length-prefixed bytes and back. Encode writes the header, the count
 * and the entries; Decode walks the same layout with one position that ReadLength and the entry
 * loop move forward. The first mismatch stops the walk, and the entries completed by then are
 * handed over for salvage.
 */
#include "engine/prefs/PreferencesFile.h"

#include <charconv>

namespace engine {
namespace {

constexpr std::string_view kHeader = "orefield-prefs 1\n";

// Reads one decimal length ended by `end`; advances `pos`. The length must fit in what is left.
bool ReadLength(std::string_view bytes, size_t& pos, char end, size_t& out) {
  size_t stop = bytes.find(end, pos);
  // Nineteen digits always fit a 64-bit size_t; an empty number is refused.
  if (stop == std::string_view::npos || stop == pos || stop - pos > 19) return false;
  auto [ptr, ec] = std::from_chars(bytes.data() + pos, bytes.data() + stop, out);
  // from_chars stops at the first non-digit without an error, so "12x" is caught only by comparing
  // ptr with stop.
  if (ec != std::errc() || ptr != bytes.data() + stop) return false;
  pos = stop + 1;
  return out <= bytes.size() - pos;
}

}  // namespace

std::string PreferencesFile::Encode(const Entries& entries) {
  size_t total = kHeader.size();
  // The 44 covers an entry's framing: two lengths of up to 20 digits, a space and two line breaks
  // come to 43.
  for (const auto& [name, text] : entries) total += name.size() + text.size() + 44;
  std::string out;
  out.reserve(total);
  out += kHeader;
  out += std::to_string(entries.size());
  out.push_back('\n');
  // An entry "volume" with text "0.8" becomes the line "6 3" followed by the line "volume0.8".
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

std::optional<PreferencesFile::Entries> PreferencesFile::Decode(std::string_view bytes, std::string* error,
                                                                Entries* salvaged) {
  Entries entries;
  // This moves the entries out, so its result has to be returned at once.
  auto fail = [&](std::string why, size_t at) -> std::optional<Entries> {
    if (error) *error = std::move(why) + " at byte " + std::to_string(at);
    if (salvaged) *salvaged = std::move(entries);
    return std::nullopt;
  };
  if (bytes.substr(0, kHeader.size()) != kHeader) return fail("no preferences header", 0);
  size_t pos = kHeader.size();
  size_t count = 0;
  if (!ReadLength(bytes, pos, '\n', count)) return fail("bad entry count", kHeader.size());
  // Every entry takes at least 5 bytes ("0 0\n" and its line break), which bounds the count. A count
  // past that bound still lets the entries that are there be read for salvage.
  const bool countTooLarge = count > (bytes.size() - pos) / 5;
  for (size_t i = 0; i < count; ++i) {
    const size_t start = pos;
    // With 20 bytes left and a count of 10, the bound is 4: the loop reads what is there, then
    // blames the count instead of the missing entry.
    if (countTooLarge && pos == bytes.size()) return fail("bad entry count", kHeader.size());
    size_t nameLength = 0;
    size_t textLength = 0;
    if (!ReadLength(bytes, pos, ' ', nameLength) || !ReadLength(bytes, pos, '\n', textLength))
      return fail("bad entry lengths", start);
    // Each length fits on its own, but their sum plus the line break must fit too. This also keeps
    // the read of bytes[pos] below in range.
    if (nameLength + textLength + 1 > bytes.size() - pos) return fail("entry cut short", start);
    std::string name(bytes.substr(pos, nameLength));
    std::string text(bytes.substr(pos + nameLength, textLength));
    pos += nameLength + textLength;
    if (bytes[pos] != '\n') return fail("entry not ended by a line break", pos);
    ++pos;
    // emplace does not overwrite, so the first entry of a repeated name is the one salvaged.
    if (!entries.emplace(std::move(name), std::move(text)).second) return fail("entry name repeated", start);
  }
  if (pos != bytes.size()) return fail("bytes after the last entry", pos);
  return entries;
}

}  // namespace engine
