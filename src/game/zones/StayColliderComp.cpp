#include "game/zones/StayColliderComp.h"

#include "engine/core/Log.h"

namespace game {

void StayColliderComp::OnCollisionEnter(const engine::Collision& collision) {
  if (!Accepted(collision.tag()) || StickGate()) return;
  Enter(collision, collision);
}

void StayColliderComp::OnCollisionStay(const engine::Collision& collision) {
  // A deflected stick leaves the timer running: the party is pressed against the body.
  if (!Accepted(collision.tag()) || StickGate()) return;
  isPlayerInside = true;
  OnPlayerStay(collision);
}

void StayColliderComp::OnCollisionExit(const engine::Collision& collision) {
  if (!Accepted(collision.tag())) return;
  Leave(collision);
}

void StayColliderComp::Debug(const std::string& line) const { engine::Log::Info(line); }

}  // namespace game
