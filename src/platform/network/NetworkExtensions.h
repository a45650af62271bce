#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::Network {

/// An address under construction: the address without its query, and the query.
struct UriBuilder {
  std::string baseUri;
  std::string Query;

  /// baseUri, with "?" + Query when there is a query.
  std::string Uri() const { return Query.empty() ? baseUri : baseUri + "?" + Query; }
};

/// Address and digest helpers of the request framework (static; no operation of the game uses them).
class NetworkExtensions {
 public:
  NetworkExtensions() = delete;

  /// The query becomes queryKey=queryValue, both percent-encoded (letters, digits and "-._~" stay).
  static void Query(UriBuilder& builder, std::string_view queryKey, std::string_view queryValue);
  /// The query becomes "accesskey=" + MD5EncrptWithSand(body).
  static void Encrpt(UriBuilder& builder, std::string_view body);
  /// CalculateMD5Hash(body + CalculateMD5Hash(salt)), the salt being the build's setting.
  static std::string MD5EncrptWithSand(std::string_view body);
  /// The MD5 digest of the UTF-8 bytes as 32 lowercase hexadecimal digits.
  static std::string CalculateMD5Hash(std::string_view input);
  /// The UTF-8 bytes of a text.
  static std::vector<uint8_t> GetUtfBytes(std::string_view str);
};

}  // namespace platform::Network
