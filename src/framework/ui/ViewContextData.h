#pragma once

#include <any>
#include <array>
#include <utility>

namespace framework {

/// The parameters a screen is opened with: three dynamically typed slots, filled from the first;
/// the rest stay empty. Screens read the slots they expect (std::any_cast).
class ViewContextData {
 public:
  std::array<std::any, 3> parameters;

  ViewContextData() = default;
  explicit ViewContextData(std::any p0) : parameters{std::move(p0), std::any(), std::any()} {}
  ViewContextData(std::any p0, std::any p1) : parameters{std::move(p0), std::move(p1), std::any()} {}
  ViewContextData(std::any p0, std::any p1, std::any p2) : parameters{std::move(p0), std::move(p1), std::move(p2)} {}
};

}  // namespace framework
