/*
 * Turns an event name and a dictionary into one message for the current platform. The AddLog
 * overloads all end in the one that takes an lvalue, which makes the text, then completes the
 * dictionary, then sends. CommonLogParamDic stands apart: it builds a parameter list from the
 * platform it is given and sends nothing.
 */
#include "platform/LogMgr.h"

#include <cstdint>
#include <cstdio>

#include "engine/core/IdStream.h"
#include "framework/time/TimeUtil.h"
#include "platform/IPlatform.h"
#include "platform/PlatformHelper.h"

namespace platform {

namespace {

// A version 4 UUID from the id stream, in its 8-4-4-4-12 text.
std::string NewUuid() {
  const auto [hi, lo] = engine::IdStream::NextUuidBits();
  // 32 hex digits, 4 hyphens and the terminating zero make 37.
  char text[37];
  // `hi` fills the first three groups with its 32, 16 and 16 bits; `lo` fills the fourth with its
  // top 16 bits and the last with its low 48. No version bits are set here, so they must already
  // be in the two numbers.
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
  return text;
}

}  // namespace

void LogMgr::AddLog(std::string_view action, StringDictionary& dic) {
  std::string text = ToJson(dic);
  IPlatform& platform = PlatformHelper::Platform();
  // The version is added for the debug line "action: ... dic: ...", which (like every Debugger line)
  // is written nowhere; the caller's dictionary still gains it.
  if (!FindValue(dic, "ver")) dic.emplace_back("ver", platform.DeviceInfo().ver);
  platform.SendOursEvent(action, text);
}

// A named rvalue reference is itself an lvalue, so this call picks the first overload and does not
// recurse.
void LogMgr::AddLog(std::string_view action, StringDictionary&& dic) { AddLog(action, dic); }

void LogMgr::AddLog(std::string_view action) {
  StringDictionary empty;
  AddLog(action, empty);
}

StringDictionary LogMgr::CommonLogParamDic(const IPlatform& platform) {
  const DeviceInfo& d = platform.DeviceInfo();
  return {
      {"pkg", d.pkg},
      {"verc", d.verc},
      {"ver", d.ver},
      {"pf", "android"},
      {"did", platform.Did()},
      {"aid", d.aid},
      {"brd", d.brd},
      {"mod", d.mod},
      {"cou", d.cou},
      {"slan", d.slan},
      {"has_sim_card", d.has_sim_card},
      {"sim_mcc_mnc", d.sim_mcc_mnc},
      {"net_mcc_mnc", d.net_mcc_mnc},
      {"isp", d.isp},
      {"net", d.net},
      {"sys_vc", d.sys_vc},
      {"sys_vn", d.sys_vn},
      {"sid", d.sid},
      {"bucket", d.bucket},
      {"os", d.os},
      {"abslot", d.bucket},
      {"idfa", "1"},
      {"idfv", "0"},
      {"gaid", d.gaid},
      {"logtime", std::to_string(framework::TimeUtil::GetCurrentUTCMilliSeconds())},
      {"log_id", NewUuid()},
  };
}

}  // namespace platform
