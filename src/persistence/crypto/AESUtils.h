#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace persistence::crypto {

/// AES in CBC mode over texts. The key length picks the variant (16, 24 or 32 bytes: AES-128, -192,
/// -256); the IV is one 16-byte block. The overloads with byte vectors take key and IV as they are.
class AESUtils {
 public:
  AESUtils() = delete;

  /// Encrypt the UTF-8 bytes of `plainText` (PKCS7 padding) and return the Base64 text. The key is
  /// the UTF-8 bytes of `keyStr`, the IV the Base64 decoding of `IVStr`. A key or IV of a wrong
  /// length throws std::invalid_argument.
  static std::string AESEncrtyptToStr(std::string_view plainText, std::string_view keyStr, std::string_view IVStr);
  static std::string AESEncrtyptToStr(std::string_view plainText, const std::vector<uint8_t>& key,
                                      const std::vector<uint8_t>& iv);

  /// The text of a Base64 cipher text made by AESEncrtyptToStr with the same key and IV. Empty for
  /// an empty input and for any failure (not Base64, not whole blocks, bad padding, a key or IV of
  /// a wrong length). Bytes that are not valid UTF-8 read as U+FFFD.
  static std::string AESDecryptToStr(std::string_view cipherText, std::string_view keyStr, std::string_view IVStr);
  static std::string AESDecryptToStr(std::string_view cipherText, const std::vector<uint8_t>& key,
                                     const std::vector<uint8_t>& iv);

  /// AES-128 with zero padding; key and IV are the UTF-8 bytes of the texts (16 each, else
  /// std::invalid_argument). No padding is added to a text that fills whole blocks.
  static std::string EncryptZero(std::string_view plainText, std::string_view keyStr, std::string_view IVStr);
  /// Inverse of EncryptZero; the padding zeros stay at the end. Empty on any failure.
  static std::string DecryptZero(std::string_view cipherText, std::string_view keyStr, std::string_view IVStr);

 private:
  static std::string EncrtyptToStr(std::string_view plainText, std::string_view key, std::string_view iv);
  static std::string DecryptToStr(std::string_view cipherText, std::string_view key, std::string_view iv);
};

}  // namespace persistence::crypto
