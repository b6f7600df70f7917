/*
 * Implements the visual side of the engine: materials, renderers, fog, particles, outlines,
 * cameras and world labels. Skinned renderers turn bones into world poses in jointPoses(), which
 * feeds both boneMatrices() and worldBounds(). Particle effects advance from update() through
 * simulate(), which ages the living particles before it emits new ones. Render settings sit in an
 * engine system, so callers share one set until it is reset. The camera conversions take pixels
 * with y pointing down and a view along +z.
 */
#include "platform/fx/fx.h"

#include "platform/core/random.h"

#include <algorithm>
#include <cmath>

namespace ct {

// ---------------------------------------------------------------- textures and materials

std::shared_ptr<Texture> Texture::make(std::string name, TextureKind kind, Color a, Color b, float cells) {
  auto t = std::make_shared<Texture>();
  t->name = std::move(name);
  t->kind = kind;
  t->a = a;
  t->b = b;
  t->cells = cells;
  return t;
}

std::shared_ptr<Material> Material::create(std::string name, Color color, ShaderKind shader) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->color = color;
  m->shader = shader;
  return m;
}

// Textures are copied as pointers, so the clone shares them with its source, while colours, floats
// and keywords become its own.
std::shared_ptr<Material> Material::clone() const { return std::make_shared<Material>(*this); }

// These two names lead to the plain fields color and mainTexture instead of the maps, so a value
// set by name and one set on the field cannot disagree.
static constexpr std::string_view kColorProp = "_Color";
static constexpr std::string_view kMainTexProp = "_MainTex";

void Material::setColor(std::string_view prop, const Color& c) {
  if (prop == kColorProp) {
    color = c;
    return;
  }
  auto it = colors_.find(prop);
  if (it != colors_.end())
    it->second = c;
  else
    colors_.emplace(std::string(prop), c);
}

Color Material::getColor(std::string_view prop) const {
  if (prop == kColorProp) return color;
  auto it = colors_.find(prop);
  return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

void Material::setFloat(std::string_view prop, float v) {
  auto it = floats_.find(prop);
  if (it != floats_.end())
    it->second = v;
  else
    floats_.emplace(std::string(prop), v);
}

float Material::getFloat(std::string_view prop) const {
  auto it = floats_.find(prop);
  return it == floats_.end() ? 0.f : it->second;
}

void Material::setTexture(std::string_view prop, TexturePtr t) {
  if (prop == kMainTexProp) {
    mainTexture = std::move(t);
    return;
  }
  // A null texture still leaves an entry behind, so hasProperty() answers true for that name
  // afterwards.
  textures_[std::string(prop)] = std::move(t);
}

TexturePtr Material::getTexture(std::string_view prop) const {
  if (prop == kMainTexProp) return mainTexture;
  auto it = textures_.find(prop);
  return it == textures_.end() ? nullptr : it->second;
}

bool Material::hasProperty(std::string_view prop) const {
  return prop == kColorProp || prop == kMainTexProp || colors_.count(prop) || floats_.count(prop) ||
         textures_.count(prop);
}

void Material::enableKeyword(std::string_view k) {
  if (!isKeywordEnabled(k)) keywords_.emplace_back(k);
}

void Material::disableKeyword(std::string_view k) {
  keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), k), keywords_.end());
}

bool Material::isKeywordEnabled(std::string_view k) const {
  return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}

// ---------------------------------------------------------------- renderers

Vec3 shapeSize(Shape s) {
  switch (s) {
    case Shape::Box: return {1, 1, 1};
    case Shape::Sphere: return {1, 1, 1};
    case Shape::Capsule: return {1, 2, 1};
    case Shape::Cylinder: return {1, 2, 1};
    case Shape::Plane: return {1, 0, 1};
    case Shape::Quad: return {1, 1, 0};
  }
  return {1, 1, 1};
}

// A non-empty materials list takes over completely; the single material counts as slot 0 only
// while the list is empty.
size_t Renderer::materialCount() const { return materials.empty() ? (material ? 1 : 0) : materials.size(); }

MaterialPtr Renderer::materialAt(size_t slot) const {
  if (materials.empty()) return slot == 0 ? material : nullptr;
  return slot < materials.size() ? materials[slot] : nullptr;
}

// Clones the slot's material on the first call and hands back that same clone later, so edits do
// not reach other renderers sharing the original. An empty slot returns before it is marked as
// owned, so a material assigned to it later is still cloned.
MaterialPtr Renderer::ownMaterial(size_t slot) {
  MaterialPtr* cell = nullptr;
  if (materials.empty()) {
    if (slot == 0) cell = &material;
  } else if (slot < materials.size()) {
    cell = &materials[slot];
  }
  if (!cell || !*cell) return nullptr;
  if (owned_.size() <= slot) owned_.resize(slot + 1, false);
  if (!owned_[slot]) {
    *cell = (*cell)->clone();
    owned_[slot] = true;
  }
  return *cell;
}

void SkinnedMeshRenderer::jointPoses(std::vector<Mat4>& out) const {
  // Each joint's world pose from its parent joint's (walking every joint up to the root would
  // repeat the chain for every joint). Which joint is whose parent is worked out again only when
  // a joint's parent object changed.
  const size_t n = bones.size();
  bool same = parentObj_.size() == n;
  for (size_t i = 0; same && i < n; ++i) same = parentObj_[i] == (bones[i] ? bones[i]->parent() : nullptr);
  if (!same) {
    parentObj_.assign(n, nullptr);
    parentJoint_.assign(n, -1);
    for (size_t i = 0; i < n; ++i) {
      parentObj_[i] = bones[i] ? bones[i]->parent() : nullptr;
      for (size_t k = 0; k < n && parentObj_[i]; ++k)
        if (bones[k].get() == parentObj_[i]) parentJoint_[i] = int(k);
    }
    // Parents first; a loop (not possible in a tree) leaves the rest in file order.
    order_.clear();
    std::vector<char> placed(n, 0);
    // Each pass places the joints whose parent is already placed. For bones listed as hand, arm,
    // shoulder, the first pass places the shoulder, the second the arm and the third the hand,
    // giving the order 2, 1, 0.
    for (size_t pass = 0; pass <= n && order_.size() < n; ++pass)
      for (size_t i = 0; i < n; ++i)
        if (!placed[i] && (parentJoint_[i] < 0 || placed[size_t(parentJoint_[i])])) {
          placed[i] = 1;
          order_.push_back(i);
        }
    for (size_t i = 0; i < n; ++i)
      if (!placed[i]) order_.push_back(i);
  }
  out.assign(n, Mat4(1.f));
  const Mat4 own = transform().localToWorld();
  for (size_t i : order_) {
    const GameObject* b = bones[i].get();
    if (!b) {
      out[i] = own;
      continue;
    }
    // A parent that is itself a joint was posed earlier in this loop, thanks to order_. Otherwise
    // the parent's own world matrix is used, or identity for a bone with no parent.
    const Mat4 base = parentJoint_[i] >= 0 ? out[size_t(parentJoint_[i])]
                      : parentObj_[i]     ? parentObj_[i]->transform().localToWorld()
                                          : Mat4(1.f);
    out[i] = base * b->transform().localMatrix();
  }
}

// Each result takes a vertex from the bind pose to the joint's current world pose: the inverse
// bind matrix applies first, then the joint pose. The list is cut to the shorter of the two
// inputs, so neither is read past its end.
void SkinnedMeshRenderer::boneMatrices(std::vector<Mat4>& out) const {
  out.clear();
  if (!skinned()) return;
  jointPoses(out);
  const size_t n = std::min(out.size(), inverseBind->size());
  out.resize(n);
  for (size_t i = 0; i < n; ++i) out[i] = out[i] * (*inverseBind)[i];
}

void Renderer::worldBounds(Vec3& mn, Vec3& mx) const {
  // Starts inside out, so the first corner replaces both limits; mn.x <= mx.x later tells whether
  // any box was added.
  mn = Vec3(1e30f);
  mx = Vec3(-1e30f);
  auto addBox = [&](const Mat4& m, const Vec3& lo, const Vec3& hi) {
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick the corner: i = 5 takes hi.x, lo.y and hi.z.
      Vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
      Vec3 w = Vec3(m * Vec4(c, 1.f));
      mn = glm::min(mn, w);
      mx = glm::max(mx, w);
    }
  };
  if (mesh) {
    // A skinned mesh's box follows the pose: each joint carries the box of what it weighs.
    auto* skin = dynamic_cast<const SkinnedMeshRenderer*>(this);
    if (skin && skin->skinned() && mesh->jointBounds.size() >= skin->bones.size()) {
      std::vector<Mat4> joints;
      skin->jointPoses(joints);
      for (size_t j = 0; j < joints.size(); ++j) {
        const auto& [lo, hi] = mesh->jointBounds[j];
        // Inside-out joint boxes are skipped. If that leaves nothing, the mesh's fixed bounds
        // below are used instead.
        if (lo.x <= hi.x) addBox(joints[j], lo, hi);
      }
      if (mn.x <= mx.x) return;
    }
    addBox(transform().localToWorld(), mesh->boundsMin, mesh->boundsMax);
    return;
  }
  // shapeSize() gives full extents, so a capsule of 1 x 2 x 1 has corners at 0.5, 1 and 0.5 from
  // its centre.
  Vec3 h = shapeSize(shape) * 0.5f;
  Mat4 m = transform().localToWorld();
  for (int i = 0; i < 8; ++i) {
    Vec3 c((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    Vec3 w = Vec3(m * Vec4(c, 1.f));
    mn = glm::min(mn, w);
    mx = glm::max(mx, w);
  }
}

// ---------------------------------------------------------------- render settings

namespace {
// Settings belong to the engine and go back to the defaults when a scene unloads, before the next
// scene's build sets its own.
struct FxState : EngineSystem {
  RenderSettingsData data;
  SystemOrder order() const override { return SystemOrder::Effects; }
  void sceneUnloading(Scene&) override { data = RenderSettingsData{}; }
};
}  // namespace

// Returns the live data, so a write through the reference takes effect for the next reader and
// lasts until reset() or a scene unload.
RenderSettingsData& RenderSettings::get() { return Engine::current().system<FxState>().data; }
void RenderSettings::reset() { get() = RenderSettingsData{}; }

// Gives the share of the object's own colour that remains: 1 is clear, 0 is fully fogged.
float RenderSettings::fogFactor(float d) {
  const auto& s = get();
  if (!s.fog) return 1.f;
  float f = 1.f;
  switch (s.fogMode) {
    case FogMode::Linear: {
      float span = s.fogEndDistance - s.fogStartDistance;
      // With start 10 and end 50, a distance of 20 gives 30 / 40 = 0.75. A span of zero or less
      // would break the division, so it becomes a hard edge at the end distance.
      f = span <= 0 ? (d >= s.fogEndDistance ? 0.f : 1.f) : (s.fogEndDistance - d) / span;
      break;
    }
    case FogMode::Exponential: f = std::exp(-s.fogDensity * d); break;
    case FogMode::ExponentialSquared: f = std::exp(-(s.fogDensity * d) * (s.fogDensity * d)); break;
  }
  // Linear fog leaves the range on both sides: in the example above, distance 0 gives 1.25.
  return std::clamp(f, 0.f, 1.f);
}

// ---------------------------------------------------------------- particles

void ParticleEffect::play() {
  std::vector<ParticleEffect*> all = gameObject().getComponentsInChildren<ParticleEffect>(false);
  // The child lookup may leave this effect out, and it must start regardless.
  if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), this);
  for (ParticleEffect* p : all) {
    // Restarts the clock but keeps particles already in flight. The burst belongs to play(), so a
    // looping effect does not repeat it when its duration wraps.
    p->playing_ = true;
    p->elapsed_ = 0;
    p->carry_ = 0;
    ++p->plays_;
    if (p->burst > 0) p->emit(p->burst);
  }
}

void ParticleEffect::stop() {
  // Particles already alive keep moving until their life runs out; clear() is what removes them at
  // once.
  for (ParticleEffect* p : gameObject().getComponentsInChildren<ParticleEffect>(true)) p->playing_ = false;
  playing_ = false;
}

void ParticleEffect::clear() { particles_.clear(); }

void ParticleEffect::onEnable() {
  if (playOnAwake) play();
}

void ParticleEffect::onDisable() {
  playing_ = false;
  particles_.clear();
}

void ParticleEffect::update() { simulate(static_cast<float>(Time::deltaTime())); }

void ParticleEffect::emit(int n) {
  const Vec3 origin = transform().position();
  const Vec3 up = transform().up();
  const Vec3 right = transform().right();
  const Vec3 fwd = transform().forward();
  for (int i = 0; i < n && particles_.size() < maxParticles; ++i) {
    // A direction in a cone about the object's up axis.
    float a = Random::range(0.f, 6.2831853f);
    // The square root spreads directions evenly over the cone's cross-section; without it they
    // would crowd the axis. Spread is the tangent of the half angle, so 1 reaches 45 degrees.
    float r = spread * std::sqrt(Random::value());
    Vec3 dir = glm::normalize(up + (right * std::cos(a) + fwd * std::sin(a)) * r);
    Particle p;
    p.position = origin;
    p.velocity = dir * speed;
    p.life = lifetime * (0.75f + 0.5f * Random::value());
    particles_.push_back(p);
  }
}

void ParticleEffect::simulate(float dt) {
  if (dt <= 0) return;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  // The dead go before emit() runs, which frees their room under maxParticles.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  if (!playing_) return;
  float emitTime = dt;
  elapsed_ += dt;
  if (elapsed_ >= duration) {
    if (loop && duration > 0) {
      elapsed_ = std::fmod(elapsed_, duration);
    } else {
      // Emission is paid only up to the end: with duration 1, elapsed 0.95 and dt 0.1, half the
      // step counts. A loop with no positive duration also lands here and stops.
      emitTime -= elapsed_ - duration;
      playing_ = false;
    }
  }
  // Fractions carry over between steps, so low rates still emit: at 0.4 particles per step the
  // third step reaches 1.2, emits one and keeps 0.2.
  carry_ += rate * std::max(0.f, emitTime);
  int n = static_cast<int>(carry_);
  carry_ -= static_cast<float>(n);
  if (n > 0) emit(n);
}

// ---------------------------------------------------------------- outline

Outline& Outline::add(GameObject& obj) {
  if (auto* o = obj.getComponent<Outline>()) {
    o->setEnabled(true);
    return *o;
  }
  return obj.addComponent<Outline>();
}

void Outline::remove(GameObject& obj) {
  // Disabled rather than removed, so add() can switch the same component and its settings back on.
  if (auto* o = obj.getComponent<Outline>()) o->setEnabled(false);
}

bool Outline::has(const GameObject& obj) {
  auto* o = obj.getComponent<Outline>();
  return o && o->enabled();
}

// ---------------------------------------------------------------- camera

std::vector<Camera*> Camera::allByDepth() {
  std::vector<Camera*> cams = Engine::current().findComponents<Camera>();
  cams.erase(std::remove_if(cams.begin(), cams.end(), [](Camera* c) { return !c->isActiveAndEnabled(); }), cams.end());
  // The stable sort keeps cameras of equal depth in the order they were found.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return cams;
}

// Among active cameras tagged MainCamera the lowest depth wins, the first found on a tie; null if
// there is none.
Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : Engine::current().findComponents<Camera>()) {
    if (!c->isActiveAndEnabled() || !c->gameObject().compareTag("MainCamera")) continue;
    if (!best || c->depth < best->depth) best = c;
  }
  return best;
}

Ray Camera::screenPointToRay(Vec2 px, Vec2 screen) const {
  float w = std::max(screen.x, 1.f), h = std::max(screen.y, 1.f);
  float ndcX = 2.f * px.x / w - 1.f;
  float ndcY = 1.f - 2.f * px.y / h;
  float ty = std::tan(glm::radians(fieldOfView) * 0.5f);
  // A point on the plane one unit ahead. With a vertical field of view of 90 on an 800 x 600
  // screen, the top right corner gives (1.33, 1, 1). Scaling it by nearClip puts the ray's origin
  // on the near plane.
  Vec3 local(ndcX * ty * (w / h), ndcY * ty, 1.f);
  const Transform& t = transform();
  Quat rot = t.rotation();
  Ray r;
  r.origin = t.position() + rot * (local * nearClip);
  r.direction = glm::normalize(rot * local);
  return r;
}

// Undoes screenPointToRay(): with a field of view of 90 on 800 x 600, a point at local (0, 1, 2)
// lands on pixel (400, 150). The returned z is the signed depth; behind the camera it is negative
// and x and y come out mirrored, so test z before using them.
Vec3 Camera::worldToScreenPoint(const Vec3& world, Vec2 screen) const {
  const Transform& t = transform();
  Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  float w = std::max(screen.x, 1.f), h = std::max(screen.y, 1.f);
  float ty = std::tan(glm::radians(fieldOfView) * 0.5f);
  float z = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
  float ndcX = local.x / (z * ty * (w / h));
  float ndcY = local.y / (z * ty);
  return {(ndcX + 1.f) * 0.5f * w, (1.f - ndcY) * 0.5f * h, local.z};
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // The world looks along +z; OpenGL's eye looks down -z, so z is flipped after the rigid inverse.
  Mat4 rigid = glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
  // Built from position and rotation alone, so a scale on the camera's object does not distort the
  // view.
  return glm::scale(Mat4(1.f), Vec3(1, 1, -1)) * glm::inverse(rigid);
}

Mat4 Camera::projection(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.f, nearClip, farClip);
}

// ---------------------------------------------------------------- world labels

Vec3 WorldLabel::anchor() const { return transform().position() + Vec3(0, heightOffset, 0); }

// The distance is measured to the raised anchor, not to the object itself, and the limit is
// inclusive.
bool WorldLabel::visibleFrom(const Vec3& eye) const {
  return isActiveAndEnabled() && !text.empty() && glm::length(anchor() - eye) <= visibleDistance;
}

}  // namespace ct
