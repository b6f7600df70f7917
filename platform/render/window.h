#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, and the event pump that feeds input.
#include "platform/core/math.h"

#include <memory>
#include <string>
#include <string_view>

struct SDL_Window;

namespace ct {

struct WindowSettings {
  std::string title = "Caretaker";
  int width = 1280, height = 720;
  bool resizable = true;
  bool vsync = false;
  bool hidden = false;  // tests and off-screen runs
  int msaaSamples = 0;
};

// Mouse buttons numbered the way game code asks for them: 0 left, 1 right, 2 middle.
enum class MouseButton { Left = 0, Right = 1, Middle = 2, Other = 3 };

// What the pump reports. Positions are window pixels, origin at the top left.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // key: the SDL key code; name: its readable name ("A", "Escape", "Left Shift", "AC Back").
  virtual void onKey(int key, std::string_view name, bool down, bool repeat) {}
  virtual void onMouseButton(MouseButton b, bool down, Vec2 pos, int clicks) {}
  virtual void onMouseMotion(Vec2 pos, Vec2 delta) {}
  virtual void onWheel(Vec2 delta) {}
  virtual void onText(std::string_view utf8) {}
  virtual void onResize(int width, int height) {}
  virtual void onFocus(bool gained) {}
  // The window was minimised (or hidden) or came back from it.
  virtual void onMinimize(bool minimized) {}
  virtual void onQuit() {}
  // Game controller: SDL_GameControllerButton and SDL_GameControllerAxis numbers; axes -1..1
  // (triggers 0..1).
  virtual void onPadButton(int button, bool down) {}
  virtual void onPadAxis(int axis, float value) {}
};

class Window {
 public:
  // Opens the window and makes its context current. Returns null with a message in error when
  // there is no display, no GL 3.3 or the window cannot be made; never aborts.
  static std::unique_ptr<Window> open(const WindowSettings& s, std::string& error);
  // True when an X11 or Wayland display is named in the environment.
  static bool displayAvailable();

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drains pending events into the handler; false once the window was asked to close.
  bool pump(WindowEvents& handler);
  void swap();
  Vec2 size() const;  // drawable size in pixels
  int width() const;
  int height() const;
  bool closeRequested() const { return closeRequested_; }

  void setTitle(const std::string& title);
  void setVsync(bool on);
  bool vsync() const { return vsync_; }
  // Hides the cursor and reports unbounded relative motion (first-person look).
  void setRelativeMouse(bool on);
  bool relativeMouse() const;
  void setSize(int w, int h);
  // Borderless fullscreen on the window's display, or back to the window it was.
  void setFullscreen(bool on);
  bool fullscreen() const;
  bool hasInputFocus() const;
  // Moves the system pointer to window pixels (x, y).
  void warpMouse(Vec2 pos);
  // Starts or stops text-entry events.
  void setTextInput(bool on);
  std::string glInfo() const;  // vendor, renderer and version, for logs
  SDL_Window* sdl() const { return win_; }

 private:
  Window() = default;
  SDL_Window* win_ = nullptr;
  void* ctx_ = nullptr;
  bool vsync_ = false;
  bool closeRequested_ = false;
  void* pad_ = nullptr;  // the game controller in use
};

}  // namespace ct
