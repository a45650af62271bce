/*
 * Keeps one process-wide loader, created on first use, and forwards each sprite request to it.
 */
#include "engine/ui/Sprite.h"

namespace engine {
namespace {
Sprite::Loader& TheLoader() {
  static Sprite::Loader loader;
  return loader;
}
}  // namespace

void Sprite::SetLoader(Loader loader) { TheLoader() = std::move(loader); }

std::shared_ptr<const Sprite> Sprite::Load(std::string_view location) {
  const Loader& loader = TheLoader();
  return loader ? loader(location) : nullptr;
}

}  // namespace engine
