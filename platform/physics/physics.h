#pragma once
// Colliders, trigger and collision events, ray casts, rigid bodies, the character mover and
// hinges. Our own small simulation: bodies translate (no angular dynamics), are pushed out of
// solid colliders and slide; it is meant to be predictable, not a general solver.
//
// Event rules:
// - A pair (trigger collider, any other collider) reports when at least one side belongs to an
//   enabled Rigidbody (kinematic or not) or to a CharacterMover, and the two sides do not belong
//   to the same body or mover. Static against static never reports.
// - Every physics step: onTriggerEnter once when a pair starts to overlap, onTriggerStay on every
//   step it still overlaps, onTriggerExit once when it stops. Both objects hear it, each with the
//   other side's collider. Pairs are handled in registration order, so runs reproduce.
// - A collider that goes away while overlapping (component switched off, object deactivated or
//   removed) ends its pairs at once, while it still exists: the survivor hears onTriggerExit with
//   it as `other`; the side that went inactive hears nothing. The same rule for all three keeps
//   removal safe (no event ever names a freed collider) and an exit never waits on a step.
// - A body whose detectCollisions is cleared, a collider whose isTrigger flips, or anything
//   moved or re-parented is seen at the next step like any other overlap change.
// - onCollisionEnter is sent once when a non-trigger collider of a moving body (or a character
//   mover's capsule) starts touching a solid collider, to both objects.
#include "platform/core/engine.h"
#include "platform/physics/shapes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ct {

class Rigidbody;
class CharacterMover;
class HingeJoint;
class PhysicsWorld;

// What one side of a contact learns about the other side.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // its object
  Vec3 point{0.f};                   // contact point in world space
  Vec3 normal{0.f, 1.f, 0.f};        // unit, pointing from the other side towards the receiver
  Vec3 relativeVelocity{0.f};        // receiver's velocity minus the other's, before the contact
};

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Vec3 point{0.f};
  Vec3 normal{0.f};
  float distance = 0;
  Rigidbody* rigidbody() const;
};

enum class QueryTriggers { Ignore, Collide };
enum class CollisionDetection { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

namespace RigidbodyConstraints {
constexpr unsigned None = 0, FreezePositionX = 1, FreezePositionY = 2, FreezePositionZ = 4, FreezePosition = 7,
                   FreezeRotation = 8, FreezeAll = 15;
}

// ---------------------------------------------------------------- colliders

class Collider : public Component {
 public:
  bool isTrigger = false;

  // The enabled Rigidbody this collider moves with (on its object or an ancestor), if any.
  Rigidbody* attachedRigidbody() const;
  // World-space bounds as of the last physics update or query.
  phys::Aabb bounds() const { return rt_.shape.bounds(); }
  // World-space shape, refreshed from the transform.
  const phys::Shape& worldShape();
  bool raycast(const Ray& ray, float maxDist, RaycastHit& hit);

  void onEnable() override;
  void onDisable() override;
  void onTransformChanged() override;
  ~Collider() override;

  // Shape of this collider in world space from the object's world matrix.
  virtual phys::Shape buildShape(const Mat4& world) const = 0;
  // The shape settings, compared to notice edits.
  virtual std::array<float, 8> shapeParams() const = 0;

 private:
  friend class PhysicsWorld;
  friend class CharacterMover;
  struct Level {
    const GameObject* obj;
    Vec3 p, s;
    Quat r;
  };
  // Runtime state; a copied component starts without any.
  struct Runtime {
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }
    uint64_t id = 0;  // registration order; 0 when not registered
    int32_t slot = -1;
    phys::Shape shape;
    phys::Aabb box;
    Level self{};             // the object's own local pose
    std::vector<Level> up;    // and its ancestors' up to the root
    std::array<float, 8> params{};
    bool built = false;
    uint64_t attachEpoch = 0;
    Component* owner = nullptr;  // body or mover it moves with
    Rigidbody* body = nullptr;
    bool inGrid = false, big = false;
    glm::ivec3 cellLo{0}, cellHi{0};
    uint32_t stamp = 0;
    bool dirty = false;     // its transform moved since the last sync
    bool fresh = false;     // registered since the last step: shape edits are looked for on every query
  } rt_;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vec3 size_, Vec3 center_ = Vec3(0.f)) : center(center_), size(size_) {}
  Vec3 center{0.f};
  Vec3 size{1.f};
  phys::Shape buildShape(const Mat4& world) const override;
  std::array<float, 8> shapeParams() const override;
};

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float r, Vec3 center_ = Vec3(0.f)) : center(center_), radius(r) {}
  Vec3 center{0.f};
  float radius = 0.5f;
  phys::Shape buildShape(const Mat4& world) const override;
  std::array<float, 8> shapeParams() const override;
};

// Height is end to end, hemispheres included. direction: 0 = x, 1 = y, 2 = z axis.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float r, float h, Vec3 center_ = Vec3(0.f)) : center(center_), radius(r), height(h) {}
  Vec3 center{0.f};
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;
  phys::Shape buildShape(const Mat4& world) const override;
  std::array<float, 8> shapeParams() const override;
};

// ---------------------------------------------------------------- bodies

class Rigidbody : public Component {
 public:
  bool isKinematic = false;
  bool useGravity = true;
  // Off: the body's colliders take part in nothing (no contacts, no triggers); it still moves.
  bool detectCollisions = true;
  bool freezeRotation = false;
  Vec3 velocity{0.f};
  float mass = 1.f;
  float drag = 0.f;        // linear damping per second
  float friction = 0.6f;   // sliding friction against whatever it rests on
  CollisionDetection collisionDetection = CollisionDetection::Discrete;
  unsigned constraints = RigidbodyConstraints::None;

  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  // Kinematic bodies: moved there at the next physics step (its velocity follows from the move).
  // Other bodies: placed there at once.
  void movePosition(const Vec3& p);
  void moveRotation(const Quat& q);
  Vec3 position() const;
  bool isDynamic() const { return !isKinematic && isActiveAndEnabled(); }
  float inverseMass() const { return isDynamic() && mass > 0 ? 1.f / mass : 0.f; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  struct Runtime {
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }
    int32_t slot = -1;
    Vec3 force{0.f}, impulse{0.f};
    bool hasTarget = false, hasTargetRot = false;
    Vec3 target{0.f};
    Quat targetRot{1.f, 0.f, 0.f, 0.f};
    std::vector<Collider*> colliders;  // this step's colliders
    Vec3 contactVelocity{0.f};         // velocity before this step's contacts
  } rt_;
};

// A capsule the game moves by hand: move() slides it along solid colliders and climbs steps up
// to stepOffset. It is a collider too, so triggers, ray casts and bodies see it.
class CharacterMover : public Collider {
 public:
  enum Flags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };
  Vec3 center{0.f};
  float radius = 0.5f;
  float height = 2.f;
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;  // added to the radius: the capsule keeps this clearance
  float slopeLimit = 45.f;  // degrees; flatter contacts count as ground
  // Called for every contact during move(), with the collider hit.
  std::function<void(const Collision&)> onHit;

  // Returns the collision flags of this move. Does nothing while the mover is off.
  unsigned move(const Vec3& delta);
  bool isGrounded() const { return st_.grounded; }
  unsigned collisionFlags() const { return st_.flags; }
  // Displacement of the last move over the frame time.
  Vec3 velocity() const { return st_.velocity; }

  phys::Shape buildShape(const Mat4& world) const override;
  std::array<float, 8> shapeParams() const override;
  void onEnable() override;
  void onDisable() override;

 private:
  struct State {
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
    bool grounded = false;
    unsigned flags = 0;
    Vec3 velocity{0.f};
    uint64_t touchFrame = 0;
    std::vector<uint64_t> touchPrev, touchNow;  // collider ids touched last frame and this frame
  } st_;
};

// Hangs this object's body on connectedBody, or on a fixed world point when there is none. An
// object without a body of its own holds the connected body instead (the top link of a chain).
// Each link keeps its distance to its partner and swings in the plane across `axis`.
class HingeJoint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor{0.f};                 // local point on this object: the pivot when hung on the world
  Vec3 axis{1.f, 0.f, 0.f};         // local hinge axis
  bool autoConfigureConnectedAnchor = true;
  Vec3 connectedAnchor{0.f};        // world pivot when there is no connected body

  void onEnable() override;
  void onDisable() override;
  void refs(SceneRefs& r) override { r.optional(connectedBody); }

 private:
  friend class PhysicsWorld;
  struct Runtime {
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }
    int32_t slot = -1;
    bool configured = false;
    const Rigidbody* configuredWith = nullptr;
    float length = 0, axial = 0;
    Vec3 worldAxis{1.f, 0.f, 0.f};
  } rt_;
};

// ---------------------------------------------------------------- the world

class PhysicsWorld : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Physics; }
  PhysicsWorld() = default;
  ~PhysicsWorld() override;

  Vec3 gravity{0.f, -9.81f, 0.f};

  bool raycast(const Ray& ray, float maxDist, RaycastHit& hit, uint32_t layerMask = ~0u,
               QueryTriggers q = QueryTriggers::Ignore);
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDist, uint32_t layerMask = ~0u,
                                     QueryTriggers q = QueryTriggers::Ignore);
  // Colliders touching the sphere, in registration order.
  std::vector<Collider*> overlapSphere(const Vec3& center, float radius, uint32_t layerMask = ~0u,
                                       QueryTriggers q = QueryTriggers::Ignore);

  // Layers that ignore each other make no contacts, trigger pairs or mover hits (ray casts use masks).
  void ignoreLayerCollision(int a, int b, bool ignore = true);
  bool layersCollide(int a, int b) const;

  size_t colliderCount() const;
  size_t triggerPairCount() const { return live_.size(); }

  void fixedStep(double dt) override;
  void sceneUnloading(Scene& s) override { unloading_ = &s; }
  void sceneLoaded(Scene& s) override { unloading_ = nullptr; }

  // Called by the components.
  void addCollider(Collider& c);
  // silent: drop the collider's pairs without events (its object is already being freed).
  void removeCollider(Collider& c, bool silent = false);
  void addBody(Rigidbody& b);
  void removeBody(Rigidbody& b);
  void addJoint(HingeJoint& j);
  void removeJoint(HingeJoint& j);
  void attachmentsChanged() { ++attachEpoch_; }
  // Brings the colliders whose transforms moved (all of them after a body or mover came or went)
  // up to date: shape, attachment and grid cells. Unmoved colliders cost nothing.
  void syncAll();
  void sync(Collider& c);
  void noteMoved(Collider& c);
  // onCollisionEnter to every enabled component of the receiver's object.
  void deliverCollision(Collider& receiver, const Collision& c);
  // Solid colliders whose bounds touch box, excluding those moving with `self`, sorted by id.
  void gatherSolids(const phys::Aabb& box, const Component* self, int layer, std::vector<Collider*>& out);

 private:
  using Key = std::pair<uint64_t, uint64_t>;
  struct Pair {
    Ref<Collider> a, b;
  };
  struct ContactRec {
    Key key;
    Collider *a, *b;  // a is the moving side
    Vec3 point, normal, va, vb;
  };
  enum class Ev { Enter, Stay, Exit };

  void attach(Collider& c);
  void gridInsert(Collider& c);
  void gridRemove(Collider& c);
  bool participates(const Collider& c) const;
  void gatherNear(const phys::Aabb& box, std::vector<Collider*>& out);
  // Every collider whose grid cells the ray passes (plus the big and moving ones), each once;
  // visit returns how far along the ray is still worth looking.
  template <class F> void walkRay(const Vec3& origin, const Vec3& dir, float maxDist, F&& visit);
  void nextStamp();
  void rebuildMoving();
  void compact();
  void integrate(Rigidbody& b, float dt);
  void solveJoints(float dt);
  void triggerPass();
  void contactEvents();
  void deliver(Ev ev, Collider& a, Collider& b);
  void flushExits();
  void endPairsOf(Collider& c);

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<HingeJoint*> joints_;
  std::vector<Collider*> moving_;
  bool movingChanged_ = true;  // moving_ and the bodies' lists need rebuilding
  std::vector<Collider*> dirty_, fresh_;
  uint64_t syncedEpoch_ = 0;
  size_t paramCursor_ = 0;
  glm::ivec3 gridLo_{0}, gridHi_{-1};  // cells ever used (empty while hi < lo)
  bool collidersDirty_ = false, bodiesDirty_ = false, jointsDirty_ = false;
  uint64_t nextId_ = 0;
  uint64_t attachEpoch_ = 1;
  uint32_t stamp_ = 0;

  std::unordered_map<uint64_t, std::vector<Collider*>> cells_;
  std::vector<Collider*> bigStatics_;  // too big for the cells (moving ones too)

  std::map<Key, Pair> live_;  // trigger pairs whose enter was sent
  std::vector<Pair> pendingExits_;
  bool dispatching_ = false;
  std::vector<ContactRec> contacts_;
  std::vector<Key> touching_;  // sorted contact keys of the last step
  Scene* unloading_ = nullptr;

  std::array<uint32_t, 32> layerMask_ = [] {
    std::array<uint32_t, 32> m{};
    m.fill(~0u);
    return m;
  }();

  std::vector<Collider*> scratch_;
};

// Short forms for game code.
struct Physics {
  static PhysicsWorld& world() { return Engine::current().system<PhysicsWorld>(); }
  static bool raycast(const Ray& ray, float maxDist, RaycastHit& hit, uint32_t layerMask = ~0u,
                      QueryTriggers q = QueryTriggers::Ignore) {
    return world().raycast(ray, maxDist, hit, layerMask, q);
  }
  static bool raycast(const Vec3& origin, const Vec3& dir, float maxDist, RaycastHit& hit, uint32_t layerMask = ~0u,
                      QueryTriggers q = QueryTriggers::Ignore);
  static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDist, uint32_t layerMask = ~0u,
                                            QueryTriggers q = QueryTriggers::Ignore) {
    return world().raycastAll(ray, maxDist, layerMask, q);
  }
  static std::vector<Collider*> overlapSphere(const Vec3& c, float r, uint32_t layerMask = ~0u,
                                              QueryTriggers q = QueryTriggers::Ignore) {
    return world().overlapSphere(c, r, layerMask, q);
  }
  static Vec3 gravity() { return world().gravity; }
  static void setGravity(const Vec3& g) { world().gravity = g; }
  static void ignoreLayerCollision(int a, int b, bool ignore = true) { world().ignoreLayerCollision(a, b, ignore); }
  static constexpr uint32_t layerBit(int layer) { return 1u << (layer & 31); }
};

}  // namespace ct
