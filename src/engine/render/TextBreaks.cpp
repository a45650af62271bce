/*
 * Finds where text may be cut, as byte offsets, by running ICU break iterators directly over
 * UTF-8. An iterator is borrowed from a cache, pointed at the text for one pass and then detached.
 * If ICU gives nothing, grapheme boundaries fall back to code points, while line breaks stay empty
 * and leave the caller to cut elsewhere.
 */
#include "engine/render/TextBreaks.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct IteratorCloser {
  void operator()(UBreakIterator* it) const { ubrk_close(it); }
};
using Iterator = std::unique_ptr<UBreakIterator, IteratorCloser>;

// Break iterators are costly to open, so one per kind and language is kept (main thread only).
UBreakIterator* Cached(UBreakIteratorType type, const std::string& locale) {
  static std::map<std::pair<int, std::string>, Iterator> cache;
  auto key = std::make_pair(static_cast<int>(type), locale);
  if (auto it = cache.find(key); it != cache.end()) return it->second.get();
  UErrorCode err = U_ZERO_ERROR;
  UBreakIterator* it = ubrk_open(type, locale.c_str(), nullptr, 0, &err);
  if (U_FAILURE(err)) {
    Log::Error("Cannot open ICU's break rules for '{}' ({})", locale, u_errorName(err));
    it = nullptr;
  }
  // A failed open is cached as null too, so its error is logged once for that kind and language.
  return cache.emplace(key, Iterator(it)).first->second.get();
}

// Every boundary the iterator finds over the text, byte offsets.
std::vector<size_t> Boundaries(UBreakIterator* it, std::string_view utf8) {
  std::vector<size_t> out;
  if (!it) return out;
  UErrorCode err = U_ZERO_ERROR;
  UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &err);
  ubrk_setUText(it, text, &err);
  if (U_SUCCESS(err)) {
    for (int32_t b = ubrk_first(it); b != UBRK_DONE; b = ubrk_next(it)) out.push_back(static_cast<size_t>(b));
  }
  // The iterator must not keep pointing at the text once it is gone.
  UErrorCode reset = U_ZERO_ERROR;
  UText* empty = utext_openUTF8(nullptr, "", 0, &reset);
  ubrk_setUText(it, empty, &reset);
  // Closed only after the iterator has been moved to the empty text.
  utext_close(text);
  utext_close(empty);
  return out;
}

}  // namespace

// `at` must be inside the text, as the first byte is read unchecked.
char32_t DecodeUtf8(std::string_view s, size_t& at) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(at);
  // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so three bytes. A stray
  // continuation byte gives 0, and a sequence cut off by the end of the text is malformed as well.
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || at + static_cast<size_t>(len) > s.size()) {
    ++at;
    return 0xFFFD;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int i = 1; i < len; ++i) {
    unsigned char cc = b(at + static_cast<size_t>(i));
    if ((cc >> 6) != 0x2) {
      // Moves past the lead byte alone, since the byte that broke the sequence may start a valid
      // character.
      ++at;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (cc & 0x3F);
  }
  at += static_cast<size_t>(len);
  return cp;
}

std::vector<size_t> GraphemeBoundaries(std::string_view utf8) {
  std::vector<size_t> out = Boundaries(Cached(UBRK_CHARACTER, ""), utf8);
  if (out.empty()) {
    // Without ICU's data every code point is its own cluster.
    for (size_t at = 0; at < utf8.size(); DecodeUtf8(utf8, at)) out.push_back(at);
    out.push_back(utf8.size());
  }
  return out;
}

std::vector<size_t> LineBreaks(std::string_view utf8, std::string_view language) {
  std::vector<size_t> out = Boundaries(Cached(UBRK_LINE, std::string(language)), utf8);
  // ICU reports the start of the text as a boundary, but a break there would make an empty line.
  if (!out.empty() && out.front() == 0) out.erase(out.begin());
  return out;
}

}  // namespace engine
