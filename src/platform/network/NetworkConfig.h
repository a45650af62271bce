/*
 * Pairs a plain settings record with a table of its JSON names, through which the JSON framework
 * can reach the members by pointer.
 */
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "framework/json/Json.h"

namespace platform::Network {

/// A settings asset of the backend. Nothing reads it: the build settings are used instead
/// (NetworkConfigLoader).
struct NetworkConfig {
  std::string DevServerDomain;
  std::string ProServerDomain;
  // An eight-bit field, so 255 is the largest count it can hold; the time-outs below are 32-bit.
  uint8_t MaxConnectionPerServer = 10;
  int32_t RequestTimeout = 10;
  int32_t ConnectionTimeout = 10;
  std::string EnSecKey;
  std::string DeSecKey;
  std::string DevEnSecKey;
  std::string DevDeSecKey;

  // Each entry ties a JSON name to a member pointer. A member added to the record also needs an
  // entry here, or code that works from this tuple will not see it.
  static constexpr auto JsonFields() {
    using T = NetworkConfig;
    return std::tuple{framework::JsonField("DevServerDomain", &T::DevServerDomain),
                      framework::JsonField("ProServerDomain", &T::ProServerDomain),
                      framework::JsonField("MaxConnectionPerServer", &T::MaxConnectionPerServer),
                      framework::JsonField("RequestTimeout", &T::RequestTimeout),
                      framework::JsonField("ConnectionTimeout", &T::ConnectionTimeout),
                      framework::JsonField("EnSecKey", &T::EnSecKey),
                      framework::JsonField("DeSecKey", &T::DeSecKey),
                      framework::JsonField("DevEnSecKey", &T::DevEnSecKey),
                      framework::JsonField("DevDeSecKey", &T::DevDeSecKey)};
  }
};

}  // namespace platform::Network
