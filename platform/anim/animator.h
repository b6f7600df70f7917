#pragma once
// Animation controllers: named parameters, a graph of timed states with conditional transitions,
// callbacks on entering and leaving states, and inverse-kinematics goals for the renderer.
//
// A state may carry a clip (platform/anim/clip.h): the animator then poses the model's parts from
// it every step, blending from the previous pose over the state's blend time, at a speed that can
// follow a float parameter (a walk cycle from the walker's speed). It runs on scaled game time,
// so a paused game holds the pose. The renderer reads the IK goals.
#include "platform/anim/clip.h"
#include "platform/core/engine.h"

#include <array>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ct {

class Animator;

enum class ParamType { Bool, Int, Float, Trigger };

enum class CondOp {
  IsTrue,    // bool is true, or trigger is set
  IsFalse,   // bool is false
  Equals,    // int ==
  NotEqual,  // int !=
  Greater,   // int or float >
  Less,      // int or float <
};

struct AnimCondition {
  std::string param;
  CondOp op = CondOp::IsTrue;
  float threshold = 0;
};

struct AnimTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimCondition> conditions;
  float exitTime = -1;      // normalised time the state must have reached; < 0: none
  bool canTransitionToSelf = false;  // any-state transitions only

  // Chainable condition builders.
  AnimTransition& whenTrue(std::string p) { return add(std::move(p), CondOp::IsTrue, 0); }
  AnimTransition& whenFalse(std::string p) { return add(std::move(p), CondOp::IsFalse, 0); }
  AnimTransition& whenTrigger(std::string p) { return add(std::move(p), CondOp::IsTrue, 0); }
  AnimTransition& whenEquals(std::string p, int v) { return add(std::move(p), CondOp::Equals, float(v)); }
  AnimTransition& whenNotEqual(std::string p, int v) { return add(std::move(p), CondOp::NotEqual, float(v)); }
  AnimTransition& whenGreater(std::string p, float v) { return add(std::move(p), CondOp::Greater, v); }
  AnimTransition& whenLess(std::string p, float v) { return add(std::move(p), CondOp::Less, v); }
  AnimTransition& atExitTime(float normalised) {
    exitTime = normalised;
    return *this;
  }
  AnimTransition& allowSelf(bool on = true) {
    canTransitionToSelf = on;
    return *this;
  }

 private:
  AnimTransition& add(std::string p, CondOp op, float v) {
    conditions.push_back({std::move(p), op, v});
    return *this;
  }
};

// Callbacks attached to a state or a sub-graph. One instance serves every animator that shares
// the controller, so keep per-character data on the character, not here.
class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  virtual void onStateEnter(Animator& a, const std::string& state) {}
  virtual void onStateUpdate(Animator& a, const std::string& state) {}
  virtual void onStateExit(Animator& a, const std::string& state) {}
  virtual void onSubGraphEnter(Animator& a, const std::string& subGraph) {}
  virtual void onSubGraphExit(Animator& a, const std::string& subGraph) {}
};

struct AnimState {
  std::string name;
  float length = 1;     // seconds at speed 1
  bool loop = true;
  std::string subGraph; // empty: top level
  float speed = 1;
  std::vector<std::shared_ptr<StateBehaviour>> behaviours;
  AnimClipPtr clip;             // the motion it plays; none leaves the parts as they are
  // A clip of the animator's model, by name, played instead of `clip` when the model has it
  // (`clip` stays the motion for models without it and for bodies built from parts).
  std::string modelClip;
  std::string speedParam;   // float parameter that scales the clip's speed; empty: 1
  float blendSeconds = 0.2f;  // crossfade from the previous pose when the state is entered
};

struct AnimParamDef {
  std::string name;
  ParamType type = ParamType::Bool;
  float defaultValue = 0;  // bools and triggers: 0 or 1; ints are stored exactly as floats
};

// Lookups by string_view without building a string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V> using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

// The shared definition of a graph. Build it once, hand it to any number of animators.
class AnimatorController {
 public:
  AnimatorController& addBool(std::string name, bool def = false);
  AnimatorController& addInt(std::string name, int def = 0);
  AnimatorController& addFloat(std::string name, float def = 0);
  AnimatorController& addTrigger(std::string name);

  // The first state added is the entry state unless setEntryState names another.
  AnimatorController& addState(std::string name, float lengthSeconds = 1, bool loop = true,
                               std::string subGraph = {});
  AnimatorController& setEntryState(std::string name);
  AnimState* state(std::string_view name);
  const AnimState* state(std::string_view name) const;
  int stateIndex(std::string_view name) const;  // -1 when unknown

  // Transitions are tried in the order added, any-state ones first.
  AnimTransition& addTransition(std::string from, std::string to);
  AnimTransition& addAnyStateTransition(std::string to);

  void addBehaviour(std::string_view state, std::shared_ptr<StateBehaviour> b);
  // The clip a state plays, with the float parameter that scales its speed and its blend-in time.
  AnimatorController& setClip(std::string_view state, AnimClipPtr clip, std::string speedParam = {},
                              float blendSeconds = 0.2f);
  // The model clip a state plays by name (see Animator::setClipSet); the speed parameter and the
  // blend time are setClip's.
  AnimatorController& setModelClip(std::string_view state, std::string clipName);
  void addSubGraphBehaviour(std::string subGraph, std::shared_ptr<StateBehaviour> b);

  const std::vector<AnimParamDef>& params() const { return params_; }
  int paramIndex(std::string_view name) const;  // -1 when unknown
  const std::deque<AnimState>& states() const { return states_; }
  const std::deque<AnimTransition>& transitions() const { return transitions_; }
  int entryState() const { return entry_; }
  const std::vector<std::shared_ptr<StateBehaviour>>* subGraphBehaviours(const std::string& g) const;

 private:
  void addParam(std::string name, ParamType t, float def);
  std::vector<AnimParamDef> params_;
  NameMap<int> paramIndex_;
  std::deque<AnimState> states_;  // deques: references handed out stay valid
  NameMap<int> stateIndex_;
  std::deque<AnimTransition> transitions_;
  NameMap<std::vector<std::shared_ptr<StateBehaviour>>> subGraphBehaviours_;
  int entry_ = -1;
};

enum class IKGoal { LeftHand, RightHand, LeftFoot, RightFoot };

struct IKGoalState {
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  float positionWeight = 0;
  float rotationWeight = 0;
};

// Components on the animator's object that implement this get the per-frame IK pass.
class IKReceiver {
 public:
  virtual ~IKReceiver() = default;
  virtual void onAnimatorIK(int layer) = 0;
};

// Steps every enabled animator once per frame, after the per-frame steps (so parameters set in
// update() take effect the same frame) and before routines.
class AnimatorSystem : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Animation; }
  void afterUpdate() override;
  void add(Animator& a);
  void remove(Animator& a);
  size_t count() const { return animators_.size(); }

 private:
  std::vector<Animator*> animators_;
};

class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> c) { setController(std::move(c)); }
  Animator(const Animator& o);
  ~Animator() override;

  // Resets parameters to their defaults and puts the animator in the entry state.
  // Without a controller the animator only records: any parameter is accepted on first set and
  // play() accepts any state name (length 1 s, looping).
  void setController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* controller() const { return controller_.get(); }

  // Parameters. Unknown names (or the wrong type) log once per name and are ignored.
  void setBool(std::string_view name, bool v);
  bool getBool(std::string_view name) const;
  void setInteger(std::string_view name, int v);
  int getInteger(std::string_view name) const;
  void setFloat(std::string_view name, float v);
  float getFloat(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool hasParameter(std::string_view name) const;

  // Jumps to a state at once; its enter (and the old state's exit) callbacks run at the
  // animator's next step. Playing the current state again without a time does nothing;
  // with normalisedTime >= 0 it restarts there.
  void play(std::string_view state, float normalisedTime = -1);
  const std::string& currentState() const;
  bool isInState(std::string_view name) const { return currentState() == name; }
  // Time in the state over its length; keeps growing past 1 (loops count whole turns).
  float normalizedTime() const;
  float stateTime() const { return stateTime_; }
  const std::string& currentSubGraph() const;
  bool hasState(std::string_view name) const;

  float speed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }

  // Inverse kinematics goals, kept until changed; the renderer reads them.
  void setIKPosition(IKGoal g, const Vec3& p) { ik_[idx(g)].position = p; }
  void setIKRotation(IKGoal g, const Quat& q) { ik_[idx(g)].rotation = q; }
  void setIKPositionWeight(IKGoal g, float w) { ik_[idx(g)].positionWeight = clamp01(w); }
  void setIKRotationWeight(IKGoal g, float w) { ik_[idx(g)].rotationWeight = clamp01(w); }
  const IKGoalState& ikGoal(IKGoal g) const { return ik_[idx(g)]; }
  Vec3 ikPosition(IKGoal g) const { return ik_[idx(g)].position; }
  Quat ikRotation(IKGoal g) const { return ik_[idx(g)].rotation; }
  float ikPositionWeight(IKGoal g) const { return ik_[idx(g)].positionWeight; }
  float ikRotationWeight(IKGoal g) const { return ik_[idx(g)].rotationWeight; }
  void setLookAtPosition(const Vec3& p) { lookAt_ = p; }
  void setLookAtWeight(float w) { lookAtWeight_ = clamp01(w); }
  Vec3 lookAtPosition() const { return lookAt_; }
  float lookAtWeight() const { return lookAtWeight_; }

  // One step of dt seconds (already scaled); the animator system calls it every frame.
  void step(float dt);

  // Clip playback: time in the current state's clip (speed parameter applied), and the blend
  // weight of that clip (1 once the blend from the previous pose is over).
  float clipTime() const { return clipTime_; }
  float clipWeight() const;
  // The part a clip track names, searched among the object's descendants; null when missing.
  GameObject* findPart(std::string_view name) const;
  // The clips of the model this animator drives. States naming a model clip play it from here; a
  // clip the set lacks is logged once (naming the file) and the state's own clip plays instead.
  void setClipSet(ClipSetPtr clips);
  const ClipSet* clipSet() const { return clipSet_.get(); }
  // The clip the current state plays (the model's or the state's own); null for none.
  const AnimClip* currentClip() const { return clipFor(stateDef(current_)); }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  struct Param {
    std::string name;  // recorder mode only
    ParamType type;
    float value;
  };
  static size_t idx(IKGoal g) { return static_cast<size_t>(g); }
  static float clamp01(float w) { return w < 0 ? 0 : (w > 1 ? 1 : w); }
  Param* findParam(std::string_view name, ParamType t, bool create);
  const Param* findParam(std::string_view name, ParamType t) const;
  void warnOnce(std::string_view what, std::string_view name) const;
  const AnimState* stateDef(int i) const;
  bool conditionsHold(const AnimTransition& t) const;
  void consumeTriggers(const AnimTransition& t);
  void enterPending();
  void changeState(int to);
  struct PartSlot {
    std::string name;
    Ref<GameObject> obj;
    Vec3 restPos{0.f}, restScale{1.f};
    Quat restRot{1.f, 0.f, 0.f, 0.f};
    Vec3 outPos{0.f}, outScale{1.f};  // offsets last written
    Quat outRot{1.f, 0.f, 0.f, 0.f};
    Vec3 fromPos{0.f}, fromScale{1.f};  // the pose blended from
    Quat fromRot{1.f, 0.f, 0.f, 0.f};
  };
  const std::vector<int>& slotsFor(const AnimClip& clip);
  void startBlend(const AnimState* to);
  const AnimClip* clipFor(const AnimState* s) const;
  void evaluateClips(float dt);
  template <class F> void forBehaviours(int state, F&& fn);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Param> params_;
  std::vector<AnimState> looseStates_;  // recorder mode
  int current_ = -1;
  int entered_ = -1;        // state whose enter callbacks have run
  float stateTime_ = 0;
  float speed_ = 1;
  std::array<IKGoalState, 4> ik_{};
  Vec3 lookAt_{0.f};
  float lookAtWeight_ = 0;
  mutable std::set<std::string, std::less<>> warned_;
  bool registered_ = false;
  ClipSetPtr clipSet_;
  std::vector<PartSlot> parts_;
  std::vector<std::pair<const AnimClip*, std::vector<int>>> clipSlots_;
  float clipTime_ = 0, blendTime_ = 0, blendLength_ = 0;
  bool blending_ = false, poseDirty_ = true;
  std::vector<Vec3> scratchPos_, scratchScale_;
  std::vector<Quat> scratchRot_;
};

}  // namespace ct
