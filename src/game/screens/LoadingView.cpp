/*
 * Turns elapsed game time into a bar and a percentage each frame, without measuring real loading
 * progress. WaitClose and TryClose report the end of loading through loadFin, which OnViewUpdate
 * reads. Both closing paths share closing_.
 */
#include "game/screens/LoadingView.h"

#include <cmath>
#include <string>

#include "engine/scene/Time.h"

namespace game::screens {

void LoadingView::RegisterFields(engine::FieldRegistry<LoadingView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("_slider", &LoadingView::_slider)
      .Field("_progressText", &LoadingView::_progressText)
      .Field("wait", &LoadingView::wait);
}

void LoadingView::WaitClose(float time) {
  wait = time;
  loadFin = true;
  initTime = engine::Time::time();
}

void LoadingView::TryClose() {
  loadFin = true;
  // With the bar not yet full only loadFin is set, and OnViewUpdate closes the view later.
  if (_slider && _slider->value() >= 1.0f && !closing_) {
    closing_ = true;
    CloseView();
  }
}

void LoadingView::OnShowView(const std::optional<framework::ViewContextData>& /*data*/) {
  initTime = engine::Time::time();
  if (_slider) _slider->SetValue(0.0f);
}

void LoadingView::OnViewUpdate() {
  // A span of 0 or less counts as already run out.
  float p = wait > 0.0f ? (engine::Time::time() - initTime) / wait : 2.0f;
  if (_slider && _slider->value() < p) _slider->SetValue(p);
  if (p > 1.0f) {
    if (loadFin && !closing_) {
      closing_ = true;
      CloseView();
    }
    p = 1.0f;
  }
  // Rounds down, so p = 0.456 shows 45%.
  if (_progressText) _progressText->SetText(std::to_string(static_cast<int>(std::floor(p * 100.0f))) + "%");
}

}  // namespace game::screens
