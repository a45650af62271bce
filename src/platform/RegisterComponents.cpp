/*
 * Ties type-name texts to the platform tier's component classes, so templates can name the message
 * receiver, the pump that feeds it and the splash remover.
 */
#include "platform/RegisterComponents.h"

#include "engine/template/ComponentRegistry.h"
#include "platform/PlatformMsg.h"
#include "platform/android/AndroidSplashController.h"
#include "platform/android/NativeMessageQueue.h"

namespace platform {

void RegisterComponentTypes() {
  engine::ComponentRegistry::Register<PlatformMsg>("PlatformMsg");
  engine::ComponentRegistry::Register<android::NativeMessagePump>("NativeMessagePump");
  engine::ComponentRegistry::Register<android::AndroidSplashController>("AndroidSplashController");
}

}  // namespace platform
