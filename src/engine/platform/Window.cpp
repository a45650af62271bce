/*
 * Opens an SDL window with an OpenGL context and ties it to the engine's frame through two phase
 * hooks. TryOpen returns null when there is no usable display, and the caller then runs headless.
 * After Attach, the input hook drains SDL's queue and the render hook draws and swaps. The
 * window's sizes in points and pixels are cached on opening and on each size change; drawing,
 * input conversion and screenshots all read that cache. The renderers own GL objects, so they are
 * created after the context and destroyed before it.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengl.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlInput.h"
#include "engine/render/Font.h"
#include "engine/render/UIRenderer.h"
#include "engine/render/WorldRenderer.h"
#include "engine/scene/Engine.h"

namespace engine {

// The engine pointer is not owned and stays null until Attach, which is how the destructor knows
// whether there are hooks to remove.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  int inputHook = 0;
  int renderHook = 0;
  Engine* engine = nullptr;
  std::unique_ptr<WorldRenderer> world;
  std::unique_ptr<UIRenderer> ui;
};

// Also runs for a window that TryOpen gave up on halfway, hence the null checks on context and
// window. The last call balances the SDL_InitSubSystem in TryOpen.
Window::~Window() {
  if (!impl_) return;
  // The hooks capture this window and must not outlive it. The stored pointer is compared with the
  // current engine before it is used, so an engine that is no longer current is not touched.
  if (impl_->engine && Engine::Current() == impl_->engine) {
    impl_->engine->RemovePhaseHook(impl_->inputHook);
    impl_->engine->RemovePhaseHook(impl_->renderHook);
  }
  impl_->ui.reset();  // their GL objects go while the context is still there
  impl_->world.reset();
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
  // With the variable unset and the driver "dummy", requested is null and the run is headless;
  // with both "offscreen", opening goes on. No Window exists yet to shut the subsystem down, so it
  // is done here.
  if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Log::Info("No display; running headless");
    return nullptr;
  }
  // SDL reads these attributes when the window and context are created, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // From here on an early return destroys w, and its destructor releases whatever was made so far.
  std::unique_ptr<Window> w(new Window());
  w->impl_ = std::make_unique<Impl>();
  w->impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->impl_->window) {
    Log::Info("Cannot open a window ({}); running headless", SDL_GetError());
    return nullptr;
  }
  // This also makes the context current, which the renderers below rely on.
  w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
  if (!w->impl_->context) {
    Log::Info("Cannot create an OpenGL 3.3 context ({}); running headless", SDL_GetError());
    return nullptr;
  }
  SDL_GL_SetSwapInterval(0);  // the engine paces frames itself
  w->impl_->world = std::make_unique<WorldRenderer>(Font::UIFont());
  w->impl_->ui = std::make_unique<UIRenderer>(Font::UIFont());
  // The window may not get the size asked for, so the real one is read back before the first
  // frame.
  w->UpdateSize();
  return w;
}

// Both hooks keep the address of this window, and the input hook keeps a reference to the engine
// as well.
void Window::Attach(Engine& engine) {
  impl_->engine = &engine;
  impl_->inputHook = engine.AddPhaseHook(FramePhase::Input, [this, &engine] { PumpEvents(engine); });
  impl_->renderHook = engine.AddPhaseHook(FramePhase::Render, [this] { Present(); });
}

void Window::PumpEvents(Engine& engine) {
  SDL_Event e;
  // The queue is emptied every time, so no input waits for a later frame. A quit is only
  // requested, and the events behind it are still handled.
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
          // SDL also sends RESTORED when a maximised window returns to normal size; the flag keeps
          // that from ending a pause that never began.
          if (minimised_) {
            minimised_ = false;
            engine.SetApplicationPaused(false);
          }
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(); break;
        default: break;
      }
    } else {
      SdlInput::Forward(e, {width_, height_, pixelWidth_, pixelHeight_});
    }
  }
}

// Screen is given pixels, not points: a window of 540 by 960 points at double density reports 1080
// by 1920.
void Window::UpdateSize() {
  SDL_GetWindowSize(impl_->window, &width_, &height_);
  SDL_GL_GetDrawableSize(impl_->window, &pixelWidth_, &pixelHeight_);
  Screen::SetSize(pixelWidth_, pixelHeight_);
}

void Window::DrawFrame() {
  glViewport(0, 0, pixelWidth_, pixelHeight_);
  glClearColor(0.33f, 0.27f, 0.20f, 1.0f);  // the mine's earth tone until the world draws itself
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  impl_->world->Draw(pixelWidth_, pixelHeight_);  // the 3D world under the canvases
  impl_->ui->Draw(pixelWidth_, pixelHeight_);
}

void Window::Present() {
  DrawFrame();
  SDL_GL_SwapWindow(impl_->window);
}

std::vector<uint8_t> Window::Screenshot() {
  // A buffer swap leaves the back buffer's content undefined, so the frame is drawn afresh and
  // read before any swap.
  DrawFrame();
  glFinish();
  const auto w = static_cast<size_t>(pixelWidth_);
  const auto h = static_cast<size_t>(pixelHeight_);
  std::vector<uint8_t> bottomUp(w * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, pixelWidth_, pixelHeight_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> out(bottomUp.size());
  for (size_t y = 0; y < h; ++y) {
    // OpenGL returns the bottom row first and images start at the top, so rows are copied in
    // reverse: with h = 3, output row 0 comes from row 2.
    std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>((h - 1 - y) * w * 4), w * 4,
                out.begin() + static_cast<ptrdiff_t>(y * w * 4));
  }
  return out;
}

}  // namespace engine

namespace engine {

const WorldRenderer::FrameStats& Window::worldStats() const { return impl_->world->lastFrame(); }

bool Window::SaveScreenshot(const std::string& path) {
  std::vector<uint8_t> rgba = Screenshot();
  // The surface borrows the pixels without copying them, so rgba must outlive it, and
  // SDL_FreeSurface leaves them alone. RGBA32 means bytes in the order R, G, B, A on any machine,
  // matching what glReadPixels wrote.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), pixelWidth_, pixelHeight_, 32, pixelWidth_ * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
