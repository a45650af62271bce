#pragma once

namespace game {

/// Register the game's components with the template registry ("Ore", "OreItem", "PropTrigger", "RobotCtrl", and the
/// navigation agent "NavMeshAgent"), so the pooled kinds' templates and the level can set their fields. Start-up and
/// tests call it once before templates are parsed; calling again is harmless.
void RegisterGameComponents();

}  // namespace game
