#include "engine/platform/SdlInput.h"

#include <SDL.h>

#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

float Ratio(int pixels, int points) { return points > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f; }

int FingerId(SDL_FingerID id) { return static_cast<int>(id & 0x7fffffff); }

}  // namespace

Vector2 SdlInput::MouseToScreen(int x, int y, const WindowMetrics& m) {
  return {static_cast<float>(x) * Ratio(m.pixelWidth, m.width),
          static_cast<float>(m.height - y) * Ratio(m.pixelHeight, m.height)};
}

Vector2 SdlInput::FingerToScreen(float x, float y, const WindowMetrics& m) {
  return {x * static_cast<float>(m.pixelWidth), (1.0f - y) * static_cast<float>(m.pixelHeight)};
}

bool SdlInput::Forward(const SDL_Event& e, const WindowMetrics& m) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      PointerButton b = e.button.button == SDL_BUTTON_RIGHT    ? PointerButton::Right
                        : e.button.button == SDL_BUTTON_MIDDLE ? PointerButton::Middle
                                                               : PointerButton::Left;
      Vector2 p = MouseToScreen(e.button.x, e.button.y, m);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        EventSystem::HostPointerDown(p, EventSystem::kMousePointer, b);
      } else {
        EventSystem::HostPointerUp(p, EventSystem::kMousePointer);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      EventSystem::HostPointerMove(MouseToScreen(e.motion.x, e.motion.y, m), EventSystem::kMousePointer);
      return true;
    case SDL_FINGERDOWN:
      EventSystem::HostPointerDown(FingerToScreen(e.tfinger.x, e.tfinger.y, m), FingerId(e.tfinger.fingerId));
      return true;
    case SDL_FINGERMOTION:
      EventSystem::HostPointerMove(FingerToScreen(e.tfinger.x, e.tfinger.y, m), FingerId(e.tfinger.fingerId));
      return true;
    case SDL_FINGERUP:
      EventSystem::HostPointerUp(FingerToScreen(e.tfinger.x, e.tfinger.y, m), FingerId(e.tfinger.fingerId));
      return true;
    case SDL_TEXTINPUT:
      EventSystem::HostTextInput(e.text.text);
      return true;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: EventSystem::HostKeyDown(UIKey::Backspace); return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: EventSystem::HostKeyDown(UIKey::Return); return true;
        case SDLK_ESCAPE: EventSystem::HostKeyDown(UIKey::Escape); return true;
        default: return false;
      }
    default:
      return false;
  }
}

}  // namespace engine
