#pragma once

#include <string>
#include <string_view>

namespace persistence {
struct XYZ;
struct OreInfo;
struct OreItemInfo;
struct TriggerOre;
}  // namespace persistence

// The identity under which the list files record their types. It is part of the file format:
// files are read only under the identity they were written with, so these texts never change.
namespace persistence::nrbf {

/// The library (assembly) every save record belongs to.
inline constexpr std::string_view kLibraryName = "Orefield.Save, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/// Class names of the records that list files hold.
inline constexpr std::string_view kXYZClass = "Orefield.Save.XYZ";
inline constexpr std::string_view kOreInfoClass = "Orefield.Save.OreInfo";
inline constexpr std::string_view kOreItemInfoClass = "Orefield.Save.OreItemInfo";
inline constexpr std::string_view kTriggerOreClass = "Orefield.Save.TriggerOre";

/// The standard generic list: its class name and its three members.
inline constexpr std::string_view kListItems = "_items";
inline constexpr std::string_view kListSize = "_size";
inline constexpr std::string_view kListVersion = "_version";

/// "System.Collections.Generic.List`1[[<element>, <library>]]", a system class.
inline std::string ListClassName(std::string_view elementClass) {
  return "System.Collections.Generic.List`1[[" + std::string(elementClass) + ", " + std::string(kLibraryName) + "]]";
}
/// The element array's type, "<element>[]".
inline std::string ArrayClassName(std::string_view elementClass) { return std::string(elementClass) + "[]"; }

/// The class name a record is written under.
template <typename T>
struct ClassName;
template <>
struct ClassName<XYZ> {
  static constexpr std::string_view kValue = kXYZClass;
};
template <>
struct ClassName<OreInfo> {
  static constexpr std::string_view kValue = kOreInfoClass;
};
template <>
struct ClassName<OreItemInfo> {
  static constexpr std::string_view kValue = kOreItemInfoClass;
};
template <>
struct ClassName<TriggerOre> {
  static constexpr std::string_view kValue = kTriggerOreClass;
};

}  // namespace persistence::nrbf
