#pragma once

#include <string>
#include <string_view>

namespace persistence::crypto {

/// Names of store entries and list files.
class MD5Utils {
 public:
  MD5Utils() = delete;

  /// The MD5 digest of the UTF-8 bytes of `plainText` as 32 lowercase hexadecimal characters.
  static std::string Md5Encript(std::string_view plainText);
};

}  // namespace persistence::crypto
