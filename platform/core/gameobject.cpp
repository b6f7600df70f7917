/*
 * Keeps a tree of objects whose poses are stored relative to their parents, and passes lifecycle
 * changes on to the engine. World poses are worked out on request by climbing the parent links, so
 * no cached matrix needs refreshing after a move. Counters of watching components let a move
 * notify only the branches that contain a watcher. Those counters must match the tree, which is
 * why re-parenting and destruction adjust them in a set order. Activation changes go through the
 * current engine, except while it is building.
 */
#include "platform/core/gameobject.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>

namespace ct {

// ---- Transform ----

void Transform::changed() {
  if (owner_->watchedBelow_) owner_->notifyMoved();
}

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

// Scale applies first, then rotation, then translation. With scale 2, no rotation and a localPos_
// x of 5, a local x of 1 lands at 1 * 2 + 5 = 7.
Mat4 Transform::localMatrix() const {
  Mat4 m = glm::translate(Mat4(1.f), localPos_);
  m *= glm::mat4_cast(localRot_);
  return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorld() const {
  Transform* p = parent();
  return p ? p->localToWorld() * localMatrix() : localMatrix();
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
  Transform* p = parent();
  return p ? Vec3(p->localToWorld() * Vec4(localPos_, 1.f)) : localPos_;
}

Quat Transform::rotation() const {
  Transform* p = parent();
  return p ? glm::normalize(p->rotation() * localRot_) : localRot_;
}

// A per-axis product that ignores rotation, so under a rotated, unevenly scaled parent it only
// approximates the true world scale.
Vec3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::eulerAngles() const { return toEulerDeg(rotation()); }
Vec3 Transform::localEulerAngles() const { return toEulerDeg(localRot_); }
void Transform::setLocalEulerAngles(const Vec3& deg) {
  localRot_ = eulerDeg(deg);
  changed();
}
void Transform::setEulerAngles(const Vec3& deg) { setRotation(eulerDeg(deg)); }

void Transform::setPosition(const Vec3& world) {
  Transform* p = parent();
  localPos_ = p ? Vec3(p->worldToLocal() * Vec4(world, 1.f)) : world;
  changed();
}

void Transform::setRotation(const Quat& world) {
  Transform* p = parent();
  // World rotation is parent * local, so the parent's part is undone on the left. Normalizing
  // keeps rounding error from building up over repeated calls.
  localRot_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
  changed();
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1.f)); }

void Transform::rotate(const Vec3& deg) {
  localRot_ = glm::normalize(localRot_ * eulerDeg(deg));
  changed();
}

void Transform::lookAt(const Vec3& target, const Vec3& up) { setRotation(lookRotation(target - position(), up)); }

// ---- Component ----

Component::~Component() {
  // Gives back this component's share of the watch counters, which live in the owner and its
  // ancestors, so those must still exist here.
  if (watchesTransform_ && owner_) watchTransform(false);
  if (Engine::exists()) Engine::current().componentGone(*this);
}

void Component::watchTransform(bool on) {
  if (watchesTransform_ == on || !owner_) return;
  watchesTransform_ = on;
  // Adding uint32_t(-1) subtracts one through unsigned wrap-around: 3 + 4294967295 gives 2.
  owner_->watchers_ += on ? 1u : uint32_t(-1);
  owner_->addWatched(on ? 1 : -1);
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Until the component is created on an active object, only the flag changes; attachComponent
  // reads it after onCreate.
  if (!owner_ || !owner_->activeInHierarchy() || !created_) return;
  if (on)
    Engine::current().enableComponent(*this);
  else
    Engine::current().disableComponent(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineHandle Component::startRoutine(Routine r) { return Engine::current().startRoutine(*this, std::move(r)); }
void Component::stopRoutine(const RoutineHandle& h) { Engine::current().stopRoutine(h); }
void Component::stopAllRoutines() { Engine::current().stopRoutinesOf(*this); }

uint64_t Component::invoke(std::function<void()> fn, double delay) {
  return Engine::current().addCall(this, std::move(fn), delay, 0);
}
uint64_t Component::invokeRepeating(std::function<void()> fn, double delay, double rate) {
  return Engine::current().addCall(this, std::move(fn), delay, rate);
}
void Component::cancelInvoke() { Engine::current().cancelCallsOf(this); }
void Component::cancelInvoke(uint64_t id) { Engine::current().cancelCall(id); }
bool Component::isInvoking() const { return Engine::current().hasCalls(this); }

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  expireHandles();
  // Components first, children after, matching removal order in the engine.
  components_.clear();
  // Children go while this object's members still exist, because their watching components climb
  // parent_ to lower watchedBelow_ here.
  children_.clear();
}

void GameObject::addWatched(int32_t n) {
  for (GameObject* o = this; o; o = o->parent_) o->watchedBelow_ += uint32_t(n);
}

// Watchers on this object are told before those further down, and a zero watchedBelow_ skips a
// whole branch. Handlers must not add components or children to the objects being walked, since
// that could invalidate the loops' iterators.
void GameObject::notifyMoved() {
  if (watchers_)
    for (auto& c : components_)
      if (c && c->watchesTransform_) c->onTransformChanged();
  for (auto& ch : children_)
    if (ch->watchedBelow_) ch->notifyMoved();
}

GameObject* GameObject::findChild(std::string_view n) const {
  for (auto& c : children_)
    if (c->name_ == n) return c.get();
  return nullptr;
}

int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

static void setSceneRecursive(GameObject& o, Scene* s, void (*assign)(GameObject&, Scene*)) {
  assign(o, s);
  for (auto& c : o.children()) setSceneRecursive(*c, s, assign);
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) {
      log::error("setParent: '{}' cannot become a child of its own descendant '{}'", name_, newParent->name_);
      return;
    }
  // The world pose has to be read before the links change, since it is computed through the old
  // parent.
  Vec3 wp = transform_.position();
  Quat wr = transform_.rotation();
  Vec3 ws = transform_.lossyScale();

  // Take ownership out of the old container.
  std::unique_ptr<GameObject> self;
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == this) {
      self = std::move(*it);
      from.erase(it);
      break;
    }
  if (!self) return;
  Scene* targetScene = newParent ? newParent->scene_ : scene_;
  const uint32_t watched = watchedBelow_;
  // The count of the whole subtree moves with it: with 3 watchers, the old ancestors lose 3 and
  // the new ones gain 3. The subtraction must come before parent_ changes, or it would climb the
  // wrong chain.
  if (parent_ && watched) parent_->addWatched(-int32_t(watched));
  parent_ = newParent;
  if (parent_ && watched) parent_->addWatched(int32_t(watched));
  if (newParent)
    newParent->children_.push_back(std::move(self));
  else
    targetScene->roots_.push_back(std::move(self));
  if (targetScene != scene_)
    setSceneRecursive(*this, targetScene, [](GameObject& o, Scene* s) { o.scene_ = s; });

  if (keepWorld) {
    transform_.setPosition(wp);
    transform_.setRotation(wr);
    // Divides out the new parent's scale: a world scale of 6 under a parent scale of 2 gives a
    // local 3. On an axis where the parent's scale is 0, the world value is kept to avoid dividing
    // by zero.
    Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3(1.f);
    transform_.setLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                  ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  if (watched) notifyMoved();  // a new parent moves the world pose even when the local one is kept

  Engine& e = Engine::current();
  if (e.building()) return;
  bool parentActive = newParent ? newParent->activeInHierarchy_ : true;
  bool should = activeSelf_ && parentActive;
  // Comparing the wanted state with the current one means a move between two active parents causes
  // no activation calls.
  if (should && !activeInHierarchy_)
    e.activateTree(*this);
  else if (!should && activeInHierarchy_)
    e.deactivateTree(*this);
}

GameObject& GameObject::createChild(std::string n) { return Engine::current().createObject(std::move(n), this); }

void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  Engine& e = Engine::current();
  if (e.building() || destroyed_) return;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr);
  if (on && parentActive && !activeInHierarchy_)
    e.activateTree(*this);
  else if (!on && activeInHierarchy_)
    e.deactivateTree(*this);
}

// Rebuilt from zero because a bit may be shared: with components holding 0b010 and 0b110, losing
// the second must leave 0b010.
void GameObject::refreshFamilies() {
  families_ = 0;
  for (auto& c : components_)
    if (c) families_ |= c->families_;
}

void GameObject::attachComponent(std::unique_ptr<Component> c, bool wu, bool wf, bool wl, uint32_t families) {
  c->owner_ = this;
  c->families_ = families;
  families_ |= families;
  c->wantsUpdate_ = wu;
  c->wantsFixed_ = wf;
  c->wantsLate_ = wl;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  Engine& e = Engine::current();
  if (e.building() || !activeInHierarchy_) return;
  // onCreate may cause this component's removal, so keep is tested before raw is touched again. It
  // may also enable the component, as created_ is already true; enabledCalled_ then prevents a
  // second onEnable.
  Ref<Component> keep(raw);
  raw->created_ = true;
  raw->onCreate();
  if (keep && raw->enabled_ && activeInHierarchy_ && !raw->enabledCalled_) e.enableComponent(*raw);
}

void GameObject::removeComponent(Component& c) { Engine::current().destroy(c); }

}  // namespace ct
