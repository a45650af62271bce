#include "engine/platform/Window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/ui/EventSystem.h"

namespace engine {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  int inputHook = 0;
  int renderHook = 0;
  Engine* engine = nullptr;
};

Window::~Window() {
  if (!impl_) return;
  if (impl_->engine && Engine::Current() == impl_->engine) {
    impl_->engine->RemovePhaseHook(impl_->inputHook);
    impl_->engine->RemovePhaseHook(impl_->renderHook);
  }
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Window> Window::TryOpen(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Info("No display ({}); running headless", SDL_GetError());
    return nullptr;
  }
  // Without a display SDL falls back to drivers that show nothing; that is headless unless the
  // caller picked such a driver on purpose (SDL_VIDEODRIVER=offscreen for screenshots).
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Log::Info("No display; running headless");
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  std::unique_ptr<Window> w(new Window());
  w->impl_ = std::make_unique<Impl>();
  w->impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->impl_->window) {
    Log::Info("Cannot open a window ({}); running headless", SDL_GetError());
    return nullptr;
  }
  w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
  if (!w->impl_->context) {
    Log::Info("Cannot create an OpenGL 3.3 context ({}); running headless", SDL_GetError());
    return nullptr;
  }
  SDL_GL_SetSwapInterval(0);  // the engine paces frames itself
  w->width_ = width;
  w->height_ = height;
  Screen::SetSize(width, height);
  return w;
}

void Window::Attach(Engine& engine) {
  impl_->engine = &engine;
  impl_->inputHook = engine.AddPhaseHook(FramePhase::Input, [this, &engine] { PumpEvents(engine); });
  impl_->renderHook = engine.AddPhaseHook(FramePhase::Render, [this] { Present(); });
}

void Window::PumpEvents(Engine& engine) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      engine.RequestQuit();
    } else if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          if (!minimised_) {
            minimised_ = true;
            engine.SetApplicationPaused(true);
          }
          break;
        case SDL_WINDOWEVENT_RESTORED:
          if (minimised_) {
            minimised_ = false;
            engine.SetApplicationPaused(false);
          }
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          width_ = e.window.data1;
          height_ = e.window.data2;
          Screen::SetSize(width_, height_);
          break;
        default:
          break;
      }
    } else {
      ForwardInput(e);
    }
  }
}

void Window::ForwardInput(const SDL_Event& e) const {
  // UI screen points count from the bottom-left corner; SDL's from the top-left.
  auto mouse = [this](int x, int y) { return Vector2{static_cast<float>(x), static_cast<float>(height_ - y)}; };
  auto finger = [this](float x, float y) {
    return Vector2{x * static_cast<float>(width_), (1.0f - y) * static_cast<float>(height_)};
  };
  auto fingerId = [](SDL_FingerID id) { return static_cast<int>(id & 0x7fffffff); };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry touches
      PointerButton b = e.button.button == SDL_BUTTON_RIGHT    ? PointerButton::Right
                        : e.button.button == SDL_BUTTON_MIDDLE ? PointerButton::Middle
                                                               : PointerButton::Left;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        EventSystem::HostPointerDown(mouse(e.button.x, e.button.y), EventSystem::kMousePointer, b);
      } else {
        EventSystem::HostPointerUp(mouse(e.button.x, e.button.y), EventSystem::kMousePointer);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) EventSystem::HostPointerMove(mouse(e.motion.x, e.motion.y), EventSystem::kMousePointer);
      break;
    case SDL_FINGERDOWN:
      EventSystem::HostPointerDown(finger(e.tfinger.x, e.tfinger.y), fingerId(e.tfinger.fingerId));
      break;
    case SDL_FINGERMOTION:
      EventSystem::HostPointerMove(finger(e.tfinger.x, e.tfinger.y), fingerId(e.tfinger.fingerId));
      break;
    case SDL_FINGERUP:
      EventSystem::HostPointerUp(finger(e.tfinger.x, e.tfinger.y), fingerId(e.tfinger.fingerId));
      break;
    case SDL_TEXTINPUT:
      EventSystem::HostTextInput(e.text.text);
      break;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: EventSystem::HostKeyDown(UIKey::Backspace); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: EventSystem::HostKeyDown(UIKey::Return); break;
        case SDLK_ESCAPE: EventSystem::HostKeyDown(UIKey::Escape); break;
        default: break;
      }
      break;
    default:
      break;
  }
}

void Window::Present() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(0.33f, 0.27f, 0.20f, 1.0f);  // the mine's earth tone until the world draws itself
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(impl_->window);
}

}  // namespace engine
