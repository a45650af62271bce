#pragma once

#include <string_view>

namespace framework {

/// One named value of an enumeration.
template <typename E>
struct EnumEntry {
  std::string_view name;
  E value;
};

/// The names of an enumeration that is read or written by name. Specialise it next to the enum:
///
///     template <> struct EnumNames<BuffRemoveReason> {
///       static constexpr EnumEntry<BuffRemoveReason> entries[] = {{"Expire", BuffRemoveReason::Expire}, ...};
///     };
template <typename E>
struct EnumNames;

}  // namespace framework
