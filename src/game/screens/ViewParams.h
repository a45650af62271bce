#pragma once

#include <any>
#include <cstdint>
#include <optional>

#include "framework/ui/ViewContextData.h"

namespace game::screens {

/// The integer in slot `index` of a screen's opening data: an int32 or int64, or an enumeration the
/// opener boxed as itself (E, such as game::PropType). None for an empty or other slot.
template <typename E = int32_t>
std::optional<int32_t> ViewParamInt(const std::optional<framework::ViewContextData>& data, size_t index) {
  if (!data || index >= data->parameters.size()) return std::nullopt;
  const std::any& p = data->parameters[index];
  if (const auto* v = std::any_cast<int32_t>(&p)) return *v;
  if (const auto* v = std::any_cast<int64_t>(&p)) return static_cast<int32_t>(*v);
  if (const auto* v = std::any_cast<E>(&p)) return static_cast<int32_t>(*v);
  return std::nullopt;
}

}  // namespace game::screens
