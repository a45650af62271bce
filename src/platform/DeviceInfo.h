#pragma once

#include <array>
#include <string>
#include <string_view>

#include "framework/json/Json.h"

namespace platform {

/// Device and app information as the host reports it: 21 texts. The field names are the JSON member
/// names of the host's parameter text; a member that is absent or null leaves its field empty.
struct DeviceInfo {
  std::string pkg;           // package id of the running app
  std::string brd;           // device brand
  std::string mod;           // device model
  std::string cou;           // country code
  std::string lan;           // language code of the device
  std::string slan;          // system locale
  std::string isp;           // operator code
  std::string ver;           // app version name
  std::string verc;          // app version code
  std::string aid;           // device id, the fallback identity
  std::string gaid;          // advertising id
  std::string uid;           // user id
  std::string net;           // network type
  std::string os;            // operating-system API level
  std::string has_sim_card;  // "1" with a SIM card
  std::string net_mcc_mnc;   // network country and operator code
  std::string sim_mcc_mnc;   // SIM country and operator code
  std::string sys_vc;        // system version code
  std::string sys_vn;        // system version name
  std::string sid;           // an identifier in UUID form
  std::string bucket;        // experiment bucket

  struct Field {
    std::string_view name;
    std::string DeviceInfo::*member;
  };
  /// The fields in declaration order, by JSON member name.
  static const std::array<Field, 21>& Fields();
};

}  // namespace platform

/// Reading takes strings, null (as empty), numbers (as their shortest text) and booleans ("1" or
/// "0"); a member of another type leaves its field empty with one error line. Unknown members are
/// skipped; a value that is not an object throws JsonError. Writing gives every field as a string,
/// in order.
template <>
struct framework::JsonBinding<platform::DeviceInfo> {
  static void Read(const JsonValue& value, platform::DeviceInfo& out, const JsonPath& path);
  static void Write(JsonWriter& w, const platform::DeviceInfo& info);
};
