#pragma once
// Phone services behind one seam: vibration, reachability, links, quit, sleep mode, pause/resume,
// package id. State lives with the engine (a fresh engine starts from the defaults), and every call
// is recorded so tests can read what the game asked of the device.
#include <functional>
#include <string>
#include <vector>

namespace ct {

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

using LinkOpener = std::function<bool(const std::string& url)>;

struct DeviceRecord {
  int vibrations = 0;
  int quits = 0;
  std::vector<std::string> opened;   // links handed to the opener
  std::vector<std::string> refused;  // links turned down by the scheme check
  std::vector<bool> pauses;          // every notifyPause, in order
  bool neverSleep = false;
};

class Device {
 public:
  static void vibrate();

  static Reachability reachability();  // default: local network
  static void setReachability(Reachability r);
  static bool isOnline();              // carrier data or local network

  // Opens http://, https:// and store-scheme links through the link opener; anything else is
  // refused and logged. True when the opener took the link.
  static bool openURL(const std::string& url);
  static bool isAllowedURL(const std::string& url);
  static void setStoreScheme(std::string scheme);  // default "market://"
  static const std::string& storeScheme();
  // The default opener only records; the window build installs desktopLinkOpener().
  static void setLinkOpener(LinkOpener opener);
  // Told when an allowed link could not be opened (no browser), so the player hears of it.
  static void setLinkFailedHandler(std::function<void(const std::string& url)> fn);

  static void quit();  // sets the engine's quit flag
  static void setNeverSleep(bool on);
  static bool neverSleep();

  static const std::string& packageId();  // default "com.caretaker.game"
  static void setPackageId(std::string id);
  static std::string platformName() { return "Linux"; }

  // App pause/resume: onApplicationPause(paused) to every component of every active object.
  static void notifyPause(bool paused);

  static const DeviceRecord& record();
};

// The window's display mode. The windowed build installs the switches; without them (headless, tests)
// a request is only remembered.
struct Display {
  using Switch = std::function<void(bool)>;
  static void install(Switch fullscreen, Switch vsync);
  static void setFullscreen(bool on);
  static bool fullscreen();
  static void setVsync(bool on);
  static bool vsync();
  // Share of the window the 3-D world is drawn at (0.25 to 1, stretched up; the UI stays sharp),
  // or 0 for automatic: lowered while frames run long. The window picks it up on its next frame.
  static void setRenderScale(float scale);
  static float renderScale();
};

// Runs `xdg-open URL` (fork + execvp, the URL as one argument, no shell). False when the program
// cannot be started.
LinkOpener desktopLinkOpener();
// The same with another program (tests point it at a stand-in).
LinkOpener programLinkOpener(std::string program);

}  // namespace ct
