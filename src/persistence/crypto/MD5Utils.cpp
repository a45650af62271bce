/*
 * Hashes a text with OpenSSL's one-shot digest call and spells the 16 bytes in hexadecimal,
 * throwing when no digest comes back.
 */
#include "persistence/crypto/MD5Utils.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace persistence::crypto {

std::string MD5Utils::Md5Encript(std::string_view plainText) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(plainText.data(), plainText.size(), digest, &length, EVP_md5(), nullptr) != 1 || length != 16)
    throw std::runtime_error("MD5 digest failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(32, '0');
  for (size_t i = 0; i < 16; ++i) {
    // High half first; a byte 0x0A becomes "0a", so the leading zero is kept.
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return out;
}

}  // namespace persistence::crypto
