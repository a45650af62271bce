/*
 * Turns text into Base64 AES-CBC cipher text and back through OpenSSL's EVP interface. The
 * overloads reduce key and IV to byte views and pass them to EncrtyptToStr or DecryptToStr, while
 * the zero-padding pair checks sizes and pads by itself. All these paths meet in Run, which makes
 * one complete cipher pass with a fresh context, so no state is kept between calls. Encryption
 * throws on bad arguments; decryption answers them with an empty string, which can therefore also
 * stand for an empty plain text.
 */
#include "persistence/crypto/AESUtils.h"

#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "framework/util/Utf.h"
#include "persistence/crypto/Base64.h"

namespace persistence::crypto {
namespace {

// Frees the context on every way out of Run, early returns included.
struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// Null for a length that is no AES key size; CheckedCipher turns that into an exception,
// DecryptToStr into an empty result.
const EVP_CIPHER* CbcFor(size_t keyLength) {
  switch (keyLength) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

// Sizes are checked up front because OpenSSL receives bare pointers and reads as many bytes as the
// cipher needs, whatever the views hold.
const EVP_CIPHER* CheckedCipher(std::string_view key, std::string_view iv) {
  const EVP_CIPHER* cipher = CbcFor(key.size());
  if (!cipher) throw std::invalid_argument("AES key must be 16, 24 or 32 bytes, not " + std::to_string(key.size()));
  if (iv.size() != 16) throw std::invalid_argument("AES IV must be 16 bytes, not " + std::to_string(iv.size()));
  return cipher;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
// Borrows the vector's bytes, so the vector must outlive the use of the view.
std::string_view View(const std::vector<uint8_t>& v) { return {reinterpret_cast<const char*>(v.data()), v.size()}; }

// One CBC pass. `padding` selects PKCS7 (OpenSSL's own) or none; nullopt when OpenSSL refuses
// (only bad padding on decryption in practice).
std::optional<std::string> Run(bool encrypt, const EVP_CIPHER* cipher, std::string_view key, std::string_view iv,
                               std::string_view input, bool padding) {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::bad_alloc();
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, Bytes(key), Bytes(iv), encrypt ? 1 : 0) != 1) return std::nullopt;
  // Comes after the init call, which sets up the cipher, and before the final call, which adds or
  // strips the padding.
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0);
  // OpenSSL takes the length as an int; the margin leaves room for the extra block.
  if (input.size() > static_cast<size_t>(INT32_MAX - 32)) return std::nullopt;
  // One spare block is enough: with PKCS7, 5 bytes become 16 and 16 become 32. The string is cut
  // to the real length at the end.
  std::string out(input.size() + 16, '\0');
  int written = 0;
  int tail = 0;
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), dst, &written, Bytes(input), static_cast<int>(input.size())) != 1)
    return std::nullopt;
  // Writes what the update call held back, directly behind its output. Without padding it fails
  // unless the input is whole blocks, so EncryptZero and DecryptZero make sure of that first.
  if (EVP_CipherFinal_ex(ctx.get(), dst + written, &tail) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(written) + static_cast<size_t>(tail));
  return out;
}

// Bytes read as UTF-8: invalid sequences become U+FFFD, as the rest of the game expects text.
std::string AsUtf8(const std::string& bytes) {
  bool ascii = true;
  for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return bytes;
  std::string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) framework::Utf::AppendUtf8(out, framework::Utf::DecodeNext(bytes, pos));
  return out;
}

}  // namespace

std::string AESUtils::AESEncrtyptToStr(std::string_view plainText, std::string_view keyStr, std::string_view IVStr) {
  // Only the IV is Base64 here: its 16 bytes take 24 characters, while a key of 16 characters is
  // used byte for byte.
  auto iv = Base64::Decode(IVStr);
  if (!iv) throw std::invalid_argument("AES IV text is not Base64");
  return EncrtyptToStr(plainText, keyStr, *iv);
}

std::string AESUtils::AESEncrtyptToStr(std::string_view plainText, const std::vector<uint8_t>& key,
                                       const std::vector<uint8_t>& iv) {
  return EncrtyptToStr(plainText, View(key), View(iv));
}

std::string AESUtils::AESDecryptToStr(std::string_view cipherText, std::string_view keyStr, std::string_view IVStr) {
  auto iv = Base64::Decode(IVStr);
  if (!iv) return {};
  return DecryptToStr(cipherText, keyStr, *iv);
}

std::string AESUtils::AESDecryptToStr(std::string_view cipherText, const std::vector<uint8_t>& key,
                                      const std::vector<uint8_t>& iv) {
  return DecryptToStr(cipherText, View(key), View(iv));
}

std::string AESUtils::EncrtyptToStr(std::string_view plainText, std::string_view key, std::string_view iv) {
  const EVP_CIPHER* cipher = CheckedCipher(key, iv);
  auto out = Run(true, cipher, key, iv, plainText, true);
  // Key and IV sizes are already checked, so this covers a refusal by OpenSSL or an input above
  // the limit in Run.
  if (!out) throw std::runtime_error("AES encryption failed");
  return Base64::Encode(*out);
}

std::string AESUtils::DecryptToStr(std::string_view cipherText, std::string_view key, std::string_view iv) {
  if (cipherText.empty()) return {};
  const EVP_CIPHER* cipher = CbcFor(key.size());
  if (!cipher || iv.size() != 16) return {};
  auto bytes = Base64::Decode(cipherText);
  // PKCS7 turns even an empty text into one block, so real cipher text has at least 16 bytes.
  if (!bytes || bytes->empty() || bytes->size() % 16 != 0) return {};
  auto plain = Run(false, cipher, key, iv, *bytes, true);
  return plain ? AsUtf8(*plain) : std::string();
}

// The IV is used as raw bytes, unlike in AESEncrtyptToStr. An IV text made for this method does
// not work there: 16 Base64 characters decode to at most 12 bytes.
std::string AESUtils::EncryptZero(std::string_view plainText, std::string_view keyStr, std::string_view IVStr) {
  if (keyStr.size() != 16)
    throw std::invalid_argument("AES-128 key must be 16 bytes, not " + std::to_string(keyStr.size()));
  if (IVStr.size() != 16) throw std::invalid_argument("AES IV must be 16 bytes, not " + std::to_string(IVStr.size()));
  std::string padded(plainText);
  // Rounds up to whole blocks: 5 bytes become 16, 17 become 32, 16 stay 16 and an empty text stays
  // empty.
  padded.resize((padded.size() + 15) / 16 * 16, '\0');
  auto out = Run(true, EVP_aes_128_cbc(), keyStr, IVStr, padded, false);
  if (!out) throw std::runtime_error("AES encryption failed");
  return Base64::Encode(*out);
}

std::string AESUtils::DecryptZero(std::string_view cipherText, std::string_view keyStr, std::string_view IVStr) {
  if (cipherText.empty() || keyStr.size() != 16 || IVStr.size() != 16) return {};
  auto bytes = Base64::Decode(cipherText);
  if (!bytes || bytes->size() % 16 != 0) return {};
  auto plain = Run(false, EVP_aes_128_cbc(), keyStr, IVStr, *bytes, false);
  // The original length is not recorded, so padding cannot be told from zeros of the text: a text
  // of 5 ASCII characters comes back 16 long.
  return plain ? AsUtf8(*plain) : std::string();
}

}  // namespace persistence::crypto
