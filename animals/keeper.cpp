#include "animals/keeper.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs.h"
#include "base/keys.h"
#include "shell/sounds_manager.h"

namespace game {

namespace {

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
  if (Character) animator = Character->getComponent<ct::Animator>();
  instance = this;
}

void AnimationChanging::gesture(const ct::Ref<ct::AudioSource>& sound, const char* state, ct::Routine routine) {
  pauseMenuMusic();
  if (sound) sound->play();
  for (auto& b : Btns)
    if (b) b->setActive(false);
  if (animator) animator->play(state);
  startRoutine(std::move(routine));
}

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
  a.setInteger("idle", ct::Random::range(0, 4));
  a.setInteger("State", 0);
}

void stateMachine::onStateExit(ct::Animator& a, const std::string&) { a.setInteger("State", 0); }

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
  ClassNum = static_cast<int>(slot);
  if (!Gun || IKPoints.size() <= slot || !IKPoints[slot].GunAnchor) return;
  auto& gun = Gun->transform();
  const auto& anchor = IKPoints[slot].GunAnchor->transform();
  if (playerState == PlayerState::Locomotion) {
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
  if (static_cast<size_t>(ClassNum) >= IKPoints.size()) return;
  const auto& pts = IKPoints[static_cast<size_t>(ClassNum)];
  if (pts.leftHand) {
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
  c.record("IKPoints", IKPoints.size() >= 2);
}

// ---- the graph ----

std::shared_ptr<ct::AnimatorController> keeperAnimatorController() {
  auto c = std::make_shared<ct::AnimatorController>();
  c->addInt("idle", 0).addInt("State", 0);
  c->addState("Idle", 2.f, true);
  static const char* variants[] = {"Idle Breathing", "Idle Looking Around", "Idle Stretching", "Idle Scratching"};
  for (const char* v : variants) c->addState(v, 3.f, false, "Idles");
  c->addState("Waving", static_cast<float>(AnimationChanging::kWaveLength), true);
  c->addState("Pointing Gesture", static_cast<float>(AnimationChanging::kPointingLength), false);
  c->addState("Hip Hop Dancing", static_cast<float>(AnimationChanging::kHipHopLength), true);
  c->addState("Shaking It Off", static_cast<float>(AnimationChanging::kShakingLength), true);
  c->setEntryState("Idle");

  auto pick = std::make_shared<stateMachine>();
  c->addBehaviour("Idle", pick);
  for (const char* v : variants) c->addBehaviour(v, pick);
  c->addSubGraphBehaviour("Idles", std::make_shared<stateMachineBehavior>());

  // The selector leaves the idle states; otherwise an idle variant follows each rest.
  c->addTransition("Idle", "Pointing Gesture").whenEquals("State", 1);
  for (int i = 0; i < 4; ++i) {
    c->addTransition("Idle", variants[i]).whenEquals("idle", i).whenEquals("State", 0).atExitTime(1.f);
    c->addTransition(variants[i], "Pointing Gesture").whenEquals("State", 1);
    c->addTransition(variants[i], "Idle").atExitTime(1.f);
  }
  c->addTransition("Pointing Gesture", "Idle").atExitTime(1.f);
  return c;
}

}  // namespace game
