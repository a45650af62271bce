#pragma once

#include <optional>

#include "engine/core/Ref.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ui/ViewBase.h"

namespace game::screens {

/// The loading popup "Loading": a bar that fills over `wait` seconds of game time while the game
/// loads, and closes the popup once loading has finished and the bar's span has run out.
class LoadingView : public framework::ViewBase {
 public:
  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::Text> _progressText;
  /// The span the bar fills over, in seconds.
  float wait = 10.0f;
  /// Game time when the bar's clock last started.
  float initTime = 0.0f;
  /// Loading has finished: the popup closes when the span runs out.
  bool loadFin = false;

  static void RegisterFields(engine::FieldRegistry<LoadingView>& f);

  /// Loading has finished: restart the clock with span `time`, so the popup closes `time` s later.
  void WaitClose(float time);
  /// Loading has finished: close at once when the bar is already full.
  void TryClose();

  void OnShowView(const std::optional<framework::ViewContextData>& data) override;
  void OnViewUpdate() override;

 private:
  // The popup asks to close once, however many frames follow before it is gone.
  bool closing_ = false;
};

}  // namespace game::screens
