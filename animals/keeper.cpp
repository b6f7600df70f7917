/*
 * Runs the menu figure. A gesture pauses the menu music, hides the buttons, plays an animator
 * state by name and starts a routine whose end undoes all of that. Between gestures the graph
 * built at the end of the file alternates rest with idle variants, chosen by the number its state
 * callbacks roll into "idle". IKControl separately poses the prop each physics step and then aims
 * the hand goals, sharing the slot number between the two passes. The clips are built in code from
 * keys and swings, and their names, lengths and order must agree with the graph.
 */
#include "animals/keeper.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs.h"
#include "base/keys.h"
#include "shell/sounds_manager.h"

#include <cmath>
#include <string_view>

namespace game {

namespace {

// Looked up afresh on each call; null when there is no sounds manager or its music source is
// empty, which both callers test for.
ct::AudioSource* menuMusic() {
  auto* sm = SoundsManager::instance.get();
  return sm ? sm->MainMenuMusic.get() : nullptr;
}

void pauseMenuMusic() {
  if (auto* m = menuMusic()) m->pause();
}

// Resuming never overrides the player's music-off setting.
void resumeMenuMusic() {
  if (auto* m = menuMusic(); m && ct::prefs().getInt(keys::Music) != 0) m->unPause();
}

void stopIf(const ct::Ref<ct::AudioSource>& s) {
  if (s) s->stop();
}

}  // namespace

// ---- AnimationChanging ----

void AnimationChanging::start() {
  // Without a Character the animator stays empty; gestures then still play their sound and hide
  // the buttons, only the figure does not move.
  if (Character) animator = Character->getComponent<ct::Animator>();
  instance = this;
}

// The caller builds the matching wait routine and hands it over here. Hiding the buttons keeps
// them from starting a second gesture while that routine is still waiting to clean up after the
// first.
void AnimationChanging::gesture(const ct::Ref<ct::AudioSource>& sound, const char* state, ct::Routine routine) {
  pauseMenuMusic();
  if (sound) sound->play();
  for (auto& b : Btns)
    if (b) b->setActive(false);
  if (animator) animator->play(state);
  startRoutine(std::move(routine));
}

// Mirrors gesture() step by step. DefaultAnim() matters most for the waving, dancing and shaking
// states, because the graph has no transition out of them.
void AnimationChanging::gestureOver(const ct::Ref<ct::AudioSource>& sound) {
  stopIf(sound);
  resumeMenuMusic();
  DefaultAnim();
  for (auto& b : Btns)
    if (b) b->setActive(true);
}

void AnimationChanging::Wave() { gesture(WavingSound, "Waving", WaitforWaving()); }
void AnimationChanging::PointingGesture() { gesture(PointingSound, "Pointing Gesture", WaitforPointing()); }
void AnimationChanging::HipHopDancing() { gesture(HipHopSound, "Hip Hop Dancing", WaitforHipHop()); }
void AnimationChanging::shakingItOff() { gesture(Shakingsound, "Shaking It Off", WaitforShaking()); }

ct::Routine AnimationChanging::WaitforWaving() {
  // The state's length in keeperAnimatorController() comes from the same constant, so the cleanup
  // and the animation stay matched when it is changed. The other three routines work the same way.
  co_await ct::seconds(kWaveLength);
  gestureOver(WavingSound);
}
ct::Routine AnimationChanging::WaitforPointing() {
  co_await ct::seconds(kPointingLength);
  gestureOver(PointingSound);
}
ct::Routine AnimationChanging::WaitforHipHop() {
  co_await ct::seconds(kHipHopLength);
  gestureOver(HipHopSound);
}
ct::Routine AnimationChanging::WaitforShaking() {
  co_await ct::seconds(kShakingLength);
  gestureOver(Shakingsound);
}

void AnimationChanging::DefaultAnim() {
  if (animator) animator->play("Idle");
}

// Which gesture is running is not recorded, so all four sounds are stopped before the music comes
// back.
void AnimationChanging::StopCurrentAnimation() {
  DefaultAnim();
  stopIf(WavingSound);
  stopIf(PointingSound);
  stopIf(Shakingsound);
  stopIf(HipHopSound);
  resumeMenuMusic();
}

void AnimationChanging::refs(ct::SceneRefs& c) {
  c.require("Character", Character);
  c.record("Character.Animator", Character && Character->getComponent<ct::Animator>());
  c.requireAll("Btns", Btns);
  c.require("WavingSound", WavingSound);
  c.require("PointingSound", PointingSound);
  c.require("Shakingsound", Shakingsound);
  c.require("HipHopSound", HipHopSound);
}

// ---- graph callbacks ----

void stateMachine::onStateEnter(ct::Animator& a, const std::string&) {
  // The number is an index into the variants of keeperAnimatorController(): 0 is "Idle Breathing",
  // 3 is "Idle Scratching". The roll made on entering "Idle" decides which variant follows that
  // rest.
  a.setInteger("idle", ct::Random::range(0, 4));
  a.setInteger("State", 0);
}

// Clearing the selector on the way out uses up the request, so a figure coming back from pointing
// does not point again.
void stateMachine::onStateExit(ct::Animator& a, const std::string&) { a.setInteger("State", 0); }

// The variant being entered has already been chosen by this point, and entering "Idle" rolls again
// before the next choice.
void stateMachineBehavior::onSubGraphEnter(ct::Animator& a, const std::string&) {
  ct::log::line("a ja");
  const int v = ct::Random::range(0, 4);
  ct::log::line("random value" + std::to_string(v));
  a.setInteger("idle", v);
  a.setInteger("State", 0);
  ct::log::line("random value1" + std::to_string(v));
}

// ---- IKControl ----

void IKControl::onCreate() {
  if (player) animator = player->getComponent<ct::Animator>();
}

void IKControl::fixedUpdate() {
  const size_t slot = playerState == PlayerState::Aiming ? 1 : 0;
  // Stored before the early return, so onAnimatorIK() follows the player state even when there is
  // no prop to place.
  ClassNum = static_cast<int>(slot);
  if (!Gun || IKPoints.size() <= slot || !IKPoints[slot].GunAnchor) return;
  auto& gun = Gun->transform();
  const auto& anchor = IKPoints[slot].GunAnchor->transform();
  if (playerState == PlayerState::Locomotion) {
    // Local values are copied, so the prop meets its anchor in the world only if the parents of
    // both have the same world pose. Both branches copy the same pair; what differs between the
    // states is the slot chosen above.
    gun.setLocalRotation(anchor.localRotation());
    gun.setLocalPosition(anchor.localPosition());
  } else {
    gun.setLocalPosition(anchor.localPosition());
    gun.setLocalRotation(anchor.localRotation());
  }
}

void IKControl::onAnimatorIK(int) {
  ct::Animator* a = animator.get();
  if (!a || !player || !a->enabled()) return;
  using G = ct::IKGoal;
  if (!ikActive) {
    a->setIKPositionWeight(G::RightHand, 0);
    a->setIKRotationWeight(G::RightHand, 0);
    return;
  }
  for (G g : {G::RightHand, G::LeftHand, G::RightFoot, G::LeftFoot}) {
    a->setIKPositionWeight(g, 1);
    a->setIKRotationWeight(g, 1);
  }
  // The slot comes from the last physics step and is 0 before the first. The list is scene data
  // and may be shorter: with one entry, aiming gives 1 and stops here.
  if (static_cast<size_t>(ClassNum) >= IKPoints.size()) return;
  const auto& pts = IKPoints[static_cast<size_t>(ClassNum)];
  if (pts.leftHand) {
    // Goals are world poses, unlike the prop's local one. An empty hand point leaves that hand's
    // goal as it was.
    a->setIKPosition(G::LeftHand, pts.leftHand->transform().position());
    a->setIKRotation(G::LeftHand, pts.leftHand->transform().rotation());
  }
  if (pts.rightHand) {
    a->setIKPosition(G::RightHand, pts.rightHand->transform().position());
    a->setIKRotation(G::RightHand, pts.rightHand->transform().rotation());
  }
}

void IKControl::refs(ct::SceneRefs& c) {
  c.require("player", player);
  // Aiming reads slot 1, so two entries are needed.
  c.record("IKPoints", IKPoints.size() >= 2);
}

// ---- the clips ----

namespace {

constexpr float kArmHalf = 0.28f;  // an arm's half length: its shoulder sits this far above its centre

// Turns an arm about its shoulder: the rotation on the arm's centre plus the offset that keeps
// the top end where it was.
void armKey(ct::AnimClip& c, const char* arm, float t, float pitchDeg, float rollDeg) {
  const ct::Vec3 top(0, kArmHalf, 0);
  // Where the shoulder would land if the arm merely turned about its centre. For a roll of 90
  // degrees, (0, 0.28, 0) becomes (-0.28, 0, 0).
  const ct::Vec3 turned = ct::eulerDeg(pitchDeg, 0.f, rollDeg) * top;
  c.rot(arm, t, {pitchDeg, 0, rollDeg});
  // In that example the centre moves by (0.28, 0.28, 0), and adding the turned top gives (0, 0.28,
  // 0) again. The offset is exact for this key's angles only, which is why the swinging arms below
  // get many keys.
  c.pos(arm, t, top - turned);
}

// Which way is "out" for each arm: the right arm sits on +x.
float outward(const char* arm) { return std::string_view(arm) == "ArmRight" ? 1.f : -1.f; }

ct::AnimClipPtr idleClip(const char* name, float length) {
  auto c = std::make_shared<ct::AnimClip>(name, length, true);
  c->swing("Body", ct::ClipChannel::Scale, {0.02f, 0.025f, 0.02f});
  c->swing("Head", ct::ClipChannel::Rotation, {4, 6, 0}, 0.25f);
  return c;
}

ct::AnimClipPtr lookAroundClip() {
  auto c = std::make_shared<ct::AnimClip>("Idle Looking Around", 3.f, false);
  // Equal keys at 0.8 and 1.6 hold the look to one side before the head swings across to the
  // other.
  c->rot("Head", 0, {0, 0, 0}).rot("Head", 0.8f, {0, 45, 0}).rot("Head", 1.6f, {0, 45, 0});
  c->rot("Head", 2.2f, {0, -40, 0}).rot("Head", 3.f, {0, 0, 0});
  return c;
}

ct::AnimClipPtr stretchClip() {
  auto c = std::make_shared<ct::AnimClip>("Idle Stretching", 3.f, false);
  for (const char* arm : {"ArmLeft", "ArmRight"}) {
    const float o = outward(arm);
    armKey(*c, arm, 0.f, 0, 0);
    // The sign mirrors the arms: 165 on the right and -165 on the left both end almost overhead,
    // leaning slightly outward.
    armKey(*c, arm, 1.f, 0, o * 165.f);
    armKey(*c, arm, 2.f, 0, o * 165.f);
    armKey(*c, arm, 3.f, 0, 0);
  }
  c->pos("Body", 0, {0, 0, 0}).pos("Body", 1.f, {0, 0.04f, 0}).pos("Body", 2.f, {0, 0.04f, 0}).pos("Body", 3.f, {0, 0, 0});
  return c;
}

ct::AnimClipPtr scratchClip() {
  auto c = std::make_shared<ct::AnimClip>("Idle Scratching", 3.f, false);
  armKey(*c, "ArmRight", 0.f, 0, 0);
  // Six strokes from 0.6 to 2.1 seconds, alternating between -150 and -138 degrees; the arm then
  // has until 3 seconds to come down.
  for (int i = 0; i < 6; ++i) armKey(*c, "ArmRight", 0.6f + 0.3f * i, -150.f + (i % 2 ? 12.f : 0.f), 30.f);
  armKey(*c, "ArmRight", 3.f, 0, 0);
  c->rot("Head", 0, {0, 0, 0}).rot("Head", 0.6f, {0, 0, -12}).rot("Head", 2.4f, {0, 0, -12}).rot("Head", 3.f, {0, 0, 0});
  return c;
}

ct::AnimClipPtr waveClip() {
  auto c = std::make_shared<ct::AnimClip>("Waving", 1.f, true);
  // Raised high and swinging from side to side at the shoulder.
  for (int i = 0; i <= 8; ++i) {
    const float t = static_cast<float>(i) / 8.f;
    // The roll runs from 150 up to 172, down to 128 and back to 150, so the last key equals the
    // first and the one-second clip repeats without a jump.
    armKey(*c, "ArmRight", t, 0, 150.f + 22.f * std::sin(t * 6.2831853f));
  }
  c->swing("Head", ct::ClipChannel::Rotation, {0, 0, 6});
  return c;
}

ct::AnimClipPtr pointClip() {
  // The keys are counted back from the gesture's end: at 1.85 seconds the arm holds from 0.35 to
  // 1.45. A length under 0.75 would put the keys out of order.
  const float len = static_cast<float>(AnimationChanging::kPointingLength);
  auto c = std::make_shared<ct::AnimClip>("Pointing Gesture", len, false);
  armKey(*c, "ArmRight", 0.f, 0, 0);
  armKey(*c, "ArmRight", 0.35f, -95.f, 10.f);
  armKey(*c, "ArmRight", len - 0.4f, -95.f, 10.f);
  armKey(*c, "ArmRight", len, 0, 0);
  c->rot("Head", 0, {0, 0, 0}).rot("Head", 0.35f, {0, 15, 0}).rot("Head", len - 0.4f, {0, 15, 0}).rot("Head", len, {0, 0, 0});
  return c;
}

ct::AnimClipPtr danceClip() {
  auto c = std::make_shared<ct::AnimClip>("Hip Hop Dancing", 1.f, true);
  // Body, head and hat share this position swing; keep the three alike or the figure comes apart.
  c->swing("Body", ct::ClipChannel::Position, {0, 0.07f, 0}, 0.f, 2);
  c->swing("Body", ct::ClipChannel::Rotation, {0, 18, 0});
  c->swing("Head", ct::ClipChannel::Rotation, {12, 0, 0}, 0.f, 2);
  c->swing("Head", ct::ClipChannel::Position, {0, 0.07f, 0}, 0.f, 2);
  c->swing("Hat", ct::ClipChannel::Position, {0, 0.07f, 0}, 0.f, 2);
  c->swing("LegLeft", ct::ClipChannel::Rotation, {25, 0, 0});
  c->swing("LegRight", ct::ClipChannel::Rotation, {25, 0, 0}, 0.5f);
  for (int i = 0; i <= 8; ++i) {
    const float t = static_cast<float>(i) / 8.f, s = std::sin(t * 6.2831853f);
    // Outward is negative on the left, so the arms take turns: at s = 1 the left is out by 120
    // degrees and the right by 20, at s = -1 the reverse.
    armKey(*c, "ArmLeft", t, -40.f * s, -70.f - 50.f * s);
    armKey(*c, "ArmRight", t, 40.f * s, 70.f - 50.f * s);
  }
  return c;
}

ct::AnimClipPtr shakeClip() {
  auto c = std::make_shared<ct::AnimClip>("Shaking It Off", 0.5f, true);
  c->swing("Body", ct::ClipChannel::Rotation, {0, 0, 9}, 0.f, 2);
  c->swing("Head", ct::ClipChannel::Rotation, {0, 0, -16}, 0.25f, 2);
  c->swing("Head", ct::ClipChannel::Position, {0.03f, 0, 0}, 0.f, 2);
  c->swing("Hat", ct::ClipChannel::Position, {0.03f, 0, 0}, 0.f, 2);
  for (int i = 0; i <= 8; ++i) {
    // Two sine cycles over nine keys give s = 0, 1, 0, -1 and so on, so the keys land on the
    // peaks. With keys only half as dense each would fall on a zero and the arms would stop
    // swinging.
    const float t = static_cast<float>(i) / 8.f * 0.5f, s = std::sin(t / 0.5f * 2.f * 6.2831853f);
    armKey(*c, "ArmLeft", t, 30.f * s, -35.f);
    armKey(*c, "ArmRight", t, -30.f * s, 35.f);
  }
  c->swing("LegLeft", ct::ClipChannel::Rotation, {0, 0, 6}, 0.f, 2);
  c->swing("LegRight", ct::ClipChannel::Rotation, {0, 0, -6}, 0.f, 2);
  return c;
}

}  // namespace

// ---- the graph ----

std::shared_ptr<ct::AnimatorController> keeperAnimatorController() {
  auto c = std::make_shared<ct::AnimatorController>();
  c->addInt("idle", 0).addInt("State", 0);
  c->addState("Idle", 2.f, true);
  // The order is the meaning of "idle": transitions below compare it with the index here.
  static const char* variants[] = {"Idle Breathing", "Idle Looking Around", "Idle Stretching", "Idle Scratching"};
  for (const char* v : variants) c->addState(v, 3.f, false, "Idles");
  c->addState("Waving", static_cast<float>(AnimationChanging::kWaveLength), true);
  c->addState("Pointing Gesture", static_cast<float>(AnimationChanging::kPointingLength), false);
  c->addState("Hip Hop Dancing", static_cast<float>(AnimationChanging::kHipHopLength), true);
  c->addState("Shaking It Off", static_cast<float>(AnimationChanging::kShakingLength), true);
  c->setEntryState("Idle");
  // Each state moves the figure's parts for its whole length.
  c->setClip("Idle", idleClip("Idle", 2.f), {}, 0.3f);
  c->setClip("Idle Breathing", idleClip("Idle Breathing", 1.5f), {}, 0.3f);
  c->setClip("Idle Looking Around", lookAroundClip(), {}, 0.3f);
  c->setClip("Idle Stretching", stretchClip(), {}, 0.3f);
  c->setClip("Idle Scratching", scratchClip(), {}, 0.3f);
  c->setClip("Waving", waveClip(), {}, 0.25f);
  c->setClip("Pointing Gesture", pointClip(), {}, 0.2f);
  c->setClip("Hip Hop Dancing", danceClip(), {}, 0.25f);
  c->setClip("Shaking It Off", shakeClip(), {}, 0.2f);
  // A keeper drawn from a model plays its file's clips of the states' names.
  for (const char* st : {"Idle", "Idle Breathing", "Idle Looking Around", "Idle Stretching", "Idle Scratching",
                         "Waving", "Pointing Gesture", "Hip Hop Dancing", "Shaking It Off"})
    c->setModelClip(st, st);

  // One object serves all five idle states, which works because stateMachine keeps no data of its
  // own.
  auto pick = std::make_shared<stateMachine>();
  c->addBehaviour("Idle", pick);
  for (const char* v : variants) c->addBehaviour(v, pick);
  c->addSubGraphBehaviour("Idles", std::make_shared<stateMachineBehavior>());

  // The selector leaves the idle states; otherwise an idle variant follows each rest.
  c->addTransition("Idle", "Pointing Gesture").whenEquals("State", 1);
  for (int i = 0; i < 4; ++i) {
    // At most one variant matches a roll; a value outside 0 to 3 would match none and leave the
    // figure in "Idle". Requiring "State" 0 keeps this apart from the pointing transition.
    c->addTransition("Idle", variants[i]).whenEquals("idle", i).whenEquals("State", 0).atExitTime(1.f);
    // No exit time here, so a pointing request cuts a variant short.
    c->addTransition(variants[i], "Pointing Gesture").whenEquals("State", 1);
    c->addTransition(variants[i], "Idle").atExitTime(1.f);
  }
  // The only gesture the graph leaves by itself; the others last until DefaultAnim() plays "Idle".
  c->addTransition("Pointing Gesture", "Idle").atExitTime(1.f);
  return c;
}

}  // namespace game
