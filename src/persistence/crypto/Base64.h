#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace persistence::crypto {

/// Base64 with the standard alphabet and "=" padding.
class Base64 {
 public:
  Base64() = delete;

  static std::string Encode(std::string_view bytes);
  /// Strict decoding: the length is a multiple of 4, only alphabet characters, padding only at
  /// the end (at most two "="), and the unused low bits of the last character are zero. Anything
  /// else, white space included, gives nullopt.
  static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace persistence::crypto
