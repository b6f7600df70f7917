#pragma once
// The keeper figure of the menus: gestures on the gesture buttons, idle variety through callbacks
// on its animation graph, and hand/foot goals that pin it to a hand-held prop.
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class AnimationChanging : public ct::Component {
 public:
  static inline ct::Ref<AnimationChanging> instance;

  // Gesture lengths in seconds of game time.
  static constexpr double kWaveLength = 5.0, kPointingLength = 1.85, kHipHopLength = 15.5, kShakingLength = 5.9;

  ct::Ref<ct::GameObject> Character;
  std::vector<ct::Ref<ct::GameObject>> Btns;  // hidden while a gesture plays
  ct::Ref<ct::AudioSource> WavingSound, PointingSound, Shakingsound, HipHopSound;

  void Wave();
  void PointingGesture();
  void HipHopDancing();
  void shakingItOff();
  void DefaultAnim();
  void StopCurrentAnimation();

  void start() override;
  void refs(ct::SceneRefs& c) override;

 private:
  void gesture(const ct::Ref<ct::AudioSource>& sound, const char* state, ct::Routine routine);
  void gestureOver(const ct::Ref<ct::AudioSource>& sound);
  ct::Routine WaitforWaving();
  ct::Routine WaitforPointing();
  ct::Routine WaitforHipHop();
  ct::Routine WaitforShaking();

  ct::Ref<ct::Animator> animator;
};

// On an idle state: pick an idle variant and reset the selector.
class stateMachine : public ct::StateBehaviour {
 public:
  void onStateEnter(ct::Animator& a, const std::string& state) override;
  void onStateExit(ct::Animator& a, const std::string& state) override;
};

// On the idle sub-graph: the same pick, with its debug lines.
class stateMachineBehavior : public ct::StateBehaviour {
 public:
  void onSubGraphEnter(ct::Animator& a, const std::string& subGraph) override;
};

enum class PlayerState { Locomotion = 0, Aiming = 1 };

struct IKPointsClass {
  ct::Ref<ct::GameObject> rightHand;  // may be empty
  ct::Ref<ct::GameObject> leftHand;   // may be empty
  ct::Ref<ct::GameObject> GunAnchor;  // the prop copies its local pose
};

class IKControl : public ct::Component, public ct::IKReceiver {
 public:
  PlayerState playerState = PlayerState::Locomotion;
  ct::Ref<ct::GameObject> Gun;
  bool ikActive = false;
  float RestTime = 0;
  std::vector<IKPointsClass> IKPoints;  // one per PlayerState
  ct::Ref<ct::GameObject> player;

  int classNum() const { return ClassNum; }

  void onCreate() override;
  void fixedUpdate() override;
  void onAnimatorIK(int layer) override;
  void refs(ct::SceneRefs& c) override;

 protected:
  ct::Ref<ct::Animator> animator;

 private:
  int ClassNum = 0;
};

// The keeper's animation graph: "Idle" and four idle variants chosen by "idle", the four gestures,
// and "State" as the selector (1 points at something, 0 stays idle).
std::shared_ptr<ct::AnimatorController> keeperAnimatorController();

}  // namespace game
