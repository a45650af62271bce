#pragma once

#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "framework/ui/ViewContextData.h"
#include "framework/ui/ViewType.h"

namespace framework {

class ViewBase;

/// One open screen, from the start of its open request until it is closed.
class ViewInfo {
 public:
  std::string ViewId;
  framework::ViewType ViewType = framework::ViewType::Layer;
  std::optional<ViewContextData> ContextData;
  /// The screen; empty while its template is loading.
  engine::Ref<framework::ViewBase> ViewBase;
  /// Set when the screen is closed; a load that finishes afterwards shows nothing.
  bool isClose = false;
};

}  // namespace framework
