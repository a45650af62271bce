#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/scene/Scene.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  static const std::string kEmpty;
  return gameObject_ ? gameObject_->name() : kEmpty;
}

const std::string& Component::tag() const {
  static const std::string kUntagged = "Untagged";
  return gameObject_ ? gameObject_->tag() : kUntagged;
}

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (gameObject_ && !IsDestroyed()) gameObject_->scene()->RefreshComponent(this);
}

std::string_view Component::TypeName() const {
  // Fallback for types that do not name themselves: the demangled class name without namespaces,
  // computed once per dynamic type.
  static std::mutex mutex;
  static std::unordered_map<std::type_index, std::string> names;
  std::lock_guard lock(mutex);
  auto [it, inserted] = names.try_emplace(std::type_index(typeid(*this)));
  if (inserted) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(*this).name();
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    it->second = std::move(name);
  }
  return it->second;
}

}  // namespace engine
