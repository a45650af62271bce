/*
 * Translates one SDL event at a time into calls on the input and UI systems, and keeps no state of
 * its own. Pointer positions are first converted to drawable pixels from the bottom left, using
 * the window sizes the caller passes in. The mouse has one fixed pointer id and each finger gets
 * its own, so presses, moves and releases can be matched. Key presses go to Input, and a few
 * editing keys go to the UI as well. The result tells the caller whether the event was taken as
 * input.
 */
#include "engine/platform/SdlInput.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

// Pixels per point, such as 2 for 1600 pixels over 800 points. A size of zero gives 1 instead of a
// division by zero.
float Ratio(int pixels, int points) {
  return points > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

// SDL's finger ids are 64 bits wide; keeping the low 31 gives a non-negative int that is the same
// for a finger's down, motion and up.
int FingerId(SDL_FingerID id) { return static_cast<int>(id & 0x7fffffff); }

}  // namespace

KeyCode SdlInput::KeyFromSdl(int sym) {
  // Letters map by offset, so KeyCode must list A to Z in a row: SDLK_c is 2 past SDLK_a and gives
  // A + 2.
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
  }
  switch (sym) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    default: return KeyCode::None;
  }
}

// The flip is done in points, before scaling. In a window of 400 by 800 points and 800 by 1600
// pixels, the mouse at (100, 200) gives x = 200 and y = (800 - 200) * 2 = 1200.
Vector2 SdlInput::MouseToScreen(int x, int y, const WindowMetrics& m) {
  return {static_cast<float>(x) * Ratio(m.pixelWidth, m.width),
          static_cast<float>(m.height - y) * Ratio(m.pixelHeight, m.height)};
}

// Fractions scale straight to pixels, so the point size plays no part: y = 0.25 at 1600 pixels
// gives 1200.
Vector2 SdlInput::FingerToScreen(float x, float y, const WindowMetrics& m) {
  return {x * static_cast<float>(m.pixelWidth), (1.0f - y) * static_cast<float>(m.pixelHeight)};
}

bool SdlInput::Forward(const SDL_Event& e, const WindowMetrics& m) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Letting this through would press once as the mouse and once as the finger.
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      // Buttons other than right and middle, side buttons included, count as left.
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
    case SDL_TEXTINPUT: EventSystem::HostTextInput(e.text.text); return true;
    // SDL sends further key-down events while a key is held, and they are forwarded too, so a held
    // Backspace reaches the UI repeatedly. Typed characters come separately through SDL_TEXTINPUT.
    case SDL_KEYDOWN: {
      const KeyCode key = KeyFromSdl(e.key.keysym.sym);
      Input::HostKeyDown(key);
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: EventSystem::HostKeyDown(UIKey::Backspace); return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: EventSystem::HostKeyDown(UIKey::Return); return true;
        case SDLK_ESCAPE: EventSystem::HostKeyDown(UIKey::Escape); return true;
        default: return key != KeyCode::None;
      }
    }
    case SDL_KEYUP: {
      const KeyCode key = KeyFromSdl(e.key.keysym.sym);
      // Releases go to Input alone; the UI is told only of presses.
      Input::HostKeyUp(key);
      return key != KeyCode::None;
    }
    default: return false;
  }
}

}  // namespace engine
