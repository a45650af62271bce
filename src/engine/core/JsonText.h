#pragma once

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace engine {

/// A JSON text nested deeper than the reader allows.
class JsonDepthError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// How deep arrays and objects may nest in any JSON text the game reads (tables, saves, templates,
/// the package manifest, host messages). Far above what any of them needs; it keeps a hostile
/// file from exhausting the stack of whatever walks the parsed value.
inline constexpr int kMaxJsonDepth = 128;

/// Parse a complete JSON text into `Json` (nlohmann::json or nlohmann::ordered_json). Throws
/// Json::parse_error on malformed text and JsonDepthError when arrays and objects nest deeper
/// than `maxDepth`.
template <typename Json = nlohmann::json>
Json ParseJsonText(std::string_view text, int maxDepth = kMaxJsonDepth) {
  // The callback sees the depth of a container as it opens, before anything under it is read.
  typename Json::parser_callback_t limit = [maxDepth](int depth, typename Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= maxDepth) {
      throw JsonDepthError(fmt::format("arrays and objects nest deeper than {} levels", maxDepth));
    }
    return true;
  };
  return Json::parse(text.begin(), text.end(), limit);
}

}  // namespace engine
