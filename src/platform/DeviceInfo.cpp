/*
 * Converts the device record to and from JSON through one table that pairs each member name with a
 * pointer to its string. Read and Write both loop over that table, so a new field needs an entry
 * there and a larger array size, while the loops stay as they are. The table order is also the
 * order of the written keys.
 */
#include "platform/DeviceInfo.h"

#include "engine/core/Log.h"

namespace platform {

const std::array<DeviceInfo::Field, 21>& DeviceInfo::Fields() {
  // The size must match the number of entries: with too few, the last elements would have an empty
  // name and a null member pointer, which both loops would then dereference.
  static const std::array<Field, 21> kFields = {{
      {"pkg", &DeviceInfo::pkg},
      {"brd", &DeviceInfo::brd},
      {"mod", &DeviceInfo::mod},
      {"cou", &DeviceInfo::cou},
      {"lan", &DeviceInfo::lan},
      {"slan", &DeviceInfo::slan},
      {"isp", &DeviceInfo::isp},
      {"ver", &DeviceInfo::ver},
      {"verc", &DeviceInfo::verc},
      {"aid", &DeviceInfo::aid},
      {"gaid", &DeviceInfo::gaid},
      {"uid", &DeviceInfo::uid},
      {"net", &DeviceInfo::net},
      {"os", &DeviceInfo::os},
      {"has_sim_card", &DeviceInfo::has_sim_card},
      {"net_mcc_mnc", &DeviceInfo::net_mcc_mnc},
      {"sim_mcc_mnc", &DeviceInfo::sim_mcc_mnc},
      {"sys_vc", &DeviceInfo::sys_vc},
      {"sys_vn", &DeviceInfo::sys_vn},
      {"sid", &DeviceInfo::sid},
      {"bucket", &DeviceInfo::bucket},
  }};
  return kFields;
}

}  // namespace platform

namespace framework {

void JsonBinding<platform::DeviceInfo>::Read(const JsonValue& value, platform::DeviceInfo& out, const JsonPath& path) {
  if (!value.is_object()) throw JsonError(path.ToString(), "expected an object, got " + std::string(value.type_name()));
  for (const auto& field : platform::DeviceInfo::Fields()) {
    auto it = value.find(field.name);
    // An absent member keeps the text `out` already holds, so it is empty afterwards only if the
    // caller passed a fresh record.
    if (it == value.end()) continue;
    // Hosts differ in how they type their values: one number where text is expected must not make
    // the whole bridge fall back.
    std::string& text = out.*field.member;
    if (it->is_string()) {
      text = it->get<std::string>();
    } else if (it->is_null()) {
      text.clear();
    } else if (it->is_boolean()) {
      text.assign(1, it->get<bool>() ? '1' : '0');
    } else if (it->is_number()) {
      // A JSON 31 becomes "31", the same text a host that sends strings would give.
      text = it->dump();  // the shortest text that reads back as the same number
    } else {
      text.clear();
      engine::Log::Error("DeviceInfo: {}: an {} is not a text; the field stays empty",
                         JsonPath(path, field.name).ToString(), it->type_name());
    }
  }
}

void JsonBinding<platform::DeviceInfo>::Write(JsonWriter& w, const platform::DeviceInfo& info) {
  w.BeginObject();
  for (const auto& field : platform::DeviceInfo::Fields()) w.Key(field.name).String(info.*field.member);
  w.EndObject();
}

}  // namespace framework
