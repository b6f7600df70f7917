#pragma once
// Tweens: transform and value animations over time with eases, loops, delays and completion
// callbacks, stepped once per frame after the late steps.
//
// Rules:
// - A tween lands exactly on its end value on its last step and calls onComplete once.
// - A zero-length tween without delay applies its end value when created; its onComplete runs
//   at the next tween pass (so a callback chained after creation is still called). A delay set
//   after creation does not hold it back; use tweenFloat or a delayed call for that.
// - A tween whose object is removed dies silently: no callback.
// - Scaled tweens hold while the time scale is 0; setUnscaled() opts into real time.
// - Tweens without an object (tweenFloat, tweenVec3) die when the active scene unloads, since
//   their setters usually point into it; setLink() ties them to an object instead.
#include "platform/core/engine.h"

#include <functional>
#include <memory>
#include <vector>

namespace ct {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Eased progress for t in [0, 1]; exactly 0 at 0 and 1 at 1 (back and elastic overshoot between).
float easeValue(Ease e, float t);

enum class LoopType { Restart, Yoyo };

enum class TweenKind { Position, LocalPosition, Rotation, LocalRotation, Scale, PunchScale, Float, Vec3 };

class Tween : public Object {
 public:
  // Default ease is OutQuad.
  Tween& setEase(Ease e) { ease_ = e; return *this; }
  Tween& onComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }
  // Seconds before the tween starts; its start value is taken when the delay is over.
  Tween& setDelay(float seconds) { delay_ = seconds > 0 ? seconds : 0; return *this; }
  // Total number of plays (1 = once, -1 = forever). Yoyo plays every second one backwards.
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);
  Tween& setUnscaled(bool on = true) { unscaled_ = on; return *this; }
  // Ties an object-less tween to an object: it dies with it and kill/pause(obj) reach it.
  Tween& setLink(GameObject& obj);

  void pause() { paused_ = true; }
  void play() { paused_ = false; }
  // Stops the tween; with complete it first jumps to its end value and calls onComplete.
  void kill(bool complete = false);

  bool isActive() const { return !dead_; }
  bool isPaused() const { return paused_; }
  bool isComplete() const { return completed_; }
  float duration() const { return duration_; }
  float elapsed() const { return elapsed_; }  // in the current loop
  int completedLoops() const { return loopsDone_; }
  TweenKind kind() const { return kind_; }
  GameObject* target() const { return target_.get(); }
  Ease ease() const { return ease_; }

 private:
  friend class TweenSystem;
  friend struct TweenMaker;
  void advance(float dt);
  void begin();
  void apply(float t, bool backward);  // t = linear progress in the current loop, 0..1
  void applyEnd();                     // end value of the whole tween (or of this loop, if endless)
  void finish();
  bool targetGone() const { return hasTarget_ && !target_; }

  TweenKind kind_ = TweenKind::Float;
  Ref<GameObject> target_;
  bool hasTarget_ = false;
  Vec3 from_{0.f}, to_{0.f};
  Quat qFrom_{1.f, 0.f, 0.f, 0.f}, qTo_{1.f, 0.f, 0.f, 0.f};
  Vec3 axis_{0.f, 1.f, 0.f};
  float angle_ = 0;
  int vibrato_ = 10;
  float elasticity_ = 1;
  std::function<void(float)> setFloat_;
  std::function<void(const Vec3&)> setVec3_;
  std::function<void()> onComplete_;
  float duration_ = 0, elapsed_ = 0, delay_ = 0;
  int loops_ = 1, loopsDone_ = 0;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  bool unscaled_ = false, paused_ = false, started_ = false, dead_ = false, completed_ = false;
  bool pendingComplete_ = false;  // zero-length: applied, callback due at the next pass
};

// A handle that reads invalid once the tween has finished or been killed.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tween& t) : ref_(&t) {}
  bool valid() const { return ref_ && ref_->isActive(); }
  explicit operator bool() const { return valid(); }
  Tween* get() const { return valid() ? ref_.get() : nullptr; }
  Tween* operator->() const { return get(); }
  void kill(bool complete = false) {
    if (valid()) ref_->kill(complete);
  }

 private:
  Ref<Tween> ref_;
};

class TweenSystem : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Tweens; }
  void lateFrame(double dt, double unscaledDt) override;
  void sceneUnloading(Scene& s) override;

  // Adds a tween; the reference stays valid until the tween has finished or been killed and
  // the next pass has run.
  Tween& add(std::unique_ptr<Tween> t);
  size_t count() const;  // live tweens
  template <class F> void forEachOn(const GameObject& obj, F&& fn) {
    for (auto& t : tweens_)
      if (!t->dead_ && t->target_.get() == &obj) fn(*t);
  }
  void killAll(bool complete = false);

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
};

namespace tween {

Tween& moveTo(GameObject& obj, const Vec3& worldPos, float seconds);
Tween& localMoveTo(GameObject& obj, const Vec3& localPos, float seconds);
Tween& rotateTo(GameObject& obj, const Vec3& eulerDegrees, float seconds);
Tween& rotateTo(GameObject& obj, const Quat& worldRot, float seconds);
Tween& localRotateTo(GameObject& obj, const Vec3& eulerDegrees, float seconds);
Tween& localRotateTo(GameObject& obj, const Quat& localRot, float seconds);
Tween& scaleTo(GameObject& obj, const Vec3& localScale, float seconds);
Tween& scaleTo(GameObject& obj, float uniformScale, float seconds);
// Shakes the local scale towards start + punch and back, vibrato times, with the backswing
// scaled by elasticity (0..1); ends exactly on the start scale.
Tween& punchScale(GameObject& obj, const Vec3& punch, float seconds, int vibrato = 10, float elasticity = 1);
Tween& tweenFloat(float from, float to, float seconds, std::function<void(float)> setter);
Tween& tweenVec3(const Vec3& from, const Vec3& to, float seconds, std::function<void(const Vec3&)> setter);

// Every tween on the object (including linked value tweens).
int kill(GameObject& obj, bool complete = false);  // returns how many were killed
void pause(GameObject& obj);
void play(GameObject& obj);
// True while a live tween targets the object, paused ones included.
bool isTweening(GameObject& obj);

}  // namespace tween
}  // namespace ct
