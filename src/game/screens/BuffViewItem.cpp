/*
 * Runs one booster countdown as a coroutine. Init stores the buff and its seconds, starts the icon
 * load and ticks once; Countdown then ticks after each further second until Tick reports the end.
 * The seconds live in a plain field that is read afresh on each tick, so time added from outside
 * lengthens the running countdown without a restart.
 */
#include "game/screens/BuffViewItem.h"

#include <fmt/format.h>

#include "engine/async/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/GameView.h"
#include "game/screens/UIImages.h"

namespace game::screens {

void BuffViewItem::RegisterFields(engine::FieldRegistry<BuffViewItem>& f) {
  f.Field("_lb_time", &BuffViewItem::_lb_time).Field("_icon", &BuffViewItem::_icon);
}

const char* BuffViewItem::IconOf(int32_t id) {
  switch (id) {
    case 1: return "Icon_ico_upgrade9";
    case 2: return "Icon_ico_upgrade2";
    case 3: return "Icon_ico_upgrade8";
    case 4: return "Icon_ico_upgrade4";
    case 5: return "Icon_ico_upgrade3";
    case 6: return "Icon_ico_upgrade1";
    case 7: return "Icon_ico_upgrade5";
    case 8: return "Icon_ico_upgrade10";
    case 9: return "Icon_ico_upgrade7";
    case 10: return "Icon_ico_upgrade6";
    default: return "";
  }
}

// There is no hour part: 3725 seconds is 62 minutes and 5 seconds, "62:05".
std::string BuffViewItem::FormatTime(int32_t seconds) { return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60); }

void BuffViewItem::Init(int32_t id, int32_t seconds) {
  buffId = id;
  timer = seconds;
  if (const std::string icon = IconOf(id); !icon.empty()) InitIcon(icon).Forget("BuffViewItem.InitIcon");
  // A second Init on the same row would otherwise leave two countdowns taking seconds off one
  // timer.
  StopRoutine(_timerRoutine);
  // The first tick runs now; a row that starts at 0 is gone before any routine starts.
  if (Tick()) _timerRoutine = StartRoutine(Countdown());
}

engine::Task<> BuffViewItem::InitIcon(std::string name) { co_await LoadImageInto(_icon, std::move(name), false); }

bool BuffViewItem::Tick() {
  if (timer <= 0) {
    if (_lb_time) _lb_time->SetText("00:00");
    // The HUD drops its entry and closes the gap while this row still exists; the object goes
    // after that.
    if (game::GameView* hud = game::Models().Game().gameView.Get())
      hud->RemoveBuff(static_cast<game::BuffType>(buffId));
    gameObject()->scene()->Destroy(gameObject());
    return false;
  }
  if (_lb_time) _lb_time->SetText(FormatTime(timer));
  return true;
}

engine::Task<> BuffViewItem::Countdown() {
  do {
    co_await engine::Delay(1.0);
    timer -= 1;
  } while (Tick());
}

}  // namespace game::screens
