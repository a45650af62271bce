// The tutorial step analytics of GameModel.
#include <string>

#include "framework/time/TimeUtil.h"
#include "game/models/GameModel.h"
#include "platform/LogMgr.h"

namespace game {

// Logs the start and end of tutorial steps and measures the time between them through
// guideStartTime. That field holds a single moment, so a second start before the end replaces the
// first, and the end entry counts from the later one.
void GameModel::LogGuideStart(int32_t step, int32_t op) {
  guideStartTime = framework::TimeUtil::GetCurrentUTCMilliSeconds();
  platform::LogMgr::Instance().AddLog("guide", platform::StringDictionary{{"type", "guide_start"},
                                                                          {"step", std::to_string(step)},
                                                                          {"op", std::to_string(op)}});
}

void GameModel::LogGuideEnd(int32_t step) {
  // Without a recorded start, dur comes out near 0 instead of as a whole UTC timestamp.
  if (guideStartTime <= 0) guideStartTime = framework::TimeUtil::GetCurrentUTCMilliSeconds();
  // In milliseconds: a start at 5000 and an end at 8200 log 3200.
  const int64_t dur = framework::TimeUtil::GetCurrentUTCMilliSeconds() - guideStartTime;
  platform::LogMgr::Instance().AddLog("guide", platform::StringDictionary{{"type", "guide_end"},
                                                                          {"step", std::to_string(step)},
                                                                          {"result", "1"},
                                                                          {"dur", std::to_string(dur)},
                                                                          {"reason", "0"}});
}

}  // namespace game
