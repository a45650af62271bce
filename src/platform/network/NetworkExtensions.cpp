/*
 * Builds query strings and salted digests for a UriBuilder. Query and Encrpt each assign the whole
 * query, so the later call replaces what the earlier one set rather than adding to it.
 */
#include "platform/network/NetworkExtensions.h"

#include <cstdint>

#include "BuildSettings.h"
#include "persistence/crypto/MD5Utils.h"

namespace platform::Network {

namespace {

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // Made unsigned first: a negative char would give a negative index into kHex after the shift.
    const auto c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                 c == '_' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High half first, then low: a space (0x20) becomes "%20", and the two UTF-8 bytes C3 A9
      // become "%C3%A9".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

}  // namespace

void NetworkExtensions::Query(UriBuilder& builder, std::string_view queryKey, std::string_view queryValue) {
  builder.Query = PercentEncode(queryKey) + "=" + PercentEncode(queryValue);
}

void NetworkExtensions::Encrpt(UriBuilder& builder, std::string_view body) {
  builder.Query = "accesskey=" + MD5EncrptWithSand(body);
}

std::string NetworkExtensions::MD5EncrptWithSand(std::string_view body) {
  // The salt goes in as the text of its digest, after the body; swapping the order changes the
  // result.
  return CalculateMD5Hash(std::string(body) + CalculateMD5Hash(orefield::build::kNetSalt));
}

std::string NetworkExtensions::CalculateMD5Hash(std::string_view input) {
  return persistence::crypto::MD5Utils::Md5Encript(input);
}

std::vector<uint8_t> NetworkExtensions::GetUtfBytes(std::string_view str) {
  return std::vector<uint8_t>(str.begin(), str.end());
}

}  // namespace platform::Network
