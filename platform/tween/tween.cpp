/*
 * Creates, steps and ends animations of transforms and plain values. The helpers in namespace
 * tween build a Tween through TweenMaker and hand it to TweenSystem, which owns it; callers chain
 * settings on the returned reference. On each lateFrame(), advance() uses up the delay, lets
 * begin() read the start value, moves the clock through the loops and writes the result with
 * apply(). Ending only marks a tween dead, and the list is cleaned after the pass, so tweens stay
 * in memory while callbacks run.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

namespace ct {

namespace {
constexpr float kTwoPi = 6.28318530717959f;

// (1 - e) * a + e * b is exact at both ends, unlike a + (b - a) * e.
Vec3 mix(const Vec3& a, const Vec3& b, float e) { return a * (1 - e) + b * e; }
}  // namespace

// ---------------------------------------------------------------- tween

Tween& Tween::setLoops(int loops, LoopType type) {
  // Zero loops means one play, and each negative count becomes -1, endless.
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::setLink(GameObject& obj) {
  target_.reset(&obj);
  // Kept apart from target_ so that targetGone() can tell a tween that had no object from one
  // whose object was removed.
  hasTarget_ = true;
  return *this;
}

// Reads the start from the object as it stands when the tween really starts, not when it was
// created. Float and Vec3 tweens keep the from_ they were given.
void Tween::begin() {
  started_ = true;
  GameObject* obj = target_.get();
  if (!obj) return;
  Transform& tr = obj->transform();
  switch (kind_) {
    case TweenKind::Position: from_ = tr.position(); break;
    case TweenKind::LocalPosition: from_ = tr.localPosition(); break;
    case TweenKind::Scale:
    case TweenKind::PunchScale: from_ = tr.localScale(); break;
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
      qFrom_ = kind_ == TweenKind::Rotation ? tr.rotation() : tr.localRotation();
      // Shortest turn as one axis and angle, so overshooting eases extrapolate along it.
      Quat d = qTo_ * glm::inverse(qFrom_);
      // q and -q are the same rotation, and w >= 0 picks the turn of at most 180 degrees. A 270
      // degree turn about +y has w of about -0.707; negated, it becomes 90 degrees about -y.
      if (d.w < 0) d = -d;
      const Vec3 v(d.x, d.y, d.z);
      const float len = glm::length(v);
      // With almost no turn there is no direction to normalise, and dividing by len could give
      // NaN; any axis serves for angle 0.
      if (len < 1e-7f) {
        angle_ = 0;
        axis_ = Vec3(0, 1, 0);
      } else {
        axis_ = v / len;
        // atan2 stays accurate for small turns, where acos(d.w) loses precision.
        angle_ = 2 * std::atan2(len, d.w);
      }
      break;
    }
    case TweenKind::Float:
    case TweenKind::Vec3: break;
  }
}

void Tween::apply(float t, bool backward) {
  // Progress is reversed before easing, so the way back retraces the same curve: with InQuad, t =
  // 0.25 backwards gives p = 0.75 and e = 0.5625.
  const float p = backward ? 1 - t : t;
  const float e = easeValue(ease_, p);
  GameObject* obj = target_.get();
  // Value tweens are handled before the null check because they can run without an object.
  switch (kind_) {
    case TweenKind::Float:
      if (setFloat_) setFloat_(from_.x * (1 - e) + to_.x * e);
      return;
    case TweenKind::Vec3:
      if (setVec3_) setVec3_(mix(from_, to_, e));
      return;
    default: break;
  }
  if (!obj) return;
  Transform& tr = obj->transform();
  switch (kind_) {
    case TweenKind::Position: tr.setPosition(mix(from_, to_, e)); break;
    case TweenKind::LocalPosition: tr.setLocalPosition(mix(from_, to_, e)); break;
    case TweenKind::Scale: tr.setLocalScale(mix(from_, to_, e)); break;
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
      // The stored rotations are used at 0 and 1 so the tween lands exactly. In between the
      // partial turn goes on the left, matching how begin() formed d; an e above 1 turns past the
      // target.
      Quat q = e == 1 ? qTo_ : (e == 0 ? qFrom_ : glm::angleAxis(angle_ * e, axis_) * qFrom_);
      if (kind_ == TweenKind::Rotation)
        tr.setRotation(q);
      else
        tr.setLocalRotation(q);
      break;
    }
    case TweenKind::PunchScale: {
      // Decaying oscillation; the backswing is scaled by elasticity. Zero at both ends.
      float s = std::sin(kTwoPi * static_cast<float>(vibrato_) * e);
      if (s < 0) s *= elasticity_;
      const float amp = (1 - e) * s;
      // An overshooting ease can take e past 1, where 1 - e turns negative; the start scale is
      // held from there on.
      tr.setLocalScale(e >= 1 ? from_ : from_ + to_ * amp);
      break;
    }
    default: break;
  }
}

void Tween::applyEnd() {
  // An odd last loop of a yoyo runs backwards, so 2 loops end on the start value and 3 on the end
  // value. An endless tween uses the loop it is in.
  int lastLoop = loops_ < 0 ? loopsDone_ : loops_ - 1;
  apply(1, loopType_ == LoopType::Yoyo && lastLoop % 2 == 1);
}

void Tween::finish() {
  dead_ = true;
  completed_ = true;
  pendingComplete_ = false;
  // The tween is already marked dead and its callback moved out, so a callback that kills this
  // tween again returns early and cannot run itself twice.
  auto cb = std::move(onComplete_);
  // A moved-from std::function has an unspecified state, so it is cleared explicitly.
  onComplete_ = nullptr;
  if (cb) cb();
}

void Tween::kill(bool complete) {
  if (dead_) return;
  if (complete && !targetGone()) {
    // A tween killed before its first step has no start value yet, and a yoyo or a punch ends on
    // it.
    if (!started_) begin();
    // A pending tween had its end value applied in add(); only the callback is still due.
    if (!pendingComplete_) applyEnd();
    finish();
    return;
  }
  dead_ = true;
}

void Tween::advance(float dt) {
  if (dead_) return;
  // Checked before the pause, so a paused tween still dies with its object.
  if (targetGone()) {
    dead_ = true;  // its object is gone: no callback
    return;
  }
  if (paused_) return;
  if (pendingComplete_) {
    finish();
    return;
  }
  if (delay_ > 0) {
    delay_ -= dt;
    if (delay_ > 0) return;
    // With 0.05 s of delay left and a 0.08 s step, delay_ falls to -0.03 and the tween gets the
    // remaining 0.03 s.
    dt = -delay_;  // the rest of the frame counts towards the tween
    delay_ = 0;
  }
  if (!started_) begin();
  // Must come before the divisions by duration_ below.
  if (duration_ <= 0) {
    applyEnd();
    finish();
    return;
  }
  elapsed_ += dt;
  if (elapsed_ >= duration_) {
    // One long step can cover several loops: with a duration of 1 and elapsed_ at 2.2, two loops
    // are counted and 0.2 carries into the next.
    const int passed = static_cast<int>(std::floor(elapsed_ / duration_));
    if (loops_ >= 0 && loopsDone_ + passed >= loops_) {
      loopsDone_ = loops_;
      elapsed_ = duration_;
      applyEnd();
      finish();
      return;
    }
    loopsDone_ += passed;
    elapsed_ -= static_cast<float>(passed) * duration_;
  }
  const bool backward = loopType_ == LoopType::Yoyo && loopsDone_ % 2 == 1;
  apply(elapsed_ / duration_, backward);
}

// ---------------------------------------------------------------- system

Tween& TweenSystem::add(std::unique_ptr<Tween> t) {
  // Taken before the pointer is moved; it stays good when the vector grows, because the vector
  // holds pointers and not the tweens.
  Tween& ref = *t;
  tweens_.push_back(std::move(t));
  if (ref.duration_ <= 0 && ref.delay_ <= 0) {
    // Zero length: the value changes now; the callback comes with the next pass.
    ref.begin();
    ref.applyEnd();
    ref.pendingComplete_ = true;
  }
  return ref;
}

void TweenSystem::lateFrame(double dt, double unscaledDt) {
  const float scaled = static_cast<float>(dt), real = static_cast<float>(unscaledDt);
  // Tweens added by callbacks during the pass start next frame. Indices, not iterators: the
  // vector may grow under us, the tweens themselves do not move.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween& t = *tweens_[i];
    t.advance(t.unscaled_ ? real : scaled);
  }
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->dead_; });
}

void TweenSystem::sceneUnloading(Scene&) {
  for (auto& t : tweens_)
    if (!t->hasTarget_) t->dead_ = true;
}

size_t TweenSystem::count() const {
  size_t n = 0;
  // Dead tweens and those whose object has gone stay in the list until the next pass, so they are
  // left out here.
  for (auto& t : tweens_) n += !t->dead_ && !t->targetGone();
  return n;
}

void TweenSystem::killAll(bool complete) {
  // The size is fixed first, so tweens started by completion callbacks survive, and indexing copes
  // with the vector growing.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) tweens_[i]->kill(complete);
}

// ---------------------------------------------------------------- helpers

struct TweenMaker {
  static Tween& make(GameObject* obj, TweenKind kind, float seconds, const Vec3& to,
                     const Quat& qTo = identityQuat()) {
    auto t = std::make_unique<Tween>();
    t->kind_ = kind;
    if (obj) {
      t->target_.reset(obj);
      t->hasTarget_ = true;
    }
    t->duration_ = seconds > 0 ? seconds : 0;
    t->to_ = to;
    t->qTo_ = glm::normalize(qTo);
    // All fields must be set by now, because add() applies a zero-length tween at once. Negative
    // times were turned into zero above.
    return Engine::current().system<TweenSystem>().add(std::move(t));
  }
  static Tween& punch(GameObject& obj, const Vec3& punch, float seconds, int vibrato, float elasticity) {
    auto t = std::make_unique<Tween>();
    t->kind_ = TweenKind::PunchScale;
    t->target_.reset(&obj);
    t->hasTarget_ = true;
    t->duration_ = seconds > 0 ? seconds : 0;
    t->to_ = punch;
    t->vibrato_ = vibrato < 1 ? 1 : vibrato;
    t->elasticity_ = std::clamp(elasticity, 0.f, 1.f);
    // Replaces the OutQuad default so that the swings are evenly spaced in time.
    t->ease_ = Ease::Linear;
    return Engine::current().system<TweenSystem>().add(std::move(t));
  }
  static Tween& value(float seconds, const Vec3& from, const Vec3& to, std::function<void(float)> f,
                      std::function<void(const Vec3&)> v) {
    auto t = std::make_unique<Tween>();
    // The kind follows from which setter is present, so a caller must pass exactly one.
    t->kind_ = f ? TweenKind::Float : TweenKind::Vec3;
    t->duration_ = seconds > 0 ? seconds : 0;
    t->from_ = from;
    t->to_ = to;
    t->setFloat_ = std::move(f);
    t->setVec3_ = std::move(v);
    return Engine::current().system<TweenSystem>().add(std::move(t));
  }
};

namespace tween {

Tween& moveTo(GameObject& obj, const Vec3& p, float s) { return TweenMaker::make(&obj, TweenKind::Position, s, p); }
Tween& localMoveTo(GameObject& obj, const Vec3& p, float s) {
  return TweenMaker::make(&obj, TweenKind::LocalPosition, s, p);
}
// The angles become a quaternion and the shortest turn is taken, so asking for 360 degrees from no
// rotation produces no movement.
Tween& rotateTo(GameObject& obj, const Vec3& deg, float s) {
  return TweenMaker::make(&obj, TweenKind::Rotation, s, Vec3(0.f), eulerDeg(deg));
}
Tween& rotateTo(GameObject& obj, const Quat& q, float s) {
  return TweenMaker::make(&obj, TweenKind::Rotation, s, Vec3(0.f), q);
}
Tween& localRotateTo(GameObject& obj, const Vec3& deg, float s) {
  return TweenMaker::make(&obj, TweenKind::LocalRotation, s, Vec3(0.f), eulerDeg(deg));
}
Tween& localRotateTo(GameObject& obj, const Quat& q, float s) {
  return TweenMaker::make(&obj, TweenKind::LocalRotation, s, Vec3(0.f), q);
}
Tween& scaleTo(GameObject& obj, const Vec3& v, float s) { return TweenMaker::make(&obj, TweenKind::Scale, s, v); }
Tween& scaleTo(GameObject& obj, float v, float s) { return TweenMaker::make(&obj, TweenKind::Scale, s, Vec3(v)); }
Tween& punchScale(GameObject& obj, const Vec3& punch, float s, int vibrato, float elasticity) {
  return TweenMaker::punch(obj, punch, s, vibrato, elasticity);
}
Tween& tweenFloat(float from, float to, float s, std::function<void(float)> setter) {
  // An empty setter would make value() choose the Vec3 kind. With the no-op the tween stays a
  // Float and can serve as a plain timer for onComplete.
  if (!setter) setter = [](float) {};
  return TweenMaker::value(s, Vec3(from, 0, 0), Vec3(to, 0, 0), std::move(setter), nullptr);
}
Tween& tweenVec3(const Vec3& from, const Vec3& to, float s, std::function<void(const Vec3&)> setter) {
  if (!setter) setter = [](const Vec3&) {};
  return TweenMaker::value(s, from, to, nullptr, std::move(setter));
}

int kill(GameObject& obj, bool complete) {
  auto* sys = Engine::current().findSystem<TweenSystem>();
  if (!sys) return 0;
  // These pointers stay usable through the callbacks because kill() only marks tweens dead. A
  // tween that an earlier callback has already killed is still counted in the result.
  std::vector<Tween*> hits;
  sys->forEachOn(obj, [&](Tween& t) { hits.push_back(&t); });
  // Collected first: a completion callback may start new tweens on the same object.
  for (Tween* t : hits) t->kill(complete);
  return static_cast<int>(hits.size());
}

void pause(GameObject& obj) {
  if (auto* sys = Engine::current().findSystem<TweenSystem>()) sys->forEachOn(obj, [](Tween& t) { t.pause(); });
}

void play(GameObject& obj) {
  if (auto* sys = Engine::current().findSystem<TweenSystem>()) sys->forEachOn(obj, [](Tween& t) { t.play(); });
}

// finish() marks a tween dead before its callback, so an onComplete that asks this does not see
// its own tween.
bool isTweening(GameObject& obj) {
  auto* sys = Engine::current().findSystem<TweenSystem>();
  if (!sys) return false;
  bool any = false;
  sys->forEachOn(obj, [&](Tween&) { any = true; });
  return any;
}

}  // namespace tween
}  // namespace ct
