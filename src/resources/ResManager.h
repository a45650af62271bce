#pragma once

#include <string>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "framework/core/Singleton.h"

namespace resources {

/// Loads one-off scene objects (the assistant robots) by their location in the default asset
/// package. Nothing is cached here: every call loads through the package (which keeps the asset)
/// and returns a fresh copy that the caller owns. Main thread only.
class ResManager : public framework::Singleton<ResManager> {
 public:
  /// A new copy, without a parent, of the scene template at `path`; an empty handle when there is
  /// no asset there or it is not a template. A load that fails (a damaged bundle, a template that
  /// does not parse) ends the task with that error.
  engine::Task<engine::Ref<engine::GameObject>> LoadGameobject(std::string path);

 private:
  friend class framework::Singleton<ResManager>;
  ResManager() = default;
};

}  // namespace resources
