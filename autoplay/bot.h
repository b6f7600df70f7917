#pragma once
// A player bot that plays through the same input a person uses: it clicks buttons only when they
// are on screen and pressable, walks the player by holding movement keys and turning with the
// mouse, and presses the interact key. A plan is an ordered list of steps; a step that cannot be
// done fails the run with the step, the frame and what the bot saw.
#include "platform/core/engine.h"

#include "platform/ui/ui.h"

#include <memory>

namespace ct {
class FirstPersonController;
}

#include <functional>
#include <string>
#include <vector>

namespace autoplay {

enum class StepKind { Click, WaitVisible, WaitClickable, WaitScene, WalkTo, Interact, PickUp, PutDown, WaitOn, Wait, Check, Screenshot, Tap, Type };

struct Step {
  StepKind kind = StepKind::Wait;
  std::string target;       // object name or path ("Popup/OK"), or scene name
  double seconds = 0;       // Wait: how long; otherwise the step's time limit (0: default)
  std::string note;         // what the step is for, printed with it
  std::function<bool(ct::Engine&, std::string& why)> check;  // Check: a condition on the game
  float within = 0;         // WalkTo: arrived this close (metres, on the floor) to the target's centre
};

Step click(std::string button, std::string note = {});
Step waitVisible(std::string object, std::string note = {});
Step waitScene(std::string scene, std::string note = {});
// Until the button is on screen and nothing covers it (an ad or a loading panel may).
Step waitClickable(std::string button, std::string note = {});
Step walkTo(std::string object, std::string note = {});
// Up to an object the player uses (a seat, a box, the bin): close enough to reach it.
Step walkNear(std::string object, float metres, std::string note = {});
Step interact(std::string object, std::string note = {});
// Walks up to the object, looks at it and takes it into the hand.
Step pickUp(std::string object, std::string note = {});
// Carries what is held into the volume and puts it down on its floor.
Step putDownIn(std::string volume, std::string note = {});
// Until the object is switched on (active itself, shown or not); `limit` seconds at most.
Step waitOn(std::string object, double limit, std::string note = {});
Step wait(double seconds, std::string note = {});
Step check(std::string what, std::function<bool(ct::Engine&, std::string& why)> fn);
// Clicks the item (tagged "Item") once it lies still at the anchor object, as a player taps what
// comes onto the counter.
Step tapAt(std::string anchor, std::string note = {});
// Reads the amount shown on the label and presses the keypad's keys ("Keypad_<c>") for it, then
// "Keypad_OK", once the keypad takes input.
Step typeShown(std::string label, std::string note = {});
// A picture of the window (skipped, and said so, when the run has no window).
Step screenshot(std::string file, std::string note = {});

// A popup that may come up by itself (a rating prompt) and the button a player closes it with.
struct Interruption {
  std::string popup;
  std::string dismissButton;
};

struct Plan {
  std::string name;
  std::vector<Step> steps;
  std::vector<Interruption> interruptions;
};

// Finds an active object by name or by a path of names ("Dialogs/LevelComplete/Next").
ct::GameObject* findActive(ct::Engine& e, const std::string& pathOrName);
// The same, active or not (for messages about what exists but is hidden).
ct::GameObject* findAny(ct::Engine& e, const std::string& pathOrName);

enum class BotState { Running, Done, Failed };

class Bot {
 public:
  explicit Bot(Plan plan);

  // Called once after every frame; feeds the input for the next frame.
  BotState step(ct::Engine& e);
  BotState state() const { return state_; }
  const std::string& failure() const { return failure_; }
  // Each finished step as it was printed.
  const std::vector<std::string>& transcript() const { return transcript_; }
  void setPrinter(std::function<void(const std::string&)> p) { print_ = std::move(p); }
  // Where screenshots go; unset (headless) skips screenshot steps.
  void setScreenshotDir(std::string dir) { shotDir_ = std::move(dir); }
  // The window asks before each swap: a file to write the frame to, or empty.
  std::string pendingScreenshot() const { return shotPending_; }
  void screenshotTaken(bool ok, const std::string& error);
  const std::vector<std::string>& screenshots() const { return shots_; }

  static constexpr double kDefaultLimit = 60.0;  // seconds of real frame time per step
  // How long a button may sit on screen, needing a click the held pointer cannot give, before
  // the step fails saying so.
  static constexpr double kHeldPointerGrace = 2.0;

  // While the pointer is held, a prompt's button that a click at the crosshair acts on is clicked
  // rather than pressed with its key (a run by mouse); off, the key is pressed.
  void setPreferClicks(bool on) { preferClicks_ = on; }
  // Presses of the route that a person could make only one way: "press 'X' by keyboard: ..."
  // (with the pointer free, Tab and Enter do not reach it; held, no key presses it) or by mouse.
  const std::vector<std::string>& oneWayPresses() const { return oneWay_; }

 private:
  bool doClick(ct::Engine& e, const Step& s, std::string& seen);
  bool doWalk(ct::Engine& e, const Step& s, std::string& seen);
  bool doInteract(ct::Engine& e, const Step& s, std::string& seen);
  bool doTap(ct::Engine& e, const Step& s, std::string& seen);
  bool doType(ct::Engine& e, const Step& s, std::string& seen);
  bool doCarry(ct::Engine& e, const Step& s, std::string& seen);
  void walkAlong(ct::Engine& e, ct::FirstPersonController& fp, const ct::Vec3& goal, std::string& seen);
  static bool clearView(const ct::Vec3& eye, const ct::Vec3& point, ct::GameObject& target);
  static ct::Vec3 standSpotFor(ct::Engine& e, ct::FirstPersonController& fp, ct::GameObject& target,
                               const ct::Vec3& point, float radius);
  bool handleAd(ct::Engine& e);
  bool handleInterruption(ct::Engine& e);
  float steer(ct::Engine& e, ct::FirstPersonController& fp, const ct::Vec3& toward, bool& forward, bool pitch = false);
  // Turns the view by these degrees as a person's mouse does: relative motion while the pointer
  // is held, otherwise a drag with the right button; false while waiting for the pointer.
  bool turnView(ct::Engine& e, ct::FirstPersonController& fp, float yawDeg, float pitchDeg);
  static std::string noControl(ct::Engine& e, ct::FirstPersonController& fp);
  void notePressWays(ct::Engine& e, const std::string& name, ct::GameObject& obj);
  void releaseInputs(ct::Engine& e);
  void finishStep(ct::Engine& e, const std::string& outcome);
  void fail(ct::Engine& e, const std::string& seen);

  Plan plan_;
  size_t index_ = 0;
  BotState state_ = BotState::Running;
  std::string failure_;
  std::vector<std::string> transcript_;
  std::function<void(const std::string&)> print_;
  double stepStart_ = -1;
  // Click in progress: pressed this frame, released the next.
  bool pressed_ = false;
  bool dismissPressed_ = false;
  bool adPressed_ = false;
  bool adShotTaken_ = false;
  int releasedFrames_ = 0;
  std::shared_ptr<bool> clickFired_ = std::make_shared<bool>(false);
  ct::Ref<ct::Button> clickButton_;
  int clickListener_ = 0;
  // Walking.
  std::vector<ct::Vec3> path_;
  size_t corner_ = 0;
  double lastProgressTime_ = 0;
  float bestDistance_ = 1e9f;
  bool walking_ = false;
  bool stuck_ = false;
  double lastPathTime_ = -100;
  ct::Vec2 mouse_{0.f};
  int regrab_ = 0;
  int interactFrames_ = 0;
  bool aimSettled_ = false;  // Interact: the last turn left the aim within a few degrees
  bool walkTargetSeen_ = false;
  // Carrying: frames since the interact key went down (0: not pressed), where to stand.
  int carryFrames_ = 0;
  bool standChosen_ = false, aiming_ = false;
  ct::Vec3 standSpot_{0.f};
  void in0(ct::Engine& e);  // lets go of the walking inputs
  int adClicks_ = 0;
  bool tapPressed_ = false;
  std::vector<std::string> keys_;  // Type: the buttons still to press
  size_t keyIndex_ = 0;
  std::string shotDir_, shotPending_;
  std::vector<std::string> shots_;
  bool shotDone_ = false;
  std::string shotError_;
  // Held pointer: frames waited for the window to take the pointer, the key a prompt was pressed
  // with, since when a button has waited for a click the held pointer cannot give.
  int lockWait_ = 0;
  int dragFrames_ = 0;
  ct::Key keyPressed_ = ct::Key::None;
  double heldBlockSince_ = -1;
  bool preferClicks_ = false;
  std::vector<std::string> oneWay_;
  std::string lastWaysChecked_;
};

}  // namespace autoplay
