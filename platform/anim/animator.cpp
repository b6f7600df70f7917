/*
 * Runs state machines that pose an object's named child parts. An AnimatorController holds the
 * shared definition (parameters, states, transitions, behaviours), while each Animator keeps its
 * own parameter values, state clock and clip poses and refers to the definition by index. Once per
 * frame the system steps the enabled animators: a pending play() is entered, the clock advances,
 * at most one transition is taken, the clips are evaluated and the IK receivers run last. play()
 * only selects a state, so its exit and enter callbacks wait for the next step. Without a
 * controller, an Animator makes parameters and states up as they are first used.
 */
#include "platform/anim/animator.h"

#include "platform/core/log.h"

#include <algorithm>

namespace ct {

namespace {
// The name accessors return references, so the "no state" case needs an object that outlives the
// call.
const std::string kEmpty;

const char* typeName(ParamType t) {
  switch (t) {
    case ParamType::Bool: return "bool";
    case ParamType::Int: return "int";
    case ParamType::Float: return "float";
    case ParamType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

// ---------------------------------------------------------------- controller

void AnimatorController::addParam(std::string name, ParamType t, float def) {
  // Redefining a parameter replaces its type and default in place. Its index stays the same, so
  // the name index needs no update.
  auto it = paramIndex_.find(name);
  if (it != paramIndex_.end()) {
    params_[static_cast<size_t>(it->second)] = {std::move(name), t, def};
    return;
  }
  // The index entry copies the name before the next line moves it away.
  paramIndex_.emplace(name, static_cast<int>(params_.size()));
  params_.push_back({std::move(name), t, def});
}

AnimatorController& AnimatorController::addBool(std::string name, bool def) {
  addParam(std::move(name), ParamType::Bool, def ? 1.f : 0.f);
  return *this;
}
AnimatorController& AnimatorController::addInt(std::string name, int def) {
  addParam(std::move(name), ParamType::Int, static_cast<float>(def));
  return *this;
}
AnimatorController& AnimatorController::addFloat(std::string name, float def) {
  addParam(std::move(name), ParamType::Float, def);
  return *this;
}
AnimatorController& AnimatorController::addTrigger(std::string name) {
  addParam(std::move(name), ParamType::Trigger, 0.f);
  return *this;
}

AnimatorController& AnimatorController::addState(std::string name, float lengthSeconds, bool loop,
                                                 std::string subGraph) {
  if (stateIndex_.count(name)) {
    // Unlike a parameter, a repeated state keeps its first definition.
    log::warn("animator controller: state '{}' defined twice; the second is ignored", name);
    return *this;
  }
  stateIndex_.emplace(name, static_cast<int>(states_.size()));
  AnimState s;
  s.name = std::move(name);
  // Zero or negative lengths become 0, which normalizedTime() reports as already finished (1).
  s.length = lengthSeconds > 0 ? lengthSeconds : 0;
  s.loop = loop;
  s.subGraph = std::move(subGraph);
  states_.push_back(std::move(s));
  // The first state added is the entry state until setEntryState() picks another.
  if (entry_ < 0) entry_ = 0;
  return *this;
}

// The state must have been added already; an unknown name logs a warning and leaves the entry
// state as it was.
AnimatorController& AnimatorController::setEntryState(std::string name) {
  int i = stateIndex(name);
  if (i < 0)
    log::warn("animator controller: entry state '{}' is not defined", name);
  else
    entry_ = i;
  return *this;
}

int AnimatorController::stateIndex(std::string_view name) const {
  auto it = stateIndex_.find(name);
  return it == stateIndex_.end() ? -1 : it->second;
}

AnimState* AnimatorController::state(std::string_view name) {
  int i = stateIndex(name);
  return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

const AnimState* AnimatorController::state(std::string_view name) const {
  int i = stateIndex(name);
  return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

int AnimatorController::paramIndex(std::string_view name) const {
  auto it = paramIndex_.find(name);
  return it == paramIndex_.end() ? -1 : it->second;
}

// Neither name is checked here. step() looks the target up by name each time, so states may be
// defined after their transitions, and a transition to an unknown state is passed over. The
// returned reference is for filling in conditions and exit time.
AnimTransition& AnimatorController::addTransition(std::string from, std::string to) {
  AnimTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  transitions_.push_back(std::move(t));
  return transitions_.back();
}

// An empty source name is what marks a transition as leaving from any state.
AnimTransition& AnimatorController::addAnyStateTransition(std::string to) { return addTransition({}, std::move(to)); }

void AnimatorController::addBehaviour(std::string_view stateName, std::shared_ptr<StateBehaviour> b) {
  if (auto* s = state(stateName))
    s->behaviours.push_back(std::move(b));
  else
    log::warn("animator controller: no state '{}' for a behaviour", stateName);
}

AnimatorController& AnimatorController::setClip(std::string_view stateName, AnimClipPtr clip, std::string speedParam,
                                               float blendSeconds) {
  if (auto* s = state(stateName)) {
    s->clip = std::move(clip);
    s->speedParam = std::move(speedParam);
    // A blend of 0 makes the pose switch at once in startBlend().
    s->blendSeconds = blendSeconds > 0 ? blendSeconds : 0;
  } else {
    log::warn("animator controller: no state '{}' for a clip", stateName);
  }
  return *this;
}

AnimatorController& AnimatorController::setModelClip(std::string_view stateName, std::string clipName) {
  if (auto* s = state(stateName))
    s->modelClip = std::move(clipName);
  else
    log::warn("animator controller: no state '{}' for a model clip", stateName);
  return *this;
}

void AnimatorController::addSubGraphBehaviour(std::string subGraph, std::shared_ptr<StateBehaviour> b) {
  subGraphBehaviours_[std::move(subGraph)].push_back(std::move(b));
}

const std::vector<std::shared_ptr<StateBehaviour>>* AnimatorController::subGraphBehaviours(const std::string& g) const {
  // The empty name means "in no sub-graph", so behaviours registered under it are not found.
  if (g.empty()) return nullptr;
  auto it = subGraphBehaviours_.find(g);
  return it == subGraphBehaviours_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- system

void AnimatorSystem::afterUpdate() {
  const float dt = static_cast<float>(Engine::current().deltaTime());
  // Indices are used instead of iterators because a step may enable another animator, and the
  // push_back in add() can reallocate the list.
  const size_t n = animators_.size();  // animators enabled during the pass start next frame
  for (size_t i = 0; i < n && i < animators_.size(); ++i)
    if (Animator* a = animators_[i]) a->step(dt);
  // Entries cleared by remove() are dropped only here, once no index into the list is in use.
  std::erase(animators_, nullptr);
}

void AnimatorSystem::add(Animator& a) { animators_.push_back(&a); }

void AnimatorSystem::remove(Animator& a) {
  // Cleared rather than erased so a pass in progress keeps its indices.
  for (auto& p : animators_)
    if (p == &a) p = nullptr;
}

// ---------------------------------------------------------------- animator

Animator::Animator(const Animator& o)
    : Component(o), speed_(o.speed_), ik_(o.ik_), lookAt_(o.lookAt_), lookAtWeight_(o.lookAtWeight_) {
  // A copy starts afresh: with a controller it takes that controller's default parameters and
  // entry state, not the source's current values. Only free-standing parameters are copied with
  // their values.
  if (o.controller_)
    setController(o.controller_);
  else
    params_ = o.params_;
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  params_.clear();
  looseStates_.clear();
  warned_.clear();
  current_ = -1;
  // With no state marked as entered, the first step sees a difference from current_ and sends the
  // entry state's enter callbacks.
  entered_ = -1;
  stateTime_ = 0;
  if (!controller_) return;
  // Parameters are copied in the controller's order, so an index from paramIndex() is valid for
  // both lists. Names are left empty because lookups go through the controller.
  for (auto& p : controller_->params()) params_.push_back({{}, p.type, p.defaultValue});
  current_ = controller_->entryState();
}

void Animator::warnOnce(std::string_view what, std::string_view name) const {
  // The kind is part of the key, so a missing state and a missing part of the same name each get
  // their own warning. setController() clears the record.
  std::string key = std::string(what) + ':' + std::string(name);
  if (warned_.count(key)) return;
  warned_.insert(key);
  log::warn("animator on '{}': no {} '{}'", created() ? gameObject().name() : std::string("?"), what, name);
}

// With a controller, a parameter must exist there with exactly this type. Without one, a setter
// passes create and adds it on first use. A type mismatch gives null in both cases, so setters do
// nothing and getters return their zero value.
Animator::Param* Animator::findParam(std::string_view name, ParamType t, bool create) {
  if (controller_) {
    int i = controller_->paramIndex(name);
    if (i >= 0 && params_[static_cast<size_t>(i)].type == t) return &params_[static_cast<size_t>(i)];
    warnOnce(std::string(typeName(t)) + " parameter", name);
    return nullptr;
  }
  for (auto& p : params_)
    if (p.name == name) {
      if (p.type == t) return &p;
      warnOnce(std::string(typeName(t)) + " parameter", name);
      return nullptr;
    }
  if (!create) return nullptr;
  params_.push_back({std::string(name), t, 0.f});
  return &params_.back();
}

const Animator::Param* Animator::findParam(std::string_view name, ParamType t) const {
  // Casting const away is sound because create is false: no parameter is added, and only the
  // record of warnings can change.
  return const_cast<Animator*>(this)->findParam(name, t, false);
}

void Animator::setBool(std::string_view name, bool v) {
  if (auto* p = findParam(name, ParamType::Bool, true)) p->value = v ? 1.f : 0.f;
}
bool Animator::getBool(std::string_view name) const {
  auto* p = findParam(name, ParamType::Bool);
  return p && p->value != 0;
}
void Animator::setInteger(std::string_view name, int v) {
  // Values are stored as float, so integers are exact only up to 16,777,216 in magnitude.
  if (auto* p = findParam(name, ParamType::Int, true)) p->value = static_cast<float>(v);
}
int Animator::getInteger(std::string_view name) const {
  auto* p = findParam(name, ParamType::Int);
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::setFloat(std::string_view name, float v) {
  if (auto* p = findParam(name, ParamType::Float, true)) p->value = v;
}
float Animator::getFloat(std::string_view name) const {
  auto* p = findParam(name, ParamType::Float);
  return p ? p->value : 0.f;
}
void Animator::setTrigger(std::string_view name) {
  if (auto* p = findParam(name, ParamType::Trigger, true)) p->value = 1.f;
}
void Animator::resetTrigger(std::string_view name) {
  // No parameter is created here, since one that does not exist has nothing to reset.
  if (auto* p = findParam(name, ParamType::Trigger, false)) p->value = 0.f;
}
bool Animator::hasParameter(std::string_view name) const {
  if (controller_) return controller_->paramIndex(name) >= 0;
  for (auto& p : params_)
    if (p.name == name) return true;
  return false;
}

const AnimState* Animator::stateDef(int i) const {
  if (i < 0) return nullptr;
  if (controller_) return &controller_->states()[static_cast<size_t>(i)];
  return &looseStates_[static_cast<size_t>(i)];
}

bool Animator::hasState(std::string_view name) const {
  if (controller_) return controller_->stateIndex(name) >= 0;
  for (auto& s : looseStates_)
    if (s.name == name) return true;
  return false;
}

// Reports a play() target at once, even before the next step has sent its enter callbacks.
const std::string& Animator::currentState() const {
  const AnimState* s = stateDef(current_);
  return s ? s->name : kEmpty;
}

const std::string& Animator::currentSubGraph() const {
  const AnimState* s = stateDef(current_);
  return s ? s->subGraph : kEmpty;
}

float Animator::normalizedTime() const {
  const AnimState* s = stateDef(current_);
  if (!s) return 0;
  // Not wrapped for looping states: 3 seconds into a 2 second state gives 1.5. An exit time above
  // 1 can therefore wait for later rounds.
  return s->length > 0 ? stateTime_ / s->length : 1.f;
}

// entered_ is left alone, and that difference is how step() notices the request. Several calls
// before a step send callbacks only for the last state chosen.
void Animator::play(std::string_view name, float normalisedTime) {
  int to = -1;
  if (controller_) {
    to = controller_->stateIndex(name);
    if (to < 0) {
      warnOnce("state", name);
      return;
    }
  } else {
    for (size_t i = 0; i < looseStates_.size(); ++i)
      if (looseStates_[i].name == name) to = static_cast<int>(i);
    if (to < 0) {
      AnimState s;
      s.name = std::string(name);
      looseStates_.push_back(std::move(s));
      to = static_cast<int>(looseStates_.size()) - 1;
    }
  }
  // A negative time means "keep going if already there". For a different state it starts at 0.
  if (to == current_ && normalisedTime < 0) return;
  current_ = to;
  // The time is a fraction of the state's length: 0.25 in a 2 second state starts at 0.5 seconds.
  stateTime_ = std::max(0.f, normalisedTime) * stateDef(to)->length;
}

// Calls fn on the state's own behaviours first, then on those of its sub-graph, so sub-graph
// behaviours receive the state callbacks too. Free-standing states have none.
template <class F> void Animator::forBehaviours(int state, F&& fn) {
  const AnimState* s = stateDef(state);
  if (!s || !controller_) return;
  // By index and holding a reference: a callback that edits the controller cannot pull a
  // behaviour out from under us.
  for (size_t i = 0; i < s->behaviours.size(); ++i) {
    std::shared_ptr<StateBehaviour> b = s->behaviours[i];
    fn(*b);
  }
  if (auto* g = controller_->subGraphBehaviours(s->subGraph))
    for (size_t i = 0; i < g->size(); ++i) {
      std::shared_ptr<StateBehaviour> b = (*g)[i];
      fn(*b);
    }
}

// Callbacks run in the order state exit, sub-graph exit, sub-graph enter, state enter. The
// sub-graph pair is left out when both states share a sub-graph. The caller sets stateTime_ first,
// because startBlend() derives the clip time from it.
void Animator::changeState(int to) {
  const int from = entered_;
  current_ = to;
  // Set before any callback runs, so a play() made inside one leaves current_ different from
  // entered_ and is picked up by the next step.
  entered_ = to;
  const AnimState* a = stateDef(from);
  const AnimState* b = stateDef(to);
  // Names are copied so that the callbacks' arguments do not depend on the state objects staying
  // unchanged.
  const std::string fromName = a ? a->name : std::string();
  const std::string toName = b ? b->name : std::string();
  const std::string fromGraph = a ? a->subGraph : std::string();
  const std::string toGraph = b ? b->subGraph : std::string();
  if (a) forBehaviours(from, [&](StateBehaviour& x) { x.onStateExit(*this, fromName); });
  if (fromGraph != toGraph && controller_) {
    if (auto* g = controller_->subGraphBehaviours(fromGraph)) {
      // Iterating over a copy keeps the behaviours alive and the loop valid if a callback changes
      // the registered list.
      auto list = *g;
      for (auto& x : list) x->onSubGraphExit(*this, fromGraph);
    }
    if (auto* g = controller_->subGraphBehaviours(toGraph)) {
      auto list = *g;
      for (auto& x : list) x->onSubGraphEnter(*this, toGraph);
    }
  }
  startBlend(b);
  if (b) forBehaviours(to, [&](StateBehaviour& x) { x.onStateEnter(*this, toName); });
}

// ---------------------------------------------------------------- clips

GameObject* Animator::findPart(std::string_view name) const {
  // Breadth first: a part near the root wins over a namesake deeper down.
  std::vector<GameObject*> level{&gameObject()};
  while (!level.empty()) {
    std::vector<GameObject*> next;
    for (GameObject* o : level)
      for (auto& c : o->children()) {
        if (c->name() == name) return c.get();
        next.push_back(c.get());
      }
    level.swap(next);
  }
  return nullptr;
}

// Maps each track of a clip to an index in parts_, or -1 when the part is missing, and caches the
// result by clip address. Slots are shared between clips by part name. The returned reference
// holds only until another clip is added to the cache.
const std::vector<int>& Animator::slotsFor(const AnimClip& clip) {
  for (auto& [c, v] : clipSlots_)
    if (c == &clip) return v;
  std::vector<int> v;
  for (auto& t : clip.tracks) {
    int slot = -1;
    for (size_t i = 0; i < parts_.size(); ++i)
      if (parts_[i].name == t.part) slot = static_cast<int>(i);
    if (slot < 0) {
      if (GameObject* o = findPart(t.part)) {
        PartSlot p;
        p.name = t.part;
        p.obj.reset(o);
        // The rest pose is read once, before any clip has moved the part through this slot. Every
        // later pose is built on it, so reading it again mid-animation would build the offsets
        // into it.
        p.restPos = o->transform().localPosition();
        p.restRot = o->transform().localRotation();
        p.restScale = o->transform().localScale();
        parts_.push_back(std::move(p));
        slot = static_cast<int>(parts_.size()) - 1;
      } else {
        warnOnce("part", t.part);
      }
    }
    v.push_back(slot);
  }
  clipSlots_.emplace_back(&clip, std::move(v));
  return clipSlots_.back().second;
}

void Animator::setClipSet(ClipSetPtr clips) {
  clipSet_ = std::move(clips);
  // Makes the new clips show even while time is paused.
  poseDirty_ = true;
}

// The model's own clip wins over the built-in one. The built-in clip is the fallback when no clip
// set is given or the name is not in it; the warning comes once, and only if the set has clips at
// all.
const AnimClip* Animator::clipFor(const AnimState* s) const {
  if (!s) return nullptr;
  if (!s->modelClip.empty() && clipSet_) {
    if (const AnimClip* c = clipSet_->find(s->modelClip)) return c;
    if (!clipSet_->clips.empty() && warned_.insert("clip:" + s->modelClip).second)
      log::warn("model {}: no clip \"{}\" (state {}); playing the built-in motion", clipSet_->source, s->modelClip,
                s->name);
  }
  return s->clip.get();
}

void Animator::startBlend(const AnimState* to) {
  const AnimClip* toClip = clipFor(to);
  // Scales the start time from state length to clip length: 0.5 seconds into a 2 second state with
  // a 4 second clip starts the clip at 1 second. A state without a length uses its time unscaled.
  clipTime_ = to ? stateTime_ * (to->length > 0 && toClip ? toClip->length / to->length : 1.f) : 0.f;
  poseDirty_ = true;
  const float len = to ? to->blendSeconds : 0.f;
  if (len <= 0 || parts_.empty()) {
    blending_ = false;
    return;
  }
  // Blending starts from the last offsets written, not from the old clip, so a change in the
  // middle of another blend continues without a jump.
  for (auto& p : parts_) {
    p.fromPos = p.outPos;
    p.fromRot = p.outRot;
    p.fromScale = p.outScale;
  }
  blending_ = true;
  blendTime_ = 0;
  blendLength_ = len;
}

// For example, 0.05 seconds into a 0.2 second blend the new clip counts for 0.25.
float Animator::clipWeight() const { return blending_ && blendLength_ > 0 ? std::min(1.f, blendTime_ / blendLength_) : 1.f; }

void Animator::evaluateClips(float dt) {
  const AnimState* s = stateDef(current_);
  const AnimClip* clip = clipFor(s);
  const bool modelClip = s && clip && clip != s->clip.get();
  // With no clip but known parts the work goes on, because those parts must return to rest.
  if (!clip && parts_.empty()) return;
  if (dt <= 0 && !poseDirty_) return;  // paused: the pose holds
  poseDirty_ = false;
  float rate = speed_ * (s ? s->speed : 1.f);
  // The speed parameter scales only the clip. The state clock in step() ignores it, so exit times
  // do not shift with it.
  if (s && !s->speedParam.empty())
    if (const Param* p = findParam(s->speedParam, ParamType::Float)) rate *= p->value;
  clipTime_ += dt * rate;
  if (blending_) {
    // The blend runs on plain frame time, unaffected by the playback rates.
    blendTime_ += dt;
    if (blendTime_ >= blendLength_) blending_ = false;
  }
  // Offsets of the current clip; parts it leaves out go back to rest.
  std::vector<Vec3>& cpos = scratchPos_;
  std::vector<Quat>& crot = scratchRot_;
  std::vector<Vec3>& cscl = scratchScale_;
  cpos.assign(parts_.size(), Vec3(0.f));
  crot.assign(parts_.size(), identityQuat());
  cscl.assign(parts_.size(), Vec3(1.f));
  if (clip) {
    const std::vector<int>& slots = slotsFor(*clip);
    // slotsFor() may have added parts after the buffers were sized. The new entries need neutral
    // offsets before the tracks write to them.
    if (cpos.size() != parts_.size()) {  // new parts found
      cpos.resize(parts_.size(), Vec3(0.f));
      crot.resize(parts_.size(), identityQuat());
      cscl.resize(parts_.size(), Vec3(1.f));
    }
    // A model clip loops or plays once as its state says.
    const float t = modelClip && !s->loop ? std::clamp(clipTime_, 0.f, clip->length) : clip->localTime(clipTime_);
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
      const int slot = slots[i];
      if (slot < 0) continue;
      const ClipTrack& tr = clip->tracks[i];
      const Vec3 v = tr.sample(t);
      const size_t k = static_cast<size_t>(slot);
      switch (tr.channel) {
        // Several tracks may drive one part: positions add up, scales multiply, and rotations
        // compose in track order, so the order of rotation tracks matters.
        case ClipChannel::Position: cpos[k] += v; break;
        case ClipChannel::Rotation: crot[k] = crot[k] * eulerDeg(v); break;
        case ClipChannel::Scale: cscl[k] *= v; break;
        case ClipChannel::Turn: crot[k] = crot[k] * tr.sampleTurn(t); break;
      }
    }
  }
  const float w = clipWeight();
  for (size_t i = 0; i < parts_.size(); ++i) {
    PartSlot& p = parts_[i];
    GameObject* o = p.obj.get();
    // The slot of a vanished part is kept, since removing it would shift the indices cached in
    // clipSlots_.
    if (!o) continue;
    if (w < 1.f) {
      p.outPos = glm::mix(p.fromPos, cpos[i], w);
      p.outRot = glm::slerp(p.fromRot, crot[i], w);
      p.outScale = glm::mix(p.fromScale, cscl[i], w);
    } else {
      p.outPos = cpos[i];
      p.outRot = crot[i];
      p.outScale = cscl[i];
    }
    Transform& tf = o->transform();
    // Always rest plus offset, never the current transform plus offset, so nothing accumulates:
    // rest height 1 with offset 0.2 gives 1.2 every frame. Other code's changes to these local
    // transforms are overwritten whenever a pose is evaluated.
    tf.setLocalPosition(p.restPos + p.outPos);
    tf.setLocalRotation(p.restRot * p.outRot);
    tf.setLocalScale(p.restScale * p.outScale);
  }
}

// All conditions must hold, and an empty list holds. A condition on an unknown parameter fails
// whatever its operator, even IsFalse.
bool Animator::conditionsHold(const AnimTransition& t) const {
  for (auto& c : t.conditions) {
    int i = controller_->paramIndex(c.param);
    if (i < 0) return false;
    const Param& p = params_[static_cast<size_t>(i)];
    bool ok = false;
    switch (c.op) {
      case CondOp::IsTrue: ok = p.value != 0; break;
      case CondOp::IsFalse: ok = p.value == 0; break;
      // An exact comparison, suited to whole numbers; computed floats may miss the threshold by
      // rounding.
      case CondOp::Equals: ok = p.value == c.threshold; break;
      case CondOp::NotEqual: ok = p.value != c.threshold; break;
      case CondOp::Greater: ok = p.value > c.threshold; break;
      case CondOp::Less: ok = p.value < c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Runs only for the transition taken. A trigger that no taken transition uses stays set until one
// does or resetTrigger() clears it.
void Animator::consumeTriggers(const AnimTransition& t) {
  for (auto& c : t.conditions) {
    int i = controller_->paramIndex(c.param);
    if (i >= 0 && params_[static_cast<size_t>(i)].type == ParamType::Trigger) params_[static_cast<size_t>(i)].value = 0;
  }
}

void Animator::step(float dt) {
  bool justEntered = false;
  if (current_ != entered_ && current_ >= 0) {
    const float keep = stateTime_;  // play() chose the start time
    changeState(current_);
    stateTime_ = keep;
    justEntered = true;
  }
  if (const AnimState* s = stateDef(current_)) {
    stateTime_ += dt * speed_ * s->speed;
    bool moved = false;
    if (controller_) {
      const std::string& name = s->name;
      const float nt = normalizedTime();
      // Pass 0 tries any-state transitions, pass 1 those leaving the current state. Within a pass
      // the first match in the controller's order wins.
      for (int pass = 0; pass < 2 && !moved; ++pass) {
        for (auto& t : controller_->transitions()) {
          const bool any = t.from.empty();
          if (pass == 0 ? !any : (any || t.from != name)) continue;
          const int to = controller_->stateIndex(t.to);
          // Without canTransitionToSelf, an any-state transition whose conditions stay true would
          // restart its own target every frame.
          if (to < 0 || (any && to == current_ && !t.canTransitionToSelf)) continue;
          float exitAt = t.exitTime;
          if (exitAt < 0 && t.conditions.empty()) exitAt = 1;  // a bare transition waits for the end
          // With exitTime 0.75, a 2 second state can leave from 1.5 seconds on. A negative exit
          // time with conditions present may leave at any moment.
          if (exitAt >= 0 && nt < exitAt) continue;
          if (!conditionsHold(t)) continue;
          consumeTriggers(t);
          // Reset before changeState(), so the new clip starts from its beginning. Time past the
          // exit point is not carried over.
          stateTime_ = 0;
          changeState(to);
          moved = true;
          break;
        }
      }
    }
    // No update is sent in the step that enters a state, nor while a play() made by a callback is
    // still waiting to be entered.
    if (!moved && !justEntered && current_ == entered_)
      forBehaviours(current_, [&](StateBehaviour& x) { x.onStateUpdate(*this, s->name); });
  }
  // Clips write the pose before the IK receivers run, so the receivers adjust this frame's pose
  // instead of being overwritten by it.
  evaluateClips(dt);
  // Inverse kinematics pass for the object's receivers.
  gameObject().forEachComponent([&](Component& c) {
    if (auto* r = dynamic_cast<IKReceiver*>(&c))
      if (c.isActiveAndEnabled()) r->onAnimatorIK(0);
  });
}

void Animator::onEnable() {
  // The flag keeps the animator in the system's list only once; a second entry would step it twice
  // per frame.
  if (registered_) return;
  Engine::current().system<AnimatorSystem>().add(*this);
  registered_ = true;
}

void Animator::onDisable() {
  if (!registered_) return;
  // Looks the system up and accepts that there may be none, in which case only the flag is
  // cleared.
  if (auto* s = Engine::current().findSystem<AnimatorSystem>()) s->remove(*this);
  registered_ = false;
}

void Animator::onDestroy() { onDisable(); }

Animator::~Animator() {
  // The system holds raw pointers, so an animator still registered must take itself out. The
  // engine may already be gone by then, hence the check before current().
  if (registered_ && Engine::exists())
    if (auto* s = Engine::current().findSystem<AnimatorSystem>()) s->remove(*this);
}

}  // namespace ct
