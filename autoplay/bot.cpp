#include "autoplay/bot.h"

#include "platform/adsdk/ad_sim.h"
#include "platform/fpkit/fpkit.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/fx/fx.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/pointer_lock.h"
#include "platform/ui/ui.h"

#include <fmt/format.h>

#include <sstream>

namespace autoplay {

Step click(std::string b, std::string note) { return {StepKind::Click, std::move(b), 0, std::move(note), {}}; }
Step waitVisible(std::string o, std::string note) { return {StepKind::WaitVisible, std::move(o), 0, std::move(note), {}}; }
Step waitClickable(std::string b, std::string note) { return {StepKind::WaitClickable, std::move(b), 0, std::move(note), {}}; }
Step waitScene(std::string s, std::string note) { return {StepKind::WaitScene, std::move(s), 0, std::move(note), {}}; }
Step walkTo(std::string o, std::string note) { return {StepKind::WalkTo, std::move(o), 0, std::move(note), {}}; }
// A distance above 0 changes what doWalk takes as arrival: being nearer than this on the floor,
// with the player in control, in place of standing in the target's volume.
Step walkNear(std::string o, float metres, std::string note) {
  Step s{StepKind::WalkTo, std::move(o), 0, std::move(note), {}};
  s.within = metres;
  return s;
}
Step pickUp(std::string o, std::string note) { return {StepKind::PickUp, std::move(o), 0, std::move(note), {}}; }
Step putDownIn(std::string o, std::string note) { return {StepKind::PutDown, std::move(o), 0, std::move(note), {}}; }
// A limit above 0 replaces kDefaultLimit for this step; 0 keeps the default.
Step waitOn(std::string o, double limit, std::string note) { return {StepKind::WaitOn, std::move(o), limit, std::move(note), {}}; }
Step interact(std::string o, std::string note) { return {StepKind::Interact, std::move(o), 0, std::move(note), {}}; }
Step tapAt(std::string a, std::string note) { return {StepKind::Tap, std::move(a), 0, std::move(note), {}}; }
Step typeShown(std::string l, std::string note) { return {StepKind::Type, std::move(l), 0, std::move(note), {}}; }
// Here the seconds are the length of the wait itself, not a time limit, and running over them is
// no failure.
Step wait(double s, std::string note) { return {StepKind::Wait, {}, s, std::move(note), {}}; }
Step screenshot(std::string f, std::string note) { return {StepKind::Screenshot, std::move(f), 0, std::move(note), {}}; }
Step check(std::string what, std::function<bool(ct::Engine&, std::string&)> fn) {
  return {StepKind::Check, std::move(what), 0, {}, std::move(fn)};
}

namespace {

// Empty parts are dropped, so "/A//B/" gives the same two parts as "A/B", and "/" gives none,
// which find answers with null.
std::vector<std::string> splitPath(const std::string& p) {
  std::vector<std::string> parts;
  std::stringstream ss(p);
  std::string part;
  while (std::getline(ss, part, '/'))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// Depth-first search for the last path element under any match of the first.
ct::GameObject* findIn(ct::GameObject& o, const std::vector<std::string>& parts, size_t i, bool activeOnly) {
  // An inactive object hides its whole subtree from this search, so the children need no look.
  if (activeOnly && !o.activeInHierarchy()) return nullptr;
  size_t next = i;
  if (o.name() == parts[i]) {
    if (i + 1 == parts.size()) return &o;
    // Levels between two parts may be left out of the path. For "A/C" in a tree A, B, C, the match
    // on A moves next to 1, B leaves it there, and C matches as the last part.
    next = i + 1;
  }
  for (auto& c : o.children())
    if (auto* f = findIn(*c, parts, next, activeOnly)) return f;
  return nullptr;
}

ct::GameObject* find(ct::Engine& e, const std::string& path, bool activeOnly) {
  auto parts = splitPath(path);
  if (parts.empty()) return nullptr;
  ct::GameObject* found = nullptr;
  e.forEachRoot([&](ct::GameObject& r) {
    // The walk over the roots goes on after a match, so this test keeps the first one from being
    // overwritten.
    if (!found) found = findIn(r, parts, 0, activeOnly);
  });
  return found;
}

// These words stand before the quoted target in transcript and failure lines, so each must read on
// into it, as in "walk to 'Door'".
const char* kindName(StepKind k) {
  switch (k) {
    case StepKind::Click: return "click";
    case StepKind::WaitVisible: return "wait for";
    case StepKind::WaitClickable: return "wait until pressable";
    case StepKind::WaitScene: return "wait for scene";
    case StepKind::WalkTo: return "walk to";
    case StepKind::Interact: return "interact with";
    case StepKind::PickUp: return "pick up";
    case StepKind::PutDown: return "put down in";
    case StepKind::WaitOn: return "wait until on";
    case StepKind::Wait: return "wait";
    case StepKind::Check: return "check";
    case StepKind::Screenshot: return "screenshot";
    case StepKind::Tap: return "tap the item at";
    case StepKind::Type: return "type the amount on";
  }
  return "?";
}

}  // namespace

ct::GameObject* findActive(ct::Engine& e, const std::string& p) { return find(e, p, true); }
ct::GameObject* findAny(ct::Engine& e, const std::string& p) { return find(e, p, false); }

Bot::Bot(Plan plan) : plan_(std::move(plan)) {}

void Bot::releaseInputs(ct::Engine& e) {
  auto& in = e.system<ct::InputSystem>();
  if (pressed_) in.feedMouseButton(0, false);
  if (keyPressed_ != ct::Key::None) in.feedKey(keyPressed_, false);
  keyPressed_ = ct::Key::None;
  if (walking_) {
    in.feedKey(ct::Key::W, false);
    in.feedMouseButton(1, false);
  }
  pressed_ = false;
  walking_ = false;
}

// Writes the transcript line while index_ still names the finished step, then moves on and clears
// what belongs to one step. State added for a new kind of step needs its reset here, or the next
// step starts with the old value.
void Bot::finishStep(ct::Engine& e, const std::string& outcome) {
  const Step& s = plan_.steps[index_];
  std::string line = fmt::format("[{:7.2f} s] step {}/{}: {} {}{}{}", e.realtime(), index_ + 1, plan_.steps.size(),
                                 kindName(s.kind), s.kind == StepKind::Wait ? fmt::format("{:.2f} s", s.seconds) : "'" + s.target + "'",
                                 s.note.empty() ? "" : " (" + s.note + ")", outcome.empty() ? "" : ": " + outcome);
  transcript_.push_back(line);
  if (print_) print_(line);
  ++index_;
  // Negative means not begun: step() stamps the time on its next call, so the limit of the next
  // step counts from there.
  stepStart_ = -1;
  path_.clear();
  corner_ = 0;
  lastPathTime_ = -100;
  regrab_ = 0;
  bestDistance_ = 1e9f;
  // The stall timers in doWalk and walkAlong measure from this moment, so a long step before a
  // walk doesn't make the walk look stuck at its start.
  lastProgressTime_ = e.realtime();
  interactFrames_ = 0;
  aimSettled_ = false;
  walkTargetSeen_ = false;
  standChosen_ = false;
  aiming_ = false;
  carryFrames_ = 0;
  if (index_ >= plan_.steps.size()) {
    releaseInputs(e);
    state_ = BotState::Done;
  }
}

// index_ stays on the failed step, and step() does nothing more once the state has left Running.
// The inputs are let go so the game isn't left with a key down.
void Bot::fail(ct::Engine& e, const std::string& seen) {
  const Step& s = plan_.steps[index_];
  failure_ = fmt::format("{}: step {}/{} ({} '{}'{}) could not be done at frame {} ({:.2f} s): {}", plan_.name,
                         index_ + 1, plan_.steps.size(), kindName(s.kind), s.target,
                         s.note.empty() ? "" : ", " + s.note, e.frameCount(), e.realtime(), seen);
  releaseInputs(e);
  state_ = BotState::Failed;
}

// True means the ad has this frame and the plan must not act. The step's own clock runs on
// meanwhile, because stepStart_ isn't moved.
bool Bot::handleAd(ct::Engine& e) {
  auto* sim = ct::AdSimSystem::get();
  if (!sim || !sim->isShowing()) return false;
  if (!sim->overlayAttached()) return true;  // headless: the simulated viewer closes it
  // The first ad of a window run is kept as a picture for whoever reviews the run.
  if (!shotDir_.empty() && !adShotTaken_ && findActive(e, "AdPage")) {
    // A picture takes at least two calls: one leaves the path in shotPending_, a later one finds
    // shotDone_ set by screenshotTaken. A failed picture is not kept and not tried again, since
    // adShotTaken_ is set either way; the run goes on.
    if (shotDone_) {
      shotDone_ = false;
      adShotTaken_ = true;
      if (shotError_.empty()) shots_.push_back(shotPending_);
      shotPending_.clear();
    } else {
      shotPending_ = shotDir_ + "/ad_overlay.png";
    }
    return true;
  }
  // The window shows the ad with a close button: press it like a person once it works.
  if (auto* btnObj = findActive(e, "AdClose")) {
    auto* b = btnObj->getComponent<ct::Button>();
    auto* r = btnObj->getComponent<ct::UIRect>();
    auto& ui = e.system<ct::UISystem>();
    auto& in = e.system<ct::InputSystem>();
    // The release comes one call after the press, so the button sees both as separate frames.
    if (adPressed_) {
      in.feedMouseButton(0, false);
      adPressed_ = false;
    } else if (b && r && ui.isClickable(*b)) {
      in.feedMouseMove(ct::UISystem::screenCenter(*r));
      in.feedMouseButton(0, true);
      adPressed_ = true;
      ++adClicks_;
    }
  }
  return true;
}

bool Bot::handleInterruption(ct::Engine& e) {
  if (dismissPressed_) {
    e.system<ct::InputSystem>().feedMouseButton(0, false);
    dismissPressed_ = false;
    return true;
  }
  for (const auto& i : plan_.interruptions) {
    if (!findActive(e, i.popup)) continue;
    ct::GameObject* b = findActive(e, i.dismissButton);
    auto* sel = b ? b->getComponent<ct::Selectable>() : nullptr;
    auto* rect = b ? b->getComponent<ct::UIRect>() : nullptr;
    if (sel && rect && e.system<ct::UISystem>().isClickable(*sel) && !e.system<ct::InputSystem>().pointerHeld()) {
      auto& in = e.system<ct::InputSystem>();
      in.feedMouseMove(ct::UISystem::screenCenter(*rect));
      in.feedMouseButton(0, true);
      dismissPressed_ = true;
      std::string line = fmt::format("[{:7.2f} s] dismissed '{}' with '{}'", e.realtime(), i.popup, i.dismissButton);
      transcript_.push_back(line);
      if (print_) print_(line);
    }
    return true;
  }
  return false;
}

bool Bot::doClick(ct::Engine& e, const Step& s, std::string& seen) {
  auto& in = e.system<ct::InputSystem>();
  if (pressed_) {
    // Let go; the click counts once the button has really fired (something may have covered it
    // between press and release, like an ad coming up).
    if (keyPressed_ != ct::Key::None) in.feedKey(keyPressed_, false);
    else in.feedMouseButton(0, false);
    keyPressed_ = ct::Key::None;
    pressed_ = false;
    releasedFrames_ = 1;
    return false;
  }
  if (releasedFrames_ > 0) {
    if (*clickFired_) {
      releasedFrames_ = 0;
      if (auto* b = clickButton_.get()) b->onClick.removeListener(clickListener_);
      return true;
    }
    if (++releasedFrames_ <= 3) return false;
    releasedFrames_ = 0;  // it did not fire: try again
    if (auto* b = clickButton_.get()) b->onClick.removeListener(clickListener_);
  }
  ct::GameObject* obj = findActive(e, s.target);
  if (!obj) {
    seen = findAny(e, s.target) ? "the button exists but is hidden" : "no such button in scene '" + e.activeSceneName() + "'";
    return false;
  }
  auto* sel = obj->getComponent<ct::Selectable>();
  auto* rect = obj->getComponent<ct::UIRect>();
  if (!sel || !rect) {
    seen = "'" + s.target + "' is not a button";
    return false;
  }
  auto& ui = e.system<ct::UISystem>();
  if (!ui.isClickable(*sel)) {
    ct::Vec2 c = ct::UISystem::screenCenter(*rect);
    ct::GameObject* top = ui.hitTest(c);
    seen = !sel->pressableNow() ? "the button is not pressable"
                                : "something covers the button: '" + std::string(top ? top->name() : "nothing") + "'";
    return false;
  }
  notePressWays(e, s.target, *obj);
  // The pointer is held while the player walks: nothing on screen can be pointed at. A prompt
  // that a key presses (a click at the crosshair, for the interact key's) is pressed that way;
  // any other button is out of a person's reach.
  ct::Key key = ct::Key::None;
  bool clickAtCrosshair = false;
  if (in.pointerHeld()) {
    auto* k = obj->getComponent<ct::KeyShortcut>();
    auto* b = obj->getComponent<ct::Button>();
    if (!k || !k->enabled() || !b || ui.shortcutButton(k->currentKey()) != b) {
      if (heldBlockSince_ < 0) heldBlockSince_ = e.realtime();
      seen = fmt::format("'{}' is on screen, but the pointer is held (the player walks) and no key presses it: a "
                         "person cannot press it",
                         s.target);
      if (e.realtime() - heldBlockSince_ > kHeldPointerGrace) stuck_ = true;
      return false;
    }
    clickAtCrosshair = preferClicks_ && k->key == ct::Key::None && k->action == ct::Action::Interact;
    if (!clickAtCrosshair) key = k->currentKey();
  }
  heldBlockSince_ = -1;
  *clickFired_ = false;
  clickButton_ = obj->getComponent<ct::Button>();
  if (auto* b = clickButton_.get()) {
    auto fired = clickFired_;
    clickListener_ = b->onClick.addListener([fired] { *fired = true; });
  } else {
    *clickFired_ = true;  // toggles and sliders: the press itself is the action
  }
  if (key != ct::Key::None) {
    in.feedKey(key, true);
    keyPressed_ = key;
  } else {
    if (!clickAtCrosshair) in.feedMouseMove(ct::UISystem::screenCenter(*rect));
    in.feedMouseButton(0, true);
  }
  pressed_ = true;
  return false;
}

// Whether a person could make this press by keyboard and by mouse in the state the game is in
// now; a way missing is noted once per button and moment.
void Bot::notePressWays(ct::Engine& e, const std::string& name, ct::GameObject& obj) {
  auto& ui = e.system<ct::UISystem>();
  auto& in = e.system<ct::InputSystem>();
  auto* b = obj.getComponent<ct::Button>();
  auto* sel = obj.getComponent<ct::Selectable>();
  auto* k = obj.getComponent<ct::KeyShortcut>();
  const bool shortcut = k && k->enabled() && b && ui.shortcutButton(k->currentKey()) == b;
  bool byMouse = false, byKeys = false;
  std::string why;
  if (in.pointerHeld()) {
    // By mouse: a click at the crosshair for an interact prompt, or a click with the pointer let
    // go while the free-pointer key is held.
    byMouse = (shortcut && k->key == ct::Key::None && k->action == ct::Action::Interact) ||
              ct::PointerLock::freeKeyAvailable();
    byKeys = shortcut;
    why = "the pointer is held and no key presses it";
  } else {
    byMouse = true;  // clickable: checked before
    const auto all = ui.navigable();
    const bool reachable = ui.navigationActive() && sel && std::find(all.begin(), all.end(), sel) != all.end();
    byKeys = shortcut || reachable;
    why = ui.navigationActive() ? "Tab and Enter do not reach it" : "the player walks, so Tab and Enter move nothing";
  }
  const std::string key = fmt::format("{}@{}", name, index_);
  if ((byMouse && byKeys) || lastWaysChecked_ == key) return;
  lastWaysChecked_ = key;
  oneWay_.push_back(fmt::format("{}: press '{}' {}: not possible ({})", plan_.name, name,
                                byKeys ? "by mouse" : "by keyboard", why));
  const std::string line = fmt::format("[{:7.2f} s] {}", e.realtime(), oneWay_.back());
  transcript_.push_back(line);
  if (print_) print_(line);
}

namespace {

// Brings an angle into -180 to 180 so a turn takes the short way: 350 becomes -10, and -200
// becomes 160. Both ends stay as they are.
float wrapDeg(float d) {
  while (d > 180.f) d -= 360.f;
  while (d < -180.f) d += 360.f;
  return d;
}

// The point to walk to: the centre of the target's collider (a station's volume), or the object.
ct::Vec3 targetPoint(ct::GameObject& o, ct::Vec3* halfExtent) {
  // The bounds give centre and half size: from 2 to 6 along x the centre is 4 and the half extent
  // 2. Without a collider, 0.4 m to each side stands in, so arrival tests still have a size to
  // work with.
  if (auto* c = o.getComponent<ct::Collider>()) {
    auto b = c->bounds();
    if (halfExtent) *halfExtent = (b.hi - b.lo) * 0.5f;
    return (b.lo + b.hi) * 0.5f;
  }
  if (halfExtent) *halfExtent = ct::Vec3(0.4f);
  return o.transform().position();
}

}  // namespace

// Turns the player with right-button mouse drags and walks with W, like a person at a desk.
// Returns the heading error left after this frame's turn.
float Bot::steer(ct::Engine& e, ct::FirstPersonController& fp, const ct::Vec3& toward, bool& forward, bool pitch) {
  ct::Vec3 p = fp.transform().position();
  ct::Vec3 d = toward - p;
  float want = glm::degrees(std::atan2(d.x, d.z));
  float err = wrapDeg(want - fp.yaw());
  // Looking up or down at what is used (positive pitch looks down), from the eye.
  float pitchErr = 0;
  if (pitch) {
    const ct::Vec3 eye = p + ct::Vec3(0, fp.eyeHeight, 0);
    const ct::Vec3 de = toward - eye;
    const float wantPitch = -glm::degrees(std::atan2(de.y, glm::length(ct::Vec2(de.x, de.z))));
    pitchErr = wantPitch - fp.pitch();
  }
  float turn = std::clamp(err, -12.f, 12.f);
  const float pitchStep = std::abs(pitchErr) > 0.5f ? std::clamp(pitchErr, -8.f, 8.f) : 0.f;
  if (!turnView(e, fp, std::abs(turn) > 0.01f ? turn : 0.f, pitchStep)) {
    forward = false;
    return err;
  }
  forward = std::abs(err) < 35.f;
  return std::max(std::abs(err - turn), pitch ? std::abs(pitchErr - pitchStep) : 0.f);
}

bool Bot::turnView(ct::Engine& e, ct::FirstPersonController& fp, float yawDeg, float pitchDeg) {
  auto& in = e.system<ct::InputSystem>();
  const float perPixel = 0.1f * fp.lookSensitivity;  // degrees of turn per pixel of mouse travel
  if (in.pointerHeld()) {
    // The window holds the pointer: the mouse's motion is the turn.
    if (walking_ && regrab_ == 0) in.feedMouseButton(1, false);
    walking_ = true;
    regrab_ = -1;  // no button of ours is down
    lockWait_ = 0;
    if (yawDeg != 0 || pitchDeg != 0) in.feedMouseDelta({yawDeg / perPixel, pitchDeg / perPixel});
    return true;
  }
  if (fp.acceptsInput() && lockWait_ < 8) {
    // In control, the window takes the pointer once the buttons are up: wait for it, as a person
    // finds the pointer gone when a popup closes.
    if (walking_ && regrab_ == 0) in.feedMouseButton(1, false);
    walking_ = false;
    ++lockWait_;
    return false;
  }
  // The pointer stays free (UI at the middle of the screen, the window in the background): look by
  // dragging with the right button, as on a desk, lifting it now and then.
  ct::Vec2 centre(ct::Screen::width() * 0.5f, ct::Screen::height() * 0.5f);
  if (!walking_ || regrab_ < 0) {
    // Bring the mouse to the middle first and grab on the next frame, so the move is no look.
    mouse_ = centre;
    in.feedMouseMove(mouse_);
    regrab_ = 2;
    walking_ = true;
    dragFrames_ = 0;
    return false;
  }
  ++dragFrames_;
  if (regrab_ != 0 || dragFrames_ > 90 || std::abs(mouse_.x - centre.x) > ct::Screen::width() * 0.3f ||
      std::abs(mouse_.y - centre.y) > ct::Screen::height() * 0.28f) {
    // Out of desk room (or a while on): lift the mouse, bring it back, grab again next frame.
    if (regrab_ == 0) {
      in.feedMouseButton(1, false);
      regrab_ = 1;
      dragFrames_ = 0;
      lockWait_ = 0;  // the window may take the pointer now
    } else if (regrab_ == 1) {
      mouse_ = centre;
      in.feedMouseMove(mouse_);
      regrab_ = 2;
    } else {
      in.feedMouseButton(1, true);
      regrab_ = 0;
    }
    return true;
  }
  if (yawDeg != 0 || pitchDeg != 0) {
    mouse_.x += yawDeg / perPixel;
    mouse_.y += pitchDeg / perPixel;
    mouse_.y = std::clamp(mouse_.y, ct::Screen::height() * 0.2f, ct::Screen::height() * 0.8f);
    in.feedMouseMove(mouse_);
  }
  return true;
}

// Stops walking whatever the flags say. Unlike releaseInputs it leaves the left button alone, so
// it can be used when a step ends.
void Bot::in0(ct::Engine& e) {
  auto& in = e.system<ct::InputSystem>();
  in.feedKey(ct::Key::W, false);
  in.feedMouseButton(1, false);
  walking_ = false;
}

// Each call tests for arrival first, then for control, and only then steers. The order matters: a
// station may take the controls on arrival, which must count as done and not as a player who can't
// move.
bool Bot::doWalk(ct::Engine& e, const Step& s, std::string& seen) {
  auto* fp = ct::FirstPersonController::instance.get();
  if (!fp || !fp->gameObject().activeInHierarchy()) {
    seen = "there is no player in scene '" + e.activeSceneName() + "'";
    return false;
  }
  ct::GameObject* target = findActive(e, s.target);
  if (!target) {
    // A volume that switches itself off when the player walks in has been reached.
    if (walkTargetSeen_) {
      in0(e);
      return true;
    }
    seen = findAny(e, s.target) ? "the target exists but is inactive" : "no such target";
    return false;
  }
  // Remembers that the target was there, so its vanishing later in this step counts as reached,
  // while a name that was never found stays an error.
  walkTargetSeen_ = true;
  if (auto* c = target->getComponent<ct::Collider>(); c && !c->enabled() && s.within <= 0) {
    in0(e);  // its volume has done its work already (swept garbage switches its own off)
    return true;
  }
  ct::Vec3 half;
  ct::Vec3 goal = targetPoint(*target, &half);
  ct::Vec3 feet = fp->transform().position();
  auto& in = e.system<ct::InputSystem>();
  // Arrived: standing in the target's volume, or stopped at its edge by what the arrival did
  // (a station's popup takes the controls away).
  auto body = fp->mover().bounds();
  // The gap is measured between edges, not centres: feet at 0, goal at 2, half extent 1 and a body
  // 0.6 wide leave 2 - 1 - 0.3 = 0.7 m. Overlap gives 0.
  float gapX = std::max(0.f, std::abs(feet.x - goal.x) - half.x - (body.hi.x - body.lo.x) * 0.5f);
  float gapZ = std::max(0.f, std::abs(feet.z - goal.z) - half.z - (body.hi.z - body.lo.z) * 0.5f);
  bool inside = std::abs(feet.x - goal.x) < half.x && std::abs(feet.z - goal.z) < half.z;
  // What the player carries reaches a volume up to an arm's length ahead of the player.
  const auto* kit = ct::InteractionManager::instance.get();
  const float edge = kit && kit->heldObject() ? 1.0f : 0.15f;
  bool touching = gapX < edge && gapZ < edge;
  const float flat = glm::length(ct::Vec2(goal.x - feet.x, goal.z - feet.z));
  if (s.within > 0) {
    // A distance step is done only while the player has control, so the step after it can act at
    // once; the edge test is switched off as the volume doesn't matter here.
    inside = flat < s.within && fp->acceptsInput();
    touching = false;
  }
  // Touching alone isn't enough: while the player still has control, the walk goes on until the
  // feet are inside.
  if (inside || (touching && !fp->acceptsInput())) {
    in.feedKey(ct::Key::W, false);
    in.feedMouseButton(1, false);
    walking_ = false;
    return true;
  }
  if (!fp->acceptsInput()) {
    std::string canvasInfo = "none";
    if (auto* co = fp->controlsCanvas.get()) {
      auto* cv = co->getComponent<ct::Canvas>();
      canvasInfo = fmt::format("'{}' active {} canvas {}", co->name(), co->activeInHierarchy(),
                               cv ? (cv->enabled() ? (cv->shown() ? "shown" : "enabled but not shown") : "disabled") : "missing");
    }
    seen = fmt::format("the player has no control (time scale {}, on-screen controls {}: {})", e.timeScale(),
                       fp->controlsHidden() ? "hidden" : "shown", canvasInfo);
    return false;
  }
  double now = e.realtime();
  auto& nav = e.system<ct::NavWorld>();
  // The path is planned again every 2 s, which picks up moved targets and a player pushed aside.
  // Corner 0 is skipped when there is another, as it is the start of the walk.
  if (path_.empty() || now - lastPathTime_ > 2.0) {
    path_ = nav.findPath(feet, goal);
    corner_ = path_.size() > 1 ? 1 : 0;
    lastPathTime_ = now;
    if (path_.empty()) path_ = {feet, goal};  // off the mesh: head straight for it
  }
  // Passes corners nearer than 0.35 m but stops at the last one. The straight-line fallback starts
  // with corner_ at 0, the player's own position, and this loop moves it on at once.
  while (corner_ + 1 < path_.size()) {
    ct::Vec3 c = path_[corner_];
    if (glm::length(ct::Vec2(c.x - feet.x, c.z - feet.z)) > 0.35f) break;
    ++corner_;
  }
  ct::Vec3 next = corner_ < path_.size() ? path_[corner_] : goal;
  // For the last leg the goal itself replaces the path's end, which need not lie exactly on it.
  if (corner_ + 1 >= path_.size()) next = goal;
  bool forward = false;
  steer(e, *fp, next, forward);
  in.feedKey(ct::Key::W, forward);


  float dist = glm::length(ct::Vec2(goal.x - feet.x, goal.z - feet.z));
  // Progress means 5 cm better than the best so far: after 4.00 m, 3.97 doesn't count and 3.94
  // does. Swaying in front of an obstacle therefore doesn't reset the timer.
  if (dist < bestDistance_ - 0.05f) {
    bestDistance_ = dist;
    lastProgressTime_ = now;
  } else if (now - lastProgressTime_ > 6.0) {
    std::string corners;
    for (size_t i = 0; i < path_.size() && i < 8; ++i)
      corners += fmt::format("{}({:.1f}, {:.1f})", i ? " " : "", path_[i].x, path_[i].z);
    seen = fmt::format("stuck {:.1f} m from the target at ({:.1f}, {:.1f}, {:.1f}), heading for corner {} of path {} (facing {:.0f} deg, {})",
                       dist, feet.x, feet.y, feet.z, corner_, corners, fp->yaw(), forward ? "walking" : "turning");
    // After 6 s without progress the path is dropped on each call, so the next one plans from
    // where the player is now. After 15 s stuck_ makes step() fail with the text above.
    path_.clear();
    if (now - lastProgressTime_ > 15.0) stuck_ = true;
  }
  if (seen.empty()) seen = fmt::format("{:.1f} m to go", dist);
  return false;
}

// Walks the nav path toward `goal` (a step of picking up or putting down).
void Bot::walkAlong(ct::Engine& e, ct::FirstPersonController& fp, const ct::Vec3& goal, std::string& seen) {
  auto& in = e.system<ct::InputSystem>();
  const ct::Vec3 feet = fp.transform().position();
  const double now = e.realtime();
  auto& nav = e.system<ct::NavWorld>();
  // Same planning as in doWalk, but arrival is the caller's business: this only moves the player
  // and reports the distance.
  if (path_.empty() || now - lastPathTime_ > 2.0) {
    path_ = nav.findPath(feet, goal);
    corner_ = path_.size() > 1 ? 1 : 0;
    lastPathTime_ = now;
    if (path_.empty()) path_ = {feet, goal};
  }
  while (corner_ + 1 < path_.size()) {
    ct::Vec3 c = path_[corner_];
    if (glm::length(ct::Vec2(c.x - feet.x, c.z - feet.z)) > 0.35f) break;
    ++corner_;
  }
  ct::Vec3 next = corner_ + 1 < path_.size() ? path_[corner_] : goal;
  // A point at eye height gives a wanted pitch of 0, which also brings the view level again after
  // an earlier look up or down.
  next.y = feet.y + fp.eyeHeight;  // level gaze while walking
  bool forward = false;
  steer(e, fp, next, forward, true);
  in.feedKey(ct::Key::W, forward);
  const float dist = glm::length(ct::Vec2(goal.x - feet.x, goal.z - feet.z));
  if (dist < bestDistance_ - 0.05f) {
    bestDistance_ = dist;
    lastProgressTime_ = now;
  } else if (now - lastProgressTime_ > 15.0) {
    // Stalling for 15 s ends the step through step(); unlike in doWalk, the path isn't dropped
    // early.
    stuck_ = true;
  }
  seen = fmt::format("{:.1f} m to go", dist);
}

// Nothing solid but the target between the eye and the point.
bool Bot::clearView(const ct::Vec3& eye, const ct::Vec3& point, ct::GameObject& target) {
  const ct::Vec3 d = point - eye;
  const float len = glm::length(d);
  // A point at the eye is in view, and the division by len below would have no direction to give.
  if (len < 1e-3f) return true;
  // Climbs the parents, so a collider on a child counts as part of its root.
  auto under = [](ct::GameObject* o, const ct::GameObject* root) {
    for (; o; o = o->parent())
      if (o == root) return true;
    return false;
  };
  const auto* fpc = ct::FirstPersonController::instance.get();
  // The ray ends 5 cm short, so the surface the point lies on doesn't block it. Trigger volumes
  // are ignored, since they don't hide anything.
  for (const auto& h : ct::Physics::raycastAll(ct::Ray{eye, d / len}, len - 0.05f, ~0u, ct::QueryTriggers::Ignore)) {
    if (!h.gameObject) continue;
    if (under(h.gameObject, &target)) return true;
    // The eye sits within the player's own body, so hits on it are passed over.
    if (fpc && under(h.gameObject, &fpc->gameObject())) continue;
    return false;
  }
  return true;
}

// Where to stand to reach the point: on the walkable floor round it, in view of it, the shortest
// walk away (a rack item behind a wall is reached from inside the room).
ct::Vec3 Bot::standSpotFor(ct::Engine& e, ct::FirstPersonController& fp, ct::GameObject& target, const ct::Vec3& point,
                           float radius) {
  auto& nav = e.system<ct::NavWorld>();
  const ct::Vec3 feet = fp.transform().position();
  // If no spot passes the tests, the point itself is returned and the walk heads straight for it.
  ct::Vec3 best = point;
  float bestLen = 1e9f;
  for (int i = 0; i < 16; ++i) {
    // Sixteen spots, 22.5 degrees apart: i = 4 is 90 degrees, the +x side of the point.
    const float a = glm::radians(22.5f * static_cast<float>(i));
    const ct::Vec3 c{point.x + radius * std::sin(a), feet.y, point.z + radius * std::cos(a)};
    bool reaches = false;
    auto path = nav.findPath(feet, c, &reaches);
    if (!reaches || path.empty()) continue;
    const ct::Vec3 end = path.back();
    // The path may end beside the wanted spot; more than 0.3 m away, it would no longer be at the
    // intended reach.
    if (glm::length(ct::Vec2(end.x - c.x, end.z - c.z)) > 0.3f) continue;
    if (!clearView(end + ct::Vec3(0, fp.eyeHeight, 0), point, target)) continue;
    float len = 0;
    // The length walked decides, not the straight distance, so a near spot behind a wall loses to
    // one that is quicker to get to.
    for (size_t k = 1; k < path.size(); ++k) len += glm::length(path[k] - path[k - 1]);
    if (len < bestLen) bestLen = len, best = end;
  }
  return best;
}

// Picking up and putting down, as a player does: walk up, look at the spot (turning and tilting
// the view with the mouse), press the interact key. A held object goes down when the key is let
// go, so one press is followed by a few frames with the key up before looking again.
bool Bot::doCarry(ct::Engine& e, const Step& s, std::string& seen) {
  auto* fp = ct::FirstPersonController::instance.get();
  auto* im = ct::InteractionManager::instance.get();
  if (!fp || !im || !fp->gameObject().activeInHierarchy()) {
    seen = "no player";
    return false;
  }
  auto& in = e.system<ct::InputSystem>();
  if (carryFrames_ > 0) {
    if (carryFrames_ == 1) in.feedKey(ct::Key::E, false);
    if (++carryFrames_ < 5) return false;
    carryFrames_ = 0;
  }
  const bool pick = s.kind == StepKind::PickUp;
  ct::GameObject* target = findActive(e, s.target);
  if (pick ? (target && im->heldObject() == target) : im->heldObject() == nullptr) {
    in0(e);
    return true;
  }
  if (!target) {
    seen = findAny(e, s.target) ? "the target exists but is inactive" : "no such target";
    return false;
  }
  if (!pick && !im->heldObject()) {
    seen = "the hand is empty";
    return false;
  }
  ct::Vec3 half;
  ct::Vec3 goal = targetPoint(*target, &half);
  if (!fp->acceptsInput()) {
    // What is carried reached the volume and the game took the controls for it (a bath starts).
    if (!pick) {
      const ct::Vec3 h = im->heldObject()->transform().position();
      if (std::abs(h.x - goal.x) < half.x + 0.3f && std::abs(h.z - goal.z) < half.z + 0.3f) return true;
    }
    seen = noControl(e, *fp);
    return false;
  }
  if (!pick) goal.y = goal.y - half.y + 0.02f;  // a volume: the spot is on its floor, at its middle
  const ct::Vec3 feet = fp->transform().position();
  const float reachAt = pick ? 1.3f : 1.1f;
  if (!standChosen_) {
    standChosen_ = true;
    standSpot_ = standSpotFor(e, *fp, *target, goal, reachAt - 0.35f);
  }
  const float dist = glm::length(ct::Vec2(goal.x - feet.x, goal.z - feet.z));
  const float toSpot = glm::length(ct::Vec2(standSpot_.x - feet.x, standSpot_.z - feet.z));
  // Once at the spot and aiming, only walk again when pushed well out of reach (no back and forth).
  const bool walk = aiming_ ? dist > reachAt + 0.4f
                            : dist > reachAt || (toSpot > 0.35f && !clearView(feet + ct::Vec3(0, fp->eyeHeight, 0), goal, *target));
  if (walk) {
    aiming_ = false;
    walkAlong(e, *fp, standSpot_, seen);
    return false;
  }
  aiming_ = true;
  in.feedKey(ct::Key::W, false);
  // Turn and tilt with the right button held, in one sweep: no lifting of the mouse half way.
  const ct::Vec3 eye = feet + ct::Vec3(0, fp->eyeHeight, 0);
  const ct::Vec3 de = goal - eye;
  const float yawErr = wrapDeg(glm::degrees(std::atan2(de.x, de.z)) - fp->yaw());
  const float pitchErr = -glm::degrees(std::atan2(de.y, glm::length(ct::Vec2(de.x, de.z)))) - fp->pitch();
  if (!turnView(e, *fp, std::clamp(yawErr, -12.f, 12.f), std::clamp(pitchErr, -8.f, 8.f))) {
    seen = "waiting for the window to take the pointer";
    return false;
  }
  const float left = std::max(std::abs(yawErr), std::abs(pitchErr));
  ct::Interactable* hit = im->currentHit();
  if (pick) {
    const bool aimed = hit && (&hit->gameObject() == target || target->getComponentInChildren<ct::Interactable>() == hit);
    if (left < 3.f && aimed) {
      in.feedKey(ct::Key::E, true);
      carryFrames_ = 1;
    }
    seen = aimed ? "aiming" : fmt::format("the ray hits '{}'", hit ? hit->gameObject().name() : std::string("nothing"));
  } else {
    if (left < 3.f && !hit) {
      in.feedKey(ct::Key::E, true);
      carryFrames_ = 1;
    }
    seen = hit ? fmt::format("'{}' is in the way", hit->gameObject().name())
               : fmt::format("aiming at the spot ({:.1f} deg off)", left);
  }
  return false;
}

// What keeps the player from acting: the time scale, the on-screen controls, what sits at the
// middle of the screen.
std::string Bot::noControl(ct::Engine& e, ct::FirstPersonController& fp) {
  std::string canvasInfo = "none";
  if (auto* co = fp.controlsCanvas.get()) {
    auto* cv = co->getComponent<ct::Canvas>();
    canvasInfo = fmt::format("'{}' {}", co->name(),
                             cv ? (cv->shown() ? "shown" : "hidden") : co->activeInHierarchy() ? "active" : "inactive");
  }
  auto* top = e.system<ct::UISystem>().hitTest(ct::Screen::size() * 0.5f);
  std::string path;
  for (ct::GameObject* o = top; o; o = o->parent()) path = o->name() + (path.empty() ? "" : "/" + path);
  return fmt::format("the player has no control (time scale {}, controls canvas {}, at the middle of the screen: {})",
                     e.timeScale(), canvasInfo, top ? path : std::string("nothing"));
}

bool Bot::doInteract(ct::Engine& e, const Step& s, std::string& seen) {
  auto* fp = ct::FirstPersonController::instance.get();
  auto* im = ct::InteractionManager::instance.get();
  auto& in = e.system<ct::InputSystem>();
  if (interactFrames_ > 0) {  // pressed last frame (what was used may have gone away since)
    in.feedKey(ct::Key::E, false);
    in.feedMouseButton(1, false);
    walking_ = false;
    return true;
  }
  ct::GameObject* target = findActive(e, s.target);
  if (!fp || !im || !target) {
    seen = !fp ? "no player" : !im ? "no interaction manager" : "no such target";
    return false;
  }
  if (!fp->acceptsInput()) {
    seen = noControl(e, *fp);
    return false;
  }
  // Face the target (yaw and pitch by mouse; the kit's ray comes from the eye).
  ct::Vec3 goal = targetPoint(*target, nullptr);
  ct::Interactable* hit = im->currentHit();
  bool aimed = hit && (&hit->gameObject() == target || target->getComponentInChildren<ct::Interactable>() == hit);
  if (aimed && aimSettled_) {
    // Hold the mouse still for the press: a turn in the same frame can take the ray off a small object.
    in.feedKey(ct::Key::E, true);
    interactFrames_ = 1;
    aimSettled_ = false;
    seen = "aiming";
    return false;
  }
  bool forward = false;
  float left = steer(e, *fp, goal, forward, true);
  aimSettled_ = std::abs(left) < 4.f;
  seen = aimed ? "aiming"
               : fmt::format("the ray hits '{}' ({:.1f} deg off)", hit ? hit->gameObject().name() : std::string("nothing"), left);
  return false;
}

bool Bot::doTap(ct::Engine& e, const Step& s, std::string& seen) {
  auto& in = e.system<ct::InputSystem>();
  if (tapPressed_) {
    if (keyPressed_ != ct::Key::None) in.feedKey(keyPressed_, false);
    else in.feedMouseButton(0, false);
    keyPressed_ = ct::Key::None;
    tapPressed_ = false;
    return true;
  }
  ct::GameObject* at = findActive(e, s.target);
  auto* cam = ct::Camera::main();
  if (!at || !cam) {
    seen = !at ? "no such anchor" : "no camera";
    return false;
  }
  const ct::Vec3 spot = at->transform().position();
  ct::GameObject* item = nullptr;
  for (auto* o : e.findAllWithTag("Item"))
    if (o->activeInHierarchy() && glm::length(o->transform().position() - spot) < 0.05f && !ct::tween::isTweening(*o))
      item = o;
  if (!item) {
    seen = "no item lies at the anchor yet";
    return false;
  }
  if (in.pointerHeld()) {
    // The pointer rests at the crosshair: turn the view onto the item, then click it.
    auto* fp = ct::FirstPersonController::instance.get();
    if (!fp) {
      seen = "no player";
      return false;
    }
    const ct::Vec3 eye = fp->eyePosition();
    const ct::Vec3 de = targetPoint(*item, nullptr) - eye;
    const float yawErr = wrapDeg(glm::degrees(std::atan2(de.x, de.z)) - fp->yaw());
    const float pitchErr = -glm::degrees(std::atan2(de.y, glm::length(ct::Vec2(de.x, de.z)))) - fp->pitch();
    ct::RaycastHit hit;
    const bool onItem = ct::Physics::raycast(ct::Ray{eye, fp->lookDirection()}, 10.f, hit, ~0u, ct::QueryTriggers::Collide) &&
                        hit.gameObject && (hit.gameObject == item || hit.gameObject->parent() == item);
    if (onItem && std::max(std::abs(yawErr), std::abs(pitchErr)) < 6.f) {
      // The interact key scans what the crosshair is on; a click there does the same.
      if (preferClicks_) {
        in.feedMouseButton(0, true);
      } else {
        keyPressed_ = ct::Bindings::key(ct::Action::Interact);
        in.feedKey(keyPressed_, true);
      }
      tapPressed_ = true;
      return false;
    }
    turnView(e, *fp, std::clamp(yawErr, -6.f, 6.f), std::clamp(pitchErr, -6.f, 6.f));
    seen = fmt::format("turning the crosshair onto '{}' ({:.1f} deg across, {:.1f} deg up or down; the view at yaw "
                       "{:.0f}, pitch {:.0f}{})",
                       item->name(), yawErr, pitchErr, fp->yaw(), fp->pitch(),
                       fp->isDocked() ? ", seated" : "");
    return false;
  }
  const ct::Vec2 screen(static_cast<float>(ct::Screen::width()), static_cast<float>(ct::Screen::height()));
  const ct::Vec3 p = cam->worldToScreenPoint(targetPoint(*item, nullptr), screen);
  if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) {
    seen = fmt::format("the item '{}' is off screen", item->name());
    return false;
  }
  in.feedMouseButton(1, false);
  in.feedMouseMove({p.x, p.y});
  in.feedMouseButton(0, true);
  tapPressed_ = true;
  return false;
}

bool Bot::doType(ct::Engine& e, const Step& s, std::string& seen) {
  // An empty list means typing hasn't begun. The amount is read once, when the OK key can be
  // pressed, so later changes to the label don't alter what is typed.
  if (keys_.empty()) {
    auto* ok = findActive(e, "Keypad_OK");
    auto* sel = ok ? ok->getComponent<ct::Selectable>() : nullptr;
    if (!sel || !e.system<ct::UISystem>().isClickable(*sel)) {
      seen = ok ? "the keypad does not take input yet" : "the keypad is not shown";
      return false;
    }
    auto* shown = findActive(e, s.target);
    auto* label = shown ? shown->getComponent<ct::TextLabel>() : nullptr;
    if (!label || label->text.empty()) {
      seen = "no amount is shown on '" + s.target + "'";
      return false;
    }
    // "12" becomes Keypad_1, Keypad_2 and then Keypad_OK. Each character turns into a button name
    // as it stands, so the label may hold only characters that have a key.
    for (char c : label->text) keys_.push_back(std::string("Keypad_") + c);
    keys_.push_back("Keypad_OK");
    keyIndex_ = 0;
    std::string line = fmt::format("[{:7.2f} s] the bill reads {}", e.realtime(), label->text);
    transcript_.push_back(line);
    if (print_) print_(line);
  }
  Step press{StepKind::Click, keys_[keyIndex_], 0, {}, {}};
  // Each key is a full click with its own check for firing, and the index moves on only then, so
  // no digit is skipped or typed twice by a retry. The time limit covers the whole amount.
  if (doClick(e, press, seen)) ++keyIndex_;
  if (keyIndex_ < keys_.size()) return false;
  keys_.clear();
  return true;
}

// Called by whoever takes the picture asked for in shotPending_. It only leaves the result; the
// next step() call picks it up, for the ad picture or the Screenshot step.
void Bot::screenshotTaken(bool ok, const std::string& error) {
  shotDone_ = true;
  shotError_ = ok ? std::string() : error;
}

BotState Bot::step(ct::Engine& e) {
  if (state_ != BotState::Running) return state_;
  if (index_ >= plan_.steps.size()) {
    state_ = BotState::Done;
    return state_;
  }
  if (stepStart_ < 0) stepStart_ = e.realtime();
  if (!pressed_ || plan_.steps[index_].kind != StepKind::Click) {
    if (handleAd(e)) return state_;
    if (!pressed_ && handleInterruption(e)) return state_;
  }

  const Step& s = plan_.steps[index_];
  double limit = s.kind == StepKind::Wait ? s.seconds : (s.seconds > 0 ? s.seconds : kDefaultLimit);
  std::string seen;
  bool done = false;
  switch (s.kind) {
    case StepKind::Click: done = doClick(e, s, seen); break;
    case StepKind::WaitVisible:
      done = findActive(e, s.target) != nullptr;
      if (!done) seen = findAny(e, s.target) ? "it exists but stays hidden" : "no such object";
      break;
    case StepKind::WaitClickable: {
      auto* o = findActive(e, s.target);
      auto* sel = o ? o->getComponent<ct::Selectable>() : nullptr;
      done = sel && e.system<ct::UISystem>().isClickable(*sel);
      if (!done) seen = !o ? "the button is not shown" : "the button is covered or not pressable";
      break;
    }
    case StepKind::WaitScene:
      done = e.activeSceneName() == s.target;
      if (!done) seen = "the scene is still '" + e.activeSceneName() + "'";
      break;
    case StepKind::WalkTo: done = doWalk(e, s, seen); break;
    case StepKind::Interact: done = doInteract(e, s, seen); break;
    case StepKind::Tap: done = doTap(e, s, seen); break;
    case StepKind::Type: done = doType(e, s, seen); break;
    case StepKind::PickUp:
    case StepKind::PutDown: done = doCarry(e, s, seen); break;
    case StepKind::WaitOn: {
      auto* o = findAny(e, s.target);
      done = o && o->activeSelf();
      if (!done) seen = o ? "not yet" : "no such object";
      break;
    }
    case StepKind::Wait: done = e.realtime() - stepStart_ + 1e-9 >= s.seconds; break;
    case StepKind::Screenshot:
      if (shotDir_.empty()) {
        finishStep(e, "skipped (no window)");
        return state_;
      }
      if (shotDone_) {
        shotDone_ = false;
        if (!shotError_.empty()) {
          fail(e, "the screenshot could not be written: " + shotError_);
          return state_;
        }
        shots_.push_back(shotPending_);
        std::string file = shotPending_;
        shotPending_.clear();
        finishStep(e, file);
        return state_;
      }
      shotPending_ = shotDir_ + "/" + s.target;
      break;
    case StepKind::Check: {
      done = s.check && s.check(e, seen);
      if (!done) {
        fail(e, seen.empty() ? "the check did not hold" : seen);
        return state_;
      }
      break;
    }
  }
  if (done) {
    const bool held = e.system<ct::InputSystem>().pointerHeld();
    finishStep(e, s.kind == StepKind::Check ? "ok" : held ? "done, pointer held" : "done");
  } else if (stuck_ || (s.kind != StepKind::Wait && e.realtime() - stepStart_ > limit)) {
    stuck_ = false;
    fail(e, seen.empty() ? "timed out" : seen);
  }
  return state_;
}

}  // namespace autoplay
