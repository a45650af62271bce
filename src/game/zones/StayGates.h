#pragma once

#include <string>
#include <string_view>

namespace game::stay {

// The tests both stay-time bases share: which party counts, whether it may come in, and how far
// along the stay is.

/// The tag is the worker's or the vehicle's as the zone names them.
inline bool Accepted(const std::string& tag, const std::string& playerTag, const std::string& playerCarTag) {
  return tag == playerTag || tag == playerCarTag;
}
/// The stick of the level board is deflected (the game model's joystick test).
bool StickDeflected();
/// The worker's body moves at 0.1 units per second or more; false without a worker.
bool WorkerMoving();
/// `stay / needed` cut to 0..1; a stay time of 0 reads full.
float Progress(float stay, float needed);

/// The debug lines of a zone.
std::string EnterLine(std::string_view zone);
std::string ExitLine(std::string_view zone);
std::string StayLine(float stay, float needed);
std::string FiredLine(std::string_view zone, float needed);

}  // namespace game::stay
