/*
 * Binds string names to component fields and types, so that templates can refer to them.
 */
#include "engine/render/TextMesh.h"

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/UIParticle.h"
#include "engine/template/ComponentRegistry.h"

namespace engine {

// Fields are bound by member pointer, not through the setters. The setters of TextMesh only
// assign, so nothing is skipped today; a setter that gains a side effect would be bypassed here.
void TextMesh::RegisterFields(FieldRegistry<TextMesh>& f) {
  f.Field("text", &TextMesh::text_)
      .Field("color", &TextMesh::color_)
      .Field("size", &TextMesh::size_)
      .Field("faceCamera", &TextMesh::faceCamera_);
}

// The string is the key and is independent of the C++ class name, so renaming a class does not
// require changing its key.
void RegisterRenderComponents() {
  ComponentRegistry::Register<Camera>("Camera");  // also a UI type; registering twice is harmless
  ComponentRegistry::Register<Light>("Light");
  ComponentRegistry::Register<Environment>("Environment");
  ComponentRegistry::Register<MeshFilter>("MeshFilter");
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<LineRenderer>("LineRenderer");
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<Animator>("Animator");
  ComponentRegistry::Register<FollowCamera>("FollowCamera");
  ComponentRegistry::Register<TextMesh>("TextMesh");
  ComponentRegistry::Register<UIParticle>("UIParticle");
}

}  // namespace engine
