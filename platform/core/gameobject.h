#pragma once
// Scene objects, their transforms and the components that give them behaviour.
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace ct {

class Engine;
class GameObject;
class Scene;
class Collider;
struct Collision;
struct PointerEvent;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPos_; }
  Quat localRotation() const { return localRot_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p) {
    localPos_ = p;
    changed();
  }
  void setLocalRotation(const Quat& q) {
    localRot_ = glm::normalize(q);
    changed();
  }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    changed();
  }
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(const Vec3& deg);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const;
  void setPosition(const Vec3& world);
  void setRotation(const Quat& world);
  void setEulerAngles(const Vec3& deg);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  Mat4 localMatrix() const;
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

  void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
  void rotate(const Vec3& eulerDeg);  // about local axes
  void lookAt(const Vec3& worldTarget, const Vec3& up = Vec3(0, 1, 0));

 private:
  // Tells the components watching this object or a descendant that their world pose moved.
  void changed();
  GameObject* owner_;
  Vec3 localPos_{0.f};
  Quat localRot_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
};

// Families: base classes looked up on every frame (the UI's layout, drawing and hit tests) mark
// themselves with `static constexpr uint32_t kFamily = family::X;`, and getComponent of such a
// class is a bit test and a static cast instead of a dynamic_cast per component.
namespace family {
inline constexpr uint32_t Canvas = 1u << 0, UIRect = 1u << 1, CanvasGroup = 1u << 2, Graphic = 1u << 3,
                          PointerHandler = 1u << 4;
}

namespace detail {
template <class T> constexpr uint32_t familyOf() {
  if constexpr (requires { T::kFamily; })
    return T::kFamily;
  else
    return 0;
}
// T is the class that owns its family bit (not a subclass of it): the bit alone proves the type.
template <class T> constexpr bool ownsFamily() {
  if constexpr (requires { typename T::FamilyRoot; })
    return std::is_same_v<typename T::FamilyRoot, T>;
  else
    return false;
}
}  // namespace detail

// A component's scene references, declared once (Component::refs) and read two ways: the scene
// check lists the required ones left unset, and a template copy points references to objects
// inside the copied hierarchy at their copies.
class SceneRefs {
 public:
  using Copies = std::unordered_map<const Object*, Object*>;
  SceneRefs() = default;  // the scene check
  explicit SceneRefs(const Copies& copies) : copies_(&copies) {}  // a template copy

  template <class R> void require(const char* field, R& ref) {
    follow(ref);
    record(field, static_cast<bool>(ref));
  }
  template <class R> void requireAll(const char* field, std::vector<R>& refs) {
    bool all = !refs.empty();
    for (auto& r : refs) {
      follow(r);
      all = all && static_cast<bool>(r);
    }
    record(field, all);
  }
  // A reference that may stay unset: only followed into copies.
  template <class R> void optional(R& ref) { follow(ref); }
  // A condition the scene needs that is not one reference.
  void record(const char* field, bool set) {
    if (!set && !copies_) missing.emplace_back(field);
  }

  std::vector<std::string> missing;

 private:
  template <class R> void follow(R& ref) {
    if constexpr (kIsRef<R>) {
      if (!copies_ || !ref) return;
      auto it = copies_->find(ref.get());
      if (it != copies_->end()) ref.reset(dynamic_cast<typename R::element_type*>(it->second));
    }
  }
  const Copies* copies_ = nullptr;
};

class Component : public Object {
 public:
  Component() = default;
  // A copy (template spawning) is a fresh, unattached component with the same settings.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Lifecycle, called by the engine.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // Physics and pointer events; the physics and UI layers send them.
  virtual void onTriggerEnter(Collider& other) {}
  virtual void onTriggerStay(Collider& other) {}
  virtual void onTriggerExit(Collider& other) {}
  virtual void onCollisionEnter(const Collision& c) {}
  virtual void onPointerDown(const PointerEvent& e) {}
  virtual void onPointerUp(const PointerEvent& e) {}
  virtual void onPointerClick(const PointerEvent& e) {}
  virtual void onDrag(const PointerEvent& e) {}
  // App pause and resume from the device layer.
  virtual void onApplicationPause(bool paused) {}
  // Declares the component's scene references (see SceneRefs), for the scene check before play
  // and for template copies.
  virtual void refs(SceneRefs& r) {}
  // The object's world pose may have changed (its own transform, an ancestor's, or a new parent);
  // only sent while watchTransform(true) is on. Keep it cheap: note the change, act on it later.
  virtual void onTransformChanged() {}
  void watchTransform(bool on);

  // Timed routines. Starting runs the routine at once up to its first wait. They stop when the
  // owner's object goes inactive or the component is removed.
  RoutineHandle startRoutine(Routine r);
  void stopRoutine(const RoutineHandle& h);
  void stopAllRoutines();

  // Delayed and repeating calls (scaled time). Cancelled by cancelInvoke or removal.
  uint64_t invoke(std::function<void()> fn, double delay);
  uint64_t invokeRepeating(std::function<void()> fn, double delay, double rate);
  void cancelInvoke();
  void cancelInvoke(uint64_t id);
  bool isInvoking() const;

  template <class T> T* getComponent() const;
  template <class T> T* getComponentInChildren(bool includeInactive = false) const;

  bool created() const { return created_; }
  bool started() const { return started_; }
  uint32_t families() const { return families_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
  bool startQueued_ = false;
  bool wantsUpdate_ = false, wantsFixed_ = false, wantsLate_ = false;
  bool watchesTransform_ = false;
  uint32_t families_ = 0;
  int32_t slotUpdate_ = -1, slotFixed_ = -1, slotLate_ = -1;
  std::unique_ptr<Component> (*cloneFn_)(const Component&) = nullptr;
};

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* findChild(std::string_view name) const;  // direct child by name
  int siblingIndex() const;
  // Re-parent; keepWorld holds the world pose, otherwise the local pose is kept as it is.
  void setParent(GameObject* newParent, bool keepWorld = true);
  // A new child object (created in the same scene).
  GameObject& createChild(std::string name);

  Scene* scene() const { return scene_; }
  bool destroyed() const { return destroyed_; }

  template <class T, class... Args> T& addComponent(Args&&... args);
  template <class T> T* getComponent() const;
  template <class T> std::vector<T*> getComponents() const;
  template <class T> T* getComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* getComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Removes a component at the end of the frame.
  void removeComponent(Component& c);

  // Calls fn on every component of this object while its object is active (event fan-out).
  template <class F> void forEachComponent(F&& fn) const {
    for (size_t i = 0; i < components_.size(); ++i)
      if (components_[i]) fn(*components_[i]);
  }

 private:
  friend class Engine;
  friend class Scene;
  friend class Component;
  friend class Transform;
  void notifyMoved();
  void addWatched(int32_t n);  // to this object and its ancestors
  void attachComponent(std::unique_ptr<Component> c, bool wantsU, bool wantsF, bool wantsL, uint32_t families = 0);
  void refreshFamilies();
  template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when placed in a running scene
  bool destroyed_ = false;
  uint32_t families_ = 0;       // union of the components' families
  uint32_t watchers_ = 0;       // components of this object watching its transform
  uint32_t watchedBelow_ = 0;   // ...of this object and its descendants
  Transform transform_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- template definitions ----

namespace detail {
// A component wants a per-frame step only if its class (or a base other than Component)
// declares one; the rest cost nothing per frame.
template <class T> constexpr bool overridesUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
template <class T> constexpr bool overridesFixed = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
template <class T> constexpr bool overridesLate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
}  // namespace detail

// Shows or hides the object behind a handle (a component handle: the component's object); an unset
// or removed handle is left alone, as scene references may be.
template <class T> void setShown(const Ref<T>& r, bool on) {
  if (!r) return;
  if constexpr (std::is_base_of_v<GameObject, T>) r->setActive(on);
  else r->gameObject().setActive(on);
}

template <class T, class... Args> T& GameObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from ct::Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  if constexpr (std::is_copy_constructible_v<T>) {
    c->cloneFn_ = [](const Component& src) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(src));
    };
  }
  attachComponent(std::move(c), detail::overridesUpdate<T>, detail::overridesFixed<T>, detail::overridesLate<T>,
                  detail::familyOf<T>());
  return ref;
}

namespace detail {
// The component as a T, or null; by family bit where T has one.
template <class T> T* as(Component* c) {
  constexpr uint32_t f = familyOf<T>();
  if constexpr (f != 0) {
    if (!(c->families() & f)) return nullptr;
    if constexpr (ownsFamily<T>()) return static_cast<T*>(c);
  }
  return dynamic_cast<T*>(c);
}
}  // namespace detail

template <class T> T* GameObject::getComponent() const {
  if constexpr (constexpr uint32_t f = detail::familyOf<T>(); f != 0)
    if (!(families_ & f)) return nullptr;
  for (auto& c : components_)
    if (c)
      if (auto* p = detail::as<T>(c.get())) return p;
  return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  if constexpr (constexpr uint32_t f = detail::familyOf<T>(); f != 0)
    if (!(families_ & f)) return out;
  for (auto& c : components_)
    if (c)
      if (auto* p = detail::as<T>(c.get())) out.push_back(p);
  return out;
}

template <class T> void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  constexpr uint32_t f = detail::familyOf<T>();
  if (f == 0 || (families_ & f))
    for (auto& c : components_)
      if (c)
        if (auto* p = detail::as<T>(c.get())) out.push_back(p);
  for (auto& ch : children_) ch->collectInChildren(out, includeInactive);
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy_)
    if (auto* p = getComponent<T>()) return p;
  for (auto& ch : children_)
    if (auto* p = ch->getComponentInChildren<T>(includeInactive)) return p;
  return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collectInChildren(out, includeInactive);
  return out;
}

template <class T> T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (auto* p = o->getComponent<T>()) return p;
  return nullptr;
}

template <class T> T* Component::getComponent() const { return owner_->getComponent<T>(); }
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
  return owner_->getComponentInChildren<T>(includeInactive);
}

}  // namespace ct
