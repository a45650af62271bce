/*
 * Forwards the enable and disable callbacks to the message manager at once, keeping no state;
 * getEnable reads the object's own flag, whatever its parents' state.
 */
#include "game/world/JoystickHelper.h"

#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"

namespace game {

void JoystickHelper::OnEnable() {
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::Enable_Joystick, nullptr, nullptr);
}

void JoystickHelper::OnDisable() {
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::Disable_Joystick, nullptr, nullptr);
}

bool JoystickHelper::getEnable() const { return gameObject()->activeSelf(); }

}  // namespace game
