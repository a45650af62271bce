#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A text label in the 3D world (price boards, counters, guide arrows), shaped with the UI's font
/// stack. Its centre sits at its object; with faceCamera it turns to face the camera it is drawn
/// for, otherwise it reads right for a camera looking along its object's forward axis.
class TextMesh : public Component {
 public:
  static void RegisterFields(FieldRegistry<TextMesh>& f);
  void OnEnable() override { RenderList<TextMesh>::Add(this); }
  void OnDisable() override { RenderList<TextMesh>::Remove(this); }

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  /// Height of one line in world units.
  float size() const { return size_; }
  void SetSize(float s) { size_ = s; }
  bool faceCamera() const { return faceCamera_; }
  void SetFaceCamera(bool on) { faceCamera_ = on; }

 private:
  std::string text_;
  Color color_ = Color::White();
  float size_ = 0.5f;
  bool faceCamera_ = true;
};

/// Register the 3D world's component types for templates: Camera, Light, Environment, MeshFilter,
/// MeshRenderer, LineRenderer, ParticleSystem, Animator, FollowCamera, TextMesh, UIParticle.
void RegisterRenderComponents();

}  // namespace engine
