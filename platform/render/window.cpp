/*
 * Owns the SDL window, its OpenGL context and at most one game controller, and turns SDL events
 * into handler calls. open builds everything in dependency order and hands back a window whose
 * context is current; the destructor takes it down in reverse. During a frame, pump drains the
 * event queue and swap shows the back buffer. The close flag, the controller handle and the vsync
 * result are the state kept between calls.
 */
#include "platform/render/window.h"

#include "platform/render/gl.h"

#include <SDL.h>

#include <cstdlib>

namespace ct {

// A variable that is set but empty counts as unset.
bool Window::displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Returns null with a message in error on failure. Each failing step first undoes the earlier
// ones, since no Window exists yet whose destructor could do it.
std::unique_ptr<Window> Window::open(const WindowSettings& s, std::string& error) {
  if (!displayAvailable()) {
    error = "no display: DISPLAY and WAYLAND_DISPLAY are unset (run headless, or under xvfb-run)";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // the outline pass masks with stencil
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Zero or a negative sample count turns multisampling off; both attributes are written either
  // way so that no earlier value remains.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, s.msaaSamples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, s.msaaSamples > 0 ? s.msaaSamples : 0);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* win = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     s.width, s.height, flags);
  if (!win) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(win);
  if (!ctx) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The swap interval and glViewport below act on the current context, so this has to come first.
  SDL_GL_MakeCurrent(win, ctx);
  // Controllers are optional: without the subsystem the game plays with keyboard and mouse.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // From here on the handles belong to the Window, and its destructor releases them.
  std::unique_ptr<Window> w(new Window());
  w->win_ = win;
  w->ctx_ = ctx;
  w->setVsync(s.vsync);
  // Window-manager resizes of a fresh window can lag; the drawable size is what we render to.
  glViewport(0, 0, w->width(), w->height());
  return w;
}

Window::~Window() {
  // The controller closes before its subsystem, the context goes before the window, and video
  // stops last.
  if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
  // Starting this subsystem was optional and may have failed, so it is stopped only if it runs.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (ctx_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(ctx_));
  if (win_) SDL_DestroyWindow(win_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

MouseButton mapButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::Other;
  }
}

}  // namespace

// Handles all waiting events and returns false once a close was requested. The flag is not cleared
// here, so later calls return false too.
bool Window::pump(WindowEvents& h) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        h.onQuit();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        h.onKey(e.key.keysym.sym, SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        h.onMouseButton(mapButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                        Vec2(float(e.button.x), float(e.button.y)), e.button.clicks);
        break;
      case SDL_MOUSEMOTION:
        h.onMouseMotion(Vec2(float(e.motion.x), float(e.motion.y)),
                        Vec2(float(e.motion.xrel), float(e.motion.yrel)));
        break;
      case SDL_MOUSEWHEEL: {
        // Undoes the system's reversed scrolling, so handlers get the same sign for the same wheel
        // direction.
        float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        h.onWheel(Vec2(e.wheel.preciseX, e.wheel.preciseY) * sign);
        break;
      }
      case SDL_TEXTINPUT:
        h.onText(e.text.text);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // Only the first controller is used; others are ignored while it is open. In this event
        // which is a device index, but in the removal event it is an instance id, hence the
        // different lookup there.
        if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(pad_))) ==
                        e.cdevice.which) {
          SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
          pad_ = nullptr;
          // No more axis events come from an unplugged controller, so the axes are zeroed here;
          // otherwise a stick held at that moment would keep its last value.
          for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) h.onPadAxis(a, 0.f);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        h.onPadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION:
        // The raw range is -32768 to 32767, so each side has its own divisor and both ends reach
        // exactly -1 and 1.
        h.onPadAxis(e.caxis.axis, e.caxis.value < 0 ? e.caxis.value / 32768.f : e.caxis.value / 32767.f);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Passes the drawable size in pixels rather than the event's own numbers, which are in
            // window units.
            h.onResize(width(), height());
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            h.onFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            h.onFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          // A hidden window is reported like a minimized one, and a shown one like a restored one.
          case SDL_WINDOWEVENT_HIDDEN:
            h.onMinimize(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            h.onMinimize(false);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            // SDL also sends a quit event when the last window closes, so onQuit can arrive more
            // than once and handlers must accept that.
            closeRequested_ = true;
            h.onQuit();
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
  return !closeRequested_;
}

void Window::swap() { SDL_GL_SwapWindow(win_); }

// In pixels, as glViewport expects, while setSize takes window units; the two can differ on scaled
// displays.
int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(win_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(win_, &w, &h);
  return h;
}

Vec2 Window::size() const { return Vec2(float(width()), float(height())); }

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(win_, title.c_str()); }

// If the request fails, the driver's actual interval decides: asking for off while it stays at 1
// leaves vsync_ true.
void Window::setVsync(bool on) {
  // Not every driver honours the request; remember what actually took.
  vsync_ = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 ? on : SDL_GL_GetSwapInterval() != 0;
}

void Window::setRelativeMouse(bool on) { SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); }
bool Window::relativeMouse() const { return SDL_GetRelativeMouseMode() == SDL_TRUE; }

void Window::setSize(int w, int h) { SDL_SetWindowSize(win_, w, h); }

// The desktop kind of fullscreen keeps the current display mode instead of switching resolution.
void Window::setFullscreen(bool on) { SDL_SetWindowFullscreen(win_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }
bool Window::fullscreen() const { return (SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool Window::hasInputFocus() const { return (SDL_GetWindowFlags(win_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// The position is in window units and loses its fraction.
void Window::warpMouse(Vec2 pos) { SDL_WarpMouseInWindow(win_, static_cast<int>(pos.x), static_cast<int>(pos.y)); }

// Text events reach pump only while text input is on.
void Window::setTextInput(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// Needs a current context. glGetString may return null, which std::string cannot take, so "?"
// stands in.
std::string Window::glInfo() const {
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return str(GL_VENDOR) + " / " + str(GL_RENDERER) + " / " + str(GL_VERSION);
}

}  // namespace ct
