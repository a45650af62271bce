#pragma once

#include <cstdint>
#include <string>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/ItemBase.h"

namespace game::screens {

/// One booster timer of the HUD: the booster's icon and a per-second mm:ss countdown. At 0 it
/// takes itself off the HUD's list and destroys its object.
class BuffViewItem : public framework::ItemBase {
 public:
  engine::Ref<engine::Text> _lb_time;
  engine::Ref<engine::Image> _icon;
  /// The BuffType the row counts down.
  int32_t buffId = 0;
  /// Seconds left.
  int32_t timer = 0;
  engine::Routine _timerRoutine;

  static void RegisterFields(engine::FieldRegistry<BuffViewItem>& f);

  /// Show a buff's icon and count down from `seconds`; the first tick runs at once.
  void Init(int32_t buffId, int32_t seconds);
  /// The running countdown goes on from the larger value.
  void AddTimer(int32_t seconds) { timer += seconds; }
  /// "{0:D2}:{1:D2}" with whole minutes and the remaining seconds: 125 gives "02:05".
  static std::string FormatTime(int32_t seconds);
  /// The icon asset of a buff type; empty for a type without one.
  static const char* IconOf(int32_t buffId);
  /// Load the image asset and put it on _icon when it arrives.
  engine::Task<> InitIcon(std::string name);

  void OnItemInit() override {}

 private:
  /// Show the time left, or end the row at 0; false when the row has ended.
  bool Tick();
  engine::Task<> Countdown();
};

}  // namespace game::screens
