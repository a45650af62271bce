#pragma once

namespace framework {

/// Base of the long-lived services that exist once per process: `class ModelMgr : public Singleton<ModelMgr>`.
///
/// The instance is made by T's parameterless constructor inside the first call of Instance (once,
/// even when several threads make that first call together) and is never destroyed or replaced:
/// it outlives every static, so services may use each other during shutdown.
template <typename T>
class Singleton {
 public:
  /// The one T, created on the first call.
  static T& Instance() { return *Nested::instance(); }

 protected:
  Singleton() = default;
  ~Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 private:
  // The holder of the instance; a function-local static gives the once-only creation.
  struct Nested {
    static T* instance() {
      static T* const kInstance = new T();  // deliberately never deleted
      return kInstance;
    }
  };
};

}  // namespace framework
