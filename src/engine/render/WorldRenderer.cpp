#include "engine/render/WorldRenderer.h"

namespace engine {

namespace {
uint64_t glObjects = 0;
}  // namespace

struct WorldRenderer::Impl {};

WorldRenderer::WorldRenderer(Font* /*font*/, Options /*options*/) : impl_(std::make_unique<Impl>()) {}
WorldRenderer::~WorldRenderer() = default;
void WorldRenderer::Draw(int /*width*/, int /*height*/) {}
uint64_t WorldRenderer::glObjectsMade() { return glObjects; }

}  // namespace engine
