#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A strip through two or more points that always turns its face to the camera. The texture runs
/// along the strip, one repeat per world unit, shifted by the material's main texture offset (a
/// guide line flows by moving that offset).
class LineRenderer : public Renderer {
 public:
  static void RegisterFields(FieldRegistry<LineRenderer>& f);

  void OnEnable() override { RenderList<LineRenderer>::Add(this); }
  void OnDisable() override { RenderList<LineRenderer>::Remove(this); }

  int positionCount() const { return static_cast<int>(positions_.size()); }
  /// Keeps the first `count` points; new ones are at the origin.
  void SetPositionCount(int count);
  Vector3 GetPosition(int index) const;
  /// An index past the points does nothing.
  void SetPosition(int index, Vector3 p);
  const std::vector<Vector3>& positions() const { return positions_; }
  void SetPositions(std::vector<Vector3> p) { positions_ = std::move(p); }

  float startWidth() const { return startWidth_; }
  float endWidth() const { return endWidth_; }
  void SetWidth(float start, float end) {
    startWidth_ = start;
    endWidth_ = end;
  }
  /// Points in world space, or in the object's own space.
  bool useWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool on) { useWorldSpace_ = on; }
  /// The points in world space.
  std::vector<Vector3> WorldPositions() const;

 protected:
  const char* defaultShader() const override { return "Unlit/Transparent"; }

 private:
  std::vector<Vector3> positions_;
  float startWidth_ = 0.2f;
  float endWidth_ = 0.2f;
  bool useWorldSpace_ = true;
};

}  // namespace engine
