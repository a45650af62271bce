// The rock's tutorial hooks live with the tutorial: they only read and move the step machine.
#include "game/world/Ore.h"

namespace game {

void Ore::CheckGuide1() {}

void Ore::CheckGuide2() {}

}  // namespace game
