/*
 * Drives the game one frame at a time: tick advances the clocks, runs queued starts, fixed steps,
 * updates, routines, delayed calls and late steps, and leaves removals and a requested scene load
 * to the end. Game code may create, disable or remove things inside its own steps, so the lists
 * tolerate change while they are walked: entries are nulled or flagged first and compacted after
 * the pass, and weak Ref handles are rechecked after a callback. Components reach the step lists
 * through activateTree, enableComponent and runStarts, and leave them through disableComponent or
 * componentGone. Scene builds keep new objects inactive until the whole scene exists, then
 * activate them together.
 */
#include "platform/core/engine.h"

#include "platform/core/log.h"

#include <algorithm>
#include <exception>

namespace ct {
namespace {
Engine* g_current = nullptr;
constexpr double kTimeEps = 1e-7;
// Caps one frame at 8 * 0.02 = 0.16 seconds of simulated physics time.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

// ---- routine glue ----

void Routine::promise_type::unhandled_exception() noexcept {
  // Rethrowing is how the handler learns the type of the exception in flight. Nothing escapes to
  // the code that resumed the routine; the coroutine moves on to its final suspend point, so it is
  // then cleaned up like one that finished.
  try {
    throw;
  } catch (const std::exception& e) {
    log::error("routine stopped by an exception: {}", e.what());
  } catch (...) {
    log::error("routine stopped by an unknown exception");
  }
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  Engine& e = Engine::current();
  // Only records the wait in the promise; waitOver compares it with the matching clock in later
  // frames. A scaled wait stands still while the time scale is 0, a real one does not.
  h.promise().waitKind = scaled ? WaitKind::Scaled : WaitKind::Real;
  h.promise().waitUntil = (scaled ? e.time() : e.realtime()) + seconds;
}

// ---- Scene ----

GameObject& Scene::create(std::string name) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject& ref = *obj;
  ref.scene_ = this;
  roots_.push_back(std::move(obj));
  // During a scene build the object stays inactive whatever its own flag says, so buildAndActivate
  // can run the creation steps once every object is in place.
  if (Engine::current().building()) {
    ref.activeInHierarchy_ = false;
  } else {
    ref.activeInHierarchy_ = ref.activeSelf_;
  }
  return ref;
}

// ---- Engine ----

Engine::Engine() {
  activeOwned_ = std::make_unique<Scene>("", -1);
  active_ = activeOwned_.get();
  g_current = this;
}

Engine::~Engine() {
  // Objects go first so their removal steps still find the systems they registered with; the
  // systems hear it as an unload, so shutdown sends no trigger exits and the like.
  eachSystem([&](EngineSystem& sys) { sys.sceneUnloading(*active_); });
  eachSystem([&](EngineSystem& sys) { sys.sceneUnloading(persistent_); });
  // Removal steps may still call Engine::current() and the systems, so both must outlive the
  // objects. The routines' coroutine frames are freed after that, since the entries hold plain
  // handles that nothing else destroys.
  unloadScene(*active_);
  unloadScene(persistent_);
  for (auto& r : routines_) r.h.destroy();
  routines_.clear();
  for (auto& r : newRoutines_) r.h.destroy();
  newRoutines_.clear();
  ordered_.clear();
  systems_.clear();
  systemsByType_.clear();
  // An engine constructed later has already replaced the pointer, and it must stay current.
  if (g_current == this) g_current = nullptr;
}

// Requires a live engine; callers that may run before or after one check exists() first.
Engine& Engine::current() { return *g_current; }
bool Engine::exists() { return g_current != nullptr; }

void Engine::addSystem(std::unique_ptr<EngineSystem> s) {
  // The raw pointer serves the ordered walk while systems_ owns the object. Sorting is left to
  // eachSystem, because reordering during a running pass could skip a system or call it twice.
  ordered_.push_back(s.get());
  orderDirty_ = true;
  systems_.push_back(std::move(s));
}

int Engine::addScene(std::string name, std::function<void(Scene&)> build) {
  defs_.push_back({std::move(name), std::move(build)});
  return static_cast<int>(defs_.size()) - 1;
}

// The pointer refers into defs_, so a later addScene may invalidate it. Any index out of range,
// negative ones included, gives null.
const SceneDef* Engine::sceneDef(int index) const {
  return index >= 0 && index < sceneCount() ? &defs_[static_cast<size_t>(index)] : nullptr;
}

// With duplicate names the scene added first wins.
int Engine::sceneIndex(std::string_view name) const {
  for (size_t i = 0; i < defs_.size(); ++i)
    if (defs_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Engine::loadScene(int index) {
  if (!sceneDef(index)) {
    log::error("scene {} is not in the build list ({} scenes)", index, sceneCount());
    return false;
  }
  // Only one request is kept, so the last valid call in a frame decides which scene loads.
  pendingLoad_ = index;
  return true;
}

bool Engine::loadScene(std::string_view name) {
  int i = sceneIndex(name);
  if (i < 0) {
    log::error("scene '{}' is not in the build list", name);
    return false;
  }
  return loadScene(i);
}

bool Engine::loadSceneNow(int index) {
  if (!sceneDef(index)) {
    log::error("scene {} is not in the build list ({} scenes)", index, sceneCount());
    return false;
  }
  // A deferred request made earlier is dropped, otherwise the next tick would replace the scene
  // loaded here.
  pendingLoad_ = -1;
  eachSystem([&](EngineSystem& sys) { sys.sceneUnloading(*active_); });
  unloadScene(*active_);
  buildAndActivate(index);
  return true;
}

int Engine::onSceneLoaded(std::function<void(Scene&)> cb) {
  int id = nextCbId_++;
  loadedCbs_[id] = std::move(cb);
  return id;
}

void Engine::removeSceneLoaded(int id) { loadedCbs_.erase(id); }

void Engine::unloadScene(Scene& s) {
  // Removed from the back so indices of the rest stay put while steps run.
  while (!s.roots_.empty()) {
    GameObject* r = s.roots_.back().get();
    // destroyNow takes the root out of roots_, which is what lets the loop end. Roots added by
    // removal steps are picked up by the same loop.
    destroyNow(*r);
  }
}

// Builds the scene with activation held back, then activates its roots, tells the systems and
// finally the callbacks. A build that throws a standard exception is logged, and the objects made
// up to that point are still activated.
void Engine::buildAndActivate(int index) {
  const SceneDef& def = defs_[static_cast<size_t>(index)];
  activeOwned_ = std::make_unique<Scene>(def.name, index);
  active_ = activeOwned_.get();
  building_ = true;
  try {
    if (def.build) def.build(*active_);
  } catch (const std::exception& e) {
    log::error("building scene '{}' failed: {}", def.name, e.what());
  }
  building_ = false;
  // Every root made during the build, wherever it lives now (some moved to the persistent scene).
  std::vector<Ref<GameObject>> roots;
  // Weak handles, because activating one root may destroy or reparent another; the loop below
  // rechecks each root just before its turn.
  for (auto& r : active_->roots_) roots.emplace_back(r.get());
  for (auto& r : persistent_.roots_)
    if (!r->activeInHierarchy_) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (r && r->activeSelf_ && !r->activeInHierarchy_ && !r->parent_) activateTree(*r);
  eachSystem([&](EngineSystem& sys) { sys.sceneLoaded(*active_); });
  // Iterates over a copy so a callback can add or remove registrations. One removed during this
  // loop is still called this time, and one added waits for the next load.
  auto cbs = loadedCbs_;
  for (auto& [id, cb] : cbs) cb(*active_);
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
  if (!parent) return active_->create(std::move(name));
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject& ref = *obj;
  ref.scene_ = parent->scene_;
  ref.parent_ = parent;
  parent->children_.push_back(std::move(obj));
  // A child is active only if its parent is, and never during a build, when activateTree sets the
  // flag later.
  ref.activeInHierarchy_ = !building_ && ref.activeSelf_ && parent->activeInHierarchy_;
  return ref;
}

// Copies the object, its components and its children recursively, recording every source and copy
// pair in the map. The copy is left inactive and its references still point at the originals, so
// callers must run followCopies before activateTree.
GameObject* Engine::cloneTree(const GameObject& src, GameObject* parent, Scene* scene,
                              std::unordered_map<const Object*, Object*>& map) {
  auto obj = std::make_unique<GameObject>(src.name_);
  GameObject* o = obj.get();
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  o->activeInHierarchy_ = false;
  o->scene_ = scene;
  o->parent_ = parent;
  o->transform_.setLocalPosition(src.transform_.localPosition());
  o->transform_.setLocalRotation(src.transform_.localRotation());
  o->transform_.setLocalScale(src.transform_.localScale());
  map[&src] = o;
  if (parent)
    parent->children_.push_back(std::move(obj));
  else
    scene->roots_.push_back(std::move(obj));
  for (auto& c : src.components_) {
    if (!c) continue;
    // The copy function is carried over to the copy as well, so a copy can itself serve as a
    // template.
    if (!c->cloneFn_) {
      log::warn("'{}': a component cannot be copied and is left out of the copy", src.name_);
      continue;
    }
    std::unique_ptr<Component> copy = c->cloneFn_(*c);
    copy->owner_ = o;
    copy->cloneFn_ = c->cloneFn_;
    copy->wantsUpdate_ = c->wantsUpdate_;
    copy->wantsFixed_ = c->wantsFixed_;
    copy->wantsLate_ = c->wantsLate_;
    copy->families_ = c->families_;
    o->families_ |= c->families_;
    map[c.get()] = copy.get();
    o->components_.push_back(std::move(copy));
  }
  for (auto& ch : src.children_) cloneTree(*ch, o, scene, map);
  return o;
}

// Needs the complete map: a component may refer to an object that was cloned after it. Only
// components are visited, since they are what holds references to remap.
void Engine::followCopies(const std::unordered_map<const Object*, Object*>& map) {
  SceneRefs copies(map);
  for (auto& [from, to] : map)
    if (auto* c = dynamic_cast<Component*>(to)) c->refs(copies);
}

GameObject& Engine::instantiate(const GameObject& tmpl, GameObject* parent) {
  std::unordered_map<const Object*, Object*> map;
  Scene* scene = parent ? parent->scene_ : active_;
  GameObject* o = cloneTree(tmpl, parent, scene, map);
  followCopies(map);
  bool parentActive = parent ? parent->activeInHierarchy_ : true;
  if (!building_ && o->activeSelf_ && parentActive) activateTree(*o);
  return *o;
}

GameObject& Engine::instantiate(const GameObject& tmpl, const Vec3& pos, const Quat& rot, GameObject* parent) {
  std::unordered_map<const Object*, Object*> map;
  Scene* scene = parent ? parent->scene_ : active_;
  GameObject* o = cloneTree(tmpl, parent, scene, map);
  // Placed after the copy is attached to its parent and before activation, so onCreate and
  // onEnable already see the final position and rotation.
  o->transform_.setPosition(pos);
  o->transform_.setRotation(rot);
  followCopies(map);
  bool parentActive = parent ? parent->activeInHierarchy_ : true;
  if (!building_ && o->activeSelf_ && parentActive) activateTree(*o);
  return *o;
}

// With a delay of 0 the due time equals the current time, so the next flushDestroys removes the
// object. The weak handle makes repeated requests harmless: once the object is gone, the remaining
// entries are skipped.
void Engine::destroy(GameObject& obj, double delay) { destroys_.push_back({Ref<GameObject>(&obj), time_ + delay}); }

void Engine::destroy(Component& c) {
  // A second request for the same component is ignored, so it is not torn down twice.
  if (std::find(doomedComponents_.begin(), doomedComponents_.end(), &c) == doomedComponents_.end())
    doomedComponents_.push_back(&c);
}

void Engine::destroyImmediate(GameObject& obj) { destroyNow(obj); }

// Works on the whole tree: given a child, it climbs to the root and moves that. Only the owning
// pointer changes lists, so pointers to the objects stay valid, but each scene_ in the tree has to
// be updated by the walk below.
void Engine::dontDestroyOnLoad(GameObject& obj) {
  GameObject* root = &obj;
  while (root->parent_) root = root->parent_;
  if (root->scene_ == &persistent_) return;
  auto& from = root->scene_->roots_;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == root) {
      persistent_.roots_.push_back(std::move(*it));
      from.erase(it);
      break;
    }
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = &persistent_;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
}

// Depth first, parent before children. An inactive object hides its whole subtree from the search.
static GameObject* findTagIn(const GameObject& o, std::string_view tag) {
  if (!o.activeInHierarchy()) return nullptr;
  if (o.tag() == tag) return const_cast<GameObject*>(&o);
  for (auto& c : o.children())
    if (auto* f = findTagIn(*c, tag)) return f;
  return nullptr;
}

static void findAllTagIn(const GameObject& o, std::string_view tag, std::vector<GameObject*>& out) {
  if (!o.activeInHierarchy()) return;
  if (o.tag() == tag) out.push_back(const_cast<GameObject*>(&o));
  for (auto& c : o.children()) findAllTagIn(*c, tag, out);
}

static GameObject* findNameIn(const GameObject& o, std::string_view name) {
  if (!o.activeInHierarchy()) return nullptr;
  if (o.name() == name) return const_cast<GameObject*>(&o);
  for (auto& c : o.children())
    if (auto* f = findNameIn(*c, name)) return f;
  return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  forEachRoot([&](GameObject& r) {
    // forEachRoot cannot stop early, so the check keeps the first match and skips the remaining
    // searches.
    if (!found) found = findTagIn(r, tag);
  });
  return found;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  forEachRoot([&](GameObject& r) { findAllTagIn(r, tag, out); });
  return out;
}

GameObject* Engine::findByName(std::string_view name) const {
  GameObject* found = nullptr;
  forEachRoot([&](GameObject& r) {
    if (!found) found = findNameIn(r, name);
  });
  return found;
}

// ---- lifecycle ----

static void collectActivating(GameObject& o, std::vector<Ref<GameObject>>& out) {
  out.emplace_back(&o);
  for (auto& c : o.children())
    if (c->activeSelf()) collectActivating(*c, out);
}

// Runs onCreate once in a component's life and onEnable on each activation. Children that are
// switched off themselves are left out along with everything below them.
void Engine::activateTree(GameObject& root) {
  // The whole subtree reads as active before any of its steps run.
  std::vector<Ref<GameObject>> objs;
  collectActivating(root, objs);
  for (auto& o : objs) o->activeInHierarchy_ = true;
  for (auto& ro : objs) {
    GameObject* o = ro.get();
    if (!o || !o->activeInHierarchy_) continue;
    // Indexed and re-read each round because a step may add components to this object; those are
    // then handled by the same loop.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c) continue;
      Ref<Component> keep(c);
      if (!c->created_) {
        c->created_ = true;
        c->onCreate();
      }
      // onCreate may have removed this component or deactivated the object, so neither may be
      // touched further without this check.
      if (!keep || !o->activeInHierarchy_) break;
      if (c->enabled_ && !c->enabledCalled_) enableComponent(*c);
      if (!o->activeInHierarchy_) break;
    }
  }
}

static void collectDeactivating(GameObject& o, std::vector<Ref<GameObject>>& out) {
  if (!o.activeInHierarchy()) return;
  out.emplace_back(&o);
  for (auto& c : o.children()) collectDeactivating(*c, out);
}

// The root must still be flagged active on entry, because the collection stops at inactive
// objects. Routines stop here even for components that were already disabled; delayed calls are
// not touched.
void Engine::deactivateTree(GameObject& root) {
  std::vector<Ref<GameObject>> objs;
  collectDeactivating(root, objs);
  for (auto& o : objs) o->activeInHierarchy_ = false;
  for (auto& ro : objs) {
    GameObject* o = ro.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c) continue;
      Ref<Component> keep(c);
      if (c->enabledCalled_) disableComponent(*c);
      if (keep) stopRoutinesOf(*c);
    }
  }
}

void Engine::enableComponent(Component& c) {
  if (c.enabledCalled_) return;
  // Set before the callback so a nested call returns at once and a disable made inside onEnable is
  // noticed afterwards.
  c.enabledCalled_ = true;
  Ref<Component> keep(&c);
  c.onEnable();
  if (!keep || !c.enabledCalled_) return;
  // A component enabled for the first time gets its step slots from runStarts, after start(), so
  // its update cannot run before its start. Later enables register it directly.
  if (!c.started_) {
    if (!c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.emplace_back(&c);
    }
  } else {
    if (c.wantsUpdate_) registerStep(updates_, &Component::slotUpdate_, c);
    if (c.wantsFixed_) registerStep(fixeds_, &Component::slotFixed_, c);
    if (c.wantsLate_) registerStep(lates_, &Component::slotLate_, c);
  }
}

void Engine::disableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  // Slots are given up before onDisable, so the component drops out of a dispatch already in
  // progress.
  unregisterStep(updates_, &Component::slotUpdate_, c);
  unregisterStep(fixeds_, &Component::slotFixed_, c);
  unregisterStep(lates_, &Component::slotLate_, c);
  c.onDisable();
}

// The slot holds the component's index in the list, or a negative value when it is not registered.
// That makes repeated registration harmless and removal possible without a search.
void Engine::registerStep(std::vector<Component*>& list, int32_t Component::*slot, Component& c) {
  if (c.*slot >= 0) return;
  c.*slot = static_cast<int32_t>(list.size());
  list.push_back(&c);
}

void Engine::unregisterStep(std::vector<Component*>& list, int32_t Component::*slot, Component& c) {
  if (c.*slot < 0) return;
  // Nulled rather than erased, so a running dispatch keeps its indices and the other components'
  // slots stay right until compact runs.
  list[static_cast<size_t>(c.*slot)] = nullptr;
  c.*slot = -1;
  if (&list == &updates_) updatesDirty_ = true;
  if (&list == &fixeds_) fixedsDirty_ = true;
  if (&list == &lates_) latesDirty_ = true;
}

// Closes the gaps in order and rewrites the slots: [A, null, B] becomes [A, B], with B's slot
// going from 2 to 1. Must not run during a dispatch of the same list.
void Engine::compact(std::vector<Component*>& list, int32_t Component::*slot) {
  size_t w = 0;
  for (size_t r = 0; r < list.size(); ++r) {
    if (!list[r]) continue;
    list[w] = list[r];
    list[w]->*slot = static_cast<int32_t>(w);
    ++w;
  }
  list.resize(w);
}

void Engine::dispatch(std::vector<Component*>& list, void (Component::*step)()) {
  // The count is fixed up front, so components registered by a step first run in the next
  // dispatch. Reading list[i] afresh copes with the list reallocating.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c) (c->*step)();
  }
}

void Engine::runStarts() {
  while (!startQueue_.empty()) {
    std::vector<Ref<Component>> q;
    // Swapping empties the queue first, so components enabled by a start() are collected
    // separately and started in the next round of this same call.
    q.swap(startQueue_);
    for (auto& r : q) {
      Component* c = r.get();
      if (!c) continue;
      c->startQueued_ = false;
      // A component disabled while it waited is passed over; with startQueued_ cleared, enabling
      // it again puts it back in the queue.
      if (!c->enabledCalled_ || c->started_) continue;
      c->started_ = true;
      c->start();
      if (!r.get() || !c->enabledCalled_) continue;
      if (c->wantsUpdate_) registerStep(updates_, &Component::slotUpdate_, *c);
      if (c->wantsFixed_) registerStep(fixeds_, &Component::slotFixed_, *c);
      if (c->wantsLate_) registerStep(lates_, &Component::slotLate_, *c);
    }
  }
}

// Clears every engine list that holds a raw pointer to the component, so it has to run before the
// memory is released.
void Engine::componentGone(Component& c) {
  unregisterStep(updates_, &Component::slotUpdate_, c);
  unregisterStep(fixeds_, &Component::slotFixed_, c);
  unregisterStep(lates_, &Component::slotLate_, c);
  stopRoutinesOf(c);
  cancelCallsOf(&c);
  auto it = std::find(doomedComponents_.begin(), doomedComponents_.end(), &c);
  if (it != doomedComponents_.end()) *it = nullptr;
}

// ---- routines ----

RoutineHandle Engine::startRoutine(Component& owner, Routine r) {
  if (!owner.owner_ || !owner.owner_->activeInHierarchy()) {
    log::warn("routine not started: '{}' is inactive", owner.owner_ ? owner.owner_->name() : std::string("?"));
    return {};
  }
  Routine::Handle h = r.release();
  if (!h) return {};
  auto state = std::make_shared<RoutineState>();
  // The routine runs at once up to its first wait, inside the caller's step. One that finishes
  // there never enters the lists, and its handle already reads as done.
  h.resume();
  if (h.done() || state->stopRequested) {
    state->done = true;
    h.destroy();
    return RoutineHandle(state);
  }
  RoutineEntry e{h, &owner, state, frame_};
  // During runRoutines new entries go to a side list, because growing routines_ would invalidate
  // the references that pass holds.
  if (inRoutinePass_)
    newRoutines_.push_back(e);
  else
    routines_.push_back(e);
  return RoutineHandle(state);
}

// Only sets flags. A routine may stop itself, and destroying a coroutine while it is running is
// undefined, so runRoutines frees it after its pass.
void Engine::stopRoutine(const RoutineHandle& h) {
  if (!h.state()) return;
  h.state()->stopRequested = true;
  h.state()->done = true;
}

void Engine::stopRoutinesOf(const Component& owner) {
  for (auto* list : {&routines_, &newRoutines_})
    for (auto& e : *list)
      if (e.owner == &owner) {
        e.state->stopRequested = true;
        e.state->done = true;
        e.owner = nullptr;
      }
}

size_t Engine::runningRoutineCount() const {
  size_t n = 0;
  for (auto* list : {&routines_, &newRoutines_})
    for (auto& e : *list)
      if (!e.state->done) ++n;
  return n;
}

// A missing predicate or routine counts as over, so such a wait cannot hang. Waiting on a routine
// also ends when that routine is stopped, since stopping sets done too.
bool Engine::waitOver(const Routine::promise_type& p) const {
  switch (p.waitKind) {
    case WaitKind::None:
    case WaitKind::Frame: return true;
    case WaitKind::Scaled: return time_ + kTimeEps >= p.waitUntil;
    case WaitKind::Real: return realtime_ + kTimeEps >= p.waitUntil;
    case WaitKind::Until: return !p.waitPredicate || p.waitPredicate();
    case WaitKind::Routine: return !p.waitRoutine || p.waitRoutine->done;
  }
  return true;
}

void Engine::runRoutines() {
  inRoutinePass_ = true;
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = routines_[i];
    // A routine that was started or resumed in this frame waits for the next one, even when its
    // wait is for 0 seconds.
    if (e.state->done || e.suspendedFrame >= frame_) continue;
    if (!waitOver(e.h.promise())) continue;
    // The old wait is cleared before resuming because the routine writes its next one while it
    // runs.
    e.h.promise().waitKind = WaitKind::None;
    e.h.promise().waitPredicate = nullptr;
    e.h.promise().waitRoutine.reset();
    routines_[i].h.resume();
    RoutineEntry& after = routines_[i];
    if (after.h.done()) after.state->done = true;
    after.suspendedFrame = frame_;
  }
  inRoutinePass_ = false;
  // Finished coroutine frames are destroyed and the rest moved down. Routines started during the
  // pass join last and get their first turn next frame.
  size_t w = 0;
  for (size_t r = 0; r < routines_.size(); ++r) {
    if (routines_[r].state->done) {
      routines_[r].h.destroy();
      continue;
    }
    routines_[w++] = routines_[r];
  }
  routines_.resize(w);
  for (auto& e : newRoutines_) routines_.push_back(e);
  newRoutines_.clear();
}

// ---- delayed calls ----

uint64_t Engine::addCall(Component* owner, std::function<void()> fn, double delay, double rate) {
  uint64_t id = nextCallId_++;
  // A negative delay counts as 0. The due time is on the scaled clock, so calls stand still while
  // the time scale is 0.
  calls_.push_back({id, owner, std::move(fn), time_ + std::max(0.0, delay), rate});
  return id;
}

void Engine::cancelCall(uint64_t id) {
  for (auto& c : calls_)
    if (c.id == id) c.cancelled = true;
}

void Engine::cancelCallsOf(const Component* owner) {
  // A null owner matches nothing here, so calls without an owner survive; hasCalls, by contrast,
  // does count them when given null.
  for (auto& c : calls_)
    if (c.owner == owner && owner) c.cancelled = true;
}

bool Engine::hasCalls(const Component* owner) const {
  for (auto& c : calls_)
    if (c.owner == owner && !c.cancelled) return true;
  return false;
}

void Engine::runCalls() {
  // Calls added while others run lie beyond this count and wait for the next frame at the
  // earliest.
  const size_t n = calls_.size();
  for (size_t i = 0; i < n; ++i) {
    if (calls_[i].cancelled || calls_[i].due > time_ + kTimeEps) continue;
    std::function<void()> fn = calls_[i].fn;  // the list may grow while it runs
    // Rescheduled before fn runs, so fn can cancel its own repetition. Missed repeats are dropped:
    // due 1.0 with rate 0.5 moves to 1.5 at time 1.02, but at time 3.0 it moves to just past 3.0,
    // giving one call instead of five.
    if (calls_[i].rate > 0)
      calls_[i].due = std::max(calls_[i].due + calls_[i].rate, time_ + kTimeEps * 10);
    else
      calls_[i].cancelled = true;
    fn();
  }
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }), calls_.end());
}

// ---- removal ----

void Engine::destroyNow(GameObject& obj) {
  if (obj.destroyed_) return;
  // Deactivation comes first, so onDisable precedes onDestroy and routines have stopped.
  if (obj.activeInHierarchy_) deactivateTree(obj);
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{&obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    // Children are pushed in reverse so they pop in their own order, parents first: A with
    // children B and C, and D under B, gives A, B, D, C.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (GameObject* o : order) {
    o->destroyed_ = true;
    for (auto& c : o->components_) {
      if (!c) continue;
      // A component that was never activated had no onCreate, so it gets no onDestroy either.
      if (c->created_) c->onDestroy();
      componentGone(*c);
      c->expireHandles();
    }
    eachSystem([&](EngineSystem& sys) { sys.objectDestroyed(*o); });
    o->expireHandles();
  }
  auto& from = obj.parent_ ? obj.parent_->children_ : obj.scene_->roots_;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == &obj) {
      // Taken out of the owning list before it is freed, so the list is already consistent when
      // the destructors of the tree run.
      std::unique_ptr<GameObject> doomed = std::move(*it);
      from.erase(it);
      doomed.reset();
      break;
    }
}

void Engine::flushDestroys() {
  if (!doomedComponents_.empty()) {
    auto doomed = std::move(doomedComponents_);
    doomedComponents_.clear();
    for (Component* c : doomed) {
      if (!c || !c->owner_) continue;
      GameObject* o = c->owner_;
      if (c->enabledCalled_) disableComponent(*c);
      if (c->created_) c->onDestroy();
      for (auto& slot : o->components_)
        if (slot.get() == c) {
          slot.reset();
          break;
        }
      o->components_.erase(std::remove(o->components_.begin(), o->components_.end(), nullptr), o->components_.end());
      o->refreshFamilies();
    }
  }
  if (destroys_.empty()) return;
  // Due entries are split off before any removal, because removal steps may queue further ones;
  // those wait for the next flush. Entries whose object is already gone are dropped.
  std::vector<Ref<GameObject>> due;
  std::vector<PendingDestroy> keep;
  for (auto& d : destroys_) {
    if (!d.obj) continue;
    if (d.due <= time_ + kTimeEps)
      due.push_back(d.obj);
    else
      keep.push_back(d);
  }
  destroys_ = std::move(keep);
  for (auto& r : due)
    if (r) destroyNow(*r);
}

// ---- frame ----

void Engine::tick(double frameSeconds) {
  inFrame_ = true;
  // The frame number and clocks advance before any step runs, so the whole frame sees the same
  // time. A negative frame length counts as 0.
  ++frame_;
  delta_ = frameSeconds < 0 ? 0 : frameSeconds;
  time_ += delta_ * timeScale_;
  realtime_ += delta_;

  eachSystem([&](EngineSystem& sys) { sys.beginFrame(); });
  runStarts();

  // Leftover time carries over: a 0.05 second frame at scale 1 runs two steps and keeps 0.01. A
  // 0.5 second frame runs eight steps and discards the rest.
  fixedAccum_ += delta_ * timeScale_;
  int steps = 0;
  while (fixedAccum_ + kTimeEps >= kFixedStep) {
    fixedAccum_ -= kFixedStep;
    if (++steps > kMaxFixedStepsPerFrame) {
      fixedAccum_ = 0;  // a long stall drops physics time rather than spiralling
      break;
    }
    inFixed_ = true;
    dispatch(fixeds_, &Component::fixedUpdate);
    eachSystem([&](EngineSystem& sys) { sys.fixedStep(kFixedStep); });
    inFixed_ = false;
    if (fixedsDirty_) compact(fixeds_, &Component::slotFixed_), fixedsDirty_ = false;
  }
  // Repeated so that components enabled during the fixed steps are started before this frame's
  // updates.
  runStarts();

  dispatch(updates_, &Component::update);
  if (updatesDirty_) compact(updates_, &Component::slotUpdate_), updatesDirty_ = false;
  eachSystem([&](EngineSystem& sys) { sys.afterUpdate(); });

  runRoutines();
  runCalls();

  dispatch(lates_, &Component::lateUpdate);
  if (latesDirty_) compact(lates_, &Component::slotLate_), latesDirty_ = false;
  eachSystem([&](EngineSystem& sys) { sys.lateFrame(delta_ * timeScale_, delta_); });

  flushDestroys();
  if (pendingLoad_ >= 0) {
    int idx = pendingLoad_;
    // Cleared before the build, so a load requested by the new scene while it is being set up is
    // kept for the next frame.
    pendingLoad_ = -1;
    eachSystem([&](EngineSystem& sys) { sys.sceneUnloading(*active_); });
    unloadScene(*active_);
    buildAndActivate(idx);
  }
  eachSystem([&](EngineSystem& sys) { sys.endFrame(); });
  inFrame_ = false;
}

void Engine::tickFrames(int n, double frameSeconds) {
  for (int i = 0; i < n; ++i) tick(frameSeconds);
}

// The condition is tested before the first tick and after every one. With a limit of 0.05 and
// frames of 0.02, at most three frames run.
bool Engine::tickUntil(const std::function<bool()>& cond, double maxSeconds, double frameSeconds) {
  double elapsed = 0;
  while (!cond()) {
    if (elapsed >= maxSeconds) return false;
    tick(frameSeconds);
    elapsed += frameSeconds;
  }
  return true;
}

}  // namespace ct
