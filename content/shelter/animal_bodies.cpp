#include "content/shelter/animal_bodies.h"

#include "platform/fx/fx.h"
#include "platform/model/model.h"
#include "platform/physics/physics.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace game {

namespace {

using ct::Vec3;

// How an animal looks: colours, size and build.
struct Look {
  ct::Color coat, patch, dark;
  float size = 1;         // overall scale; a dog of size 1 stands about 0.6 m at the head
  float legLength = 1;    // relative to the dog build
  float neck = 0;         // the horse's long neck: head raised and forward by this much
  float tailUp = 0;       // degrees the tail points up (the cat's tail stands)
  bool pointedEars = false;
  bool floppyEars = false;
  bool mane = false;
  bool spots = false;
};

Look lookOf(AnimalKind k) {
  Look l;
  switch (k) {
    case AnimalKind::Tobby:  // a tan hound with a white chest and floppy ears
      l.coat = ct::Color::hex(0xC8873F), l.patch = ct::Color::hex(0xF4EBDD), l.dark = ct::Color::hex(0x5A3A1E);
      l.size = 1.0f, l.floppyEars = true;
      break;
    case AnimalKind::Inky:  // small and black with a white muzzle
      l.coat = ct::Color::hex(0x2B2B30), l.patch = ct::Color::hex(0xE8E8E8), l.dark = ct::Color::hex(0x111114);
      l.size = 0.8f, l.pointedEars = true;
      break;
    case AnimalKind::Daisy:  // cream with brown spots
      l.coat = ct::Color::hex(0xF2E6CF), l.patch = ct::Color::hex(0x8A5A36), l.dark = ct::Color::hex(0x3C2A1C);
      l.size = 0.9f, l.floppyEars = true, l.spots = true;
      break;
    case AnimalKind::Akiro:  // a big red-orange dog with a curled tail
      l.coat = ct::Color::hex(0xD9702E), l.patch = ct::Color::hex(0xF7EEDF), l.dark = ct::Color::hex(0x3A2010);
      l.size = 1.25f, l.pointedEars = true, l.tailUp = 60;
      break;
    case AnimalKind::Luna:  // the black cat, tail up
      l.coat = ct::Color::hex(0x1E1E24), l.patch = ct::Color::hex(0x3A3A44), l.dark = ct::Color::hex(0x0C0C10);
      l.size = 0.6f, l.legLength = 0.9f, l.pointedEars = true, l.tailUp = 70;
      break;
    case AnimalKind::Blaze:  // a chestnut horse with a dark mane
      l.coat = ct::Color::hex(0x8B4A26), l.patch = ct::Color::hex(0xF2EEE6), l.dark = ct::Color::hex(0x2A1A12);
      l.size = 1.8f, l.legLength = 1.5f, l.neck = 0.35f, l.mane = true;
      break;
  }
  return l;
}

// One material per colour, shared by every body that uses it.
ct::MaterialPtr paint(ct::Color c) {
  static std::map<uint32_t, ct::MaterialPtr> cache;
  auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  const uint32_t key = byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
  auto& m = cache[key];
  if (!m) m = ct::Material::create("AnimalCoat" + std::to_string(key), c);
  return m;
}

ct::GameObject& pivot(ct::GameObject& parent, std::string name, Vec3 at) {
  auto& p = parent.createChild(std::move(name));
  p.transform().setLocalPosition(at);
  return p;
}

ct::GameObject& piece(ct::GameObject& parent, std::string name, ct::Shape s, Vec3 at, Vec3 scale, ct::Color c,
                      Vec3 eulerDeg = Vec3(0.f)) {
  auto& o = parent.createChild(std::move(name));
  o.transform().setLocalPosition(at);
  o.transform().setLocalRotation(ct::eulerDeg(eulerDeg.x, eulerDeg.y, eulerDeg.z));
  o.transform().setLocalScale(scale);
  auto& r = o.addComponent<ct::MeshRenderer>();
  r.shape = s;
  r.material = paint(c);
  return o;
}

void buildBody(ct::GameObject& root, const Look& l) {
  using S = ct::Shape;
  const float s = l.size;
  const float leg = 0.36f * s * l.legLength;  // hip height
  const float bodyY = leg + 0.1f * s;
  const bool horse = l.mane;

  auto& body = pivot(root, "Body", {0, bodyY, 0});
  // The trunk lies along the forward axis; the chest patch sits under the front.
  piece(body, "Trunk", S::Capsule, {0, 0, 0}, Vec3(0.34f, horse ? 0.36f : 0.3f, 0.34f) * s, l.coat, {90, 0, 0});
  piece(body, "Chest", S::Sphere, {0, -0.04f * s, 0.2f * s}, Vec3(0.26f, 0.26f, 0.22f) * s, l.patch);
  if (l.spots) {
    piece(body, "Spot1", S::Sphere, {0.12f * s, 0.08f * s, -0.05f * s}, Vec3(0.16f, 0.14f, 0.2f) * s, l.patch);
    piece(body, "Spot2", S::Sphere, {-0.13f * s, 0.06f * s, -0.18f * s}, Vec3(0.14f, 0.12f, 0.16f) * s, l.patch);
  }

  // Head on its neck pivot: pitching the pivot brings the muzzle down to a bowl.
  const Vec3 neckAt = {0, bodyY + 0.12f * s + l.neck * s, 0.3f * s + l.neck * 0.6f * s};
  if (horse) {
    auto& neck = piece(root, "Neck", S::Capsule, {0, bodyY + 0.25f * s, 0.42f * s}, Vec3(0.16f, 0.24f, 0.2f) * s,
                       l.coat, {35, 0, 0});
    piece(neck, "Mane", S::Box, {0, 0.05f, -0.55f}, {0.35f, 1.4f, 0.5f}, l.dark);
  }
  auto& head = pivot(root, "Head", neckAt);
  piece(head, "Skull", S::Sphere, {0, 0.04f * s, 0.1f * s},
        (horse ? Vec3(0.2f, 0.22f, 0.34f) : Vec3(0.28f, 0.26f, 0.28f)) * s, l.coat);
  piece(head, "Muzzle", S::Box, {0, -0.02f * s, 0.25f * s}, Vec3(0.15f, 0.12f, horse ? 0.3f : 0.16f) * s, l.patch);
  piece(head, "Nose", S::Sphere, {0, 0.02f * s, (horse ? 0.4f : 0.33f) * s}, Vec3(0.06f, 0.05f, 0.05f) * s, l.dark);
  for (float side : {-1.f, 1.f}) {
    piece(head, side < 0 ? "EyeL" : "EyeR", S::Sphere, {side * 0.075f * s, 0.09f * s, 0.2f * s},
          Vec3(0.045f) * s, ct::Color::hex(0x101010));
    const char* ear = side < 0 ? "EarL" : "EarR";
    if (l.floppyEars)
      piece(head, ear, S::Box, {side * 0.14f * s, 0.02f * s, 0.06f * s}, Vec3(0.05f, 0.18f, 0.1f) * s, l.dark,
            {0, 0, side * 12.f});
    else
      piece(head, ear, S::Box, {side * 0.08f * s, 0.19f * s, 0.06f * s}, Vec3(0.07f, 0.08f, 0.035f) * s,
            l.pointedEars ? l.coat : l.dark, {0, 0, -side * 15.f});
  }

  auto& tail = pivot(root, "Tail", {0, bodyY + 0.05f * s, -0.32f * s * (horse ? 1.15f : 1.f)});
  // Elevation above the backward horizontal: the horse's hangs, the cat's stands.
  const float elevation = horse ? -60.f : 35.f + l.tailUp;
  auto& tailBone = pivot(tail, "TailBone", {0, 0, 0});
  tailBone.transform().setLocalRotation(ct::eulerDeg(elevation - 90.f, 0.f, 0.f));
  piece(tailBone, "TailTip", S::Capsule, {0, 0.14f * s, 0}, Vec3(0.045f, 0.14f, 0.045f) * s * (horse ? 1.6f : 1.f),
        horse ? l.dark : l.coat);

  // Legs hang from hip pivots so a swing turns them about the hip.
  const float half = 0.5f * leg;
  struct L {
    const char* name;
    float x, z;
  };
  for (const L& p : {L{"LegFL", -0.12f, 0.2f}, L{"LegFR", 0.12f, 0.2f}, L{"LegBL", -0.12f, -0.22f},
                     L{"LegBR", 0.12f, -0.22f}}) {
    auto& hip = pivot(root, p.name, {p.x * s, leg, p.z * s * (horse ? 1.1f : 1.f)});
    piece(hip, "Shin", S::Capsule, {0, -half, 0}, Vec3(0.085f * s, half, 0.085f * s), l.coat);
    piece(hip, "Paw", S::Sphere, {0, -leg + 0.035f * s, 0.02f * s}, Vec3(0.1f, 0.07f, 0.12f) * s,
          horse ? l.dark : l.patch);
  }
}

// ---- clips: offsets from the rest pose, scaled to the animal's size ----

ct::AnimClipPtr walkClip(float s) {
  auto c = std::make_shared<ct::AnimClip>("Walk", 0.6f, true);
  using Ch = ct::ClipChannel;
  c->swing("LegFL", Ch::Rotation, {28, 0, 0}, 0.f).swing("LegBR", Ch::Rotation, {28, 0, 0}, 0.f);
  c->swing("LegFR", Ch::Rotation, {28, 0, 0}, 0.5f).swing("LegBL", Ch::Rotation, {28, 0, 0}, 0.5f);
  c->swing("Body", Ch::Position, {0, 0.02f * s, 0}, 0.25f, 2);
  c->swing("Head", Ch::Rotation, {4, 0, 0}, 0.25f, 2);
  c->swing("Tail", Ch::Rotation, {0, 25, 0}, 0.f, 1);
  return c;
}

ct::AnimClipPtr idleClip(float s) {
  auto c = std::make_shared<ct::AnimClip>("Idle", 2.4f, true);
  using Ch = ct::ClipChannel;
  c->swing("Body", Ch::Scale, {0.015f, 0.03f, 0}, 0.f, 1);
  c->swing("Tail", Ch::Rotation, {0, 18, 0}, 0.f, 2);
  c->swing("Head", Ch::Rotation, {0, 12, 0}, 0.1f, 1);
  (void)s;
  return c;
}

// Head down to the bowl, nodding as it chews (eating) or lapping quickly (drinking).
ct::AnimClipPtr bowlClip(const char* name, float s, float pitch, float nod, float period) {
  auto c = std::make_shared<ct::AnimClip>(name, period, true);
  using Ch = ct::ClipChannel;
  c->swing("Head", Ch::Rotation, {nod, 0, 0}, 0.f, 1, 8, {pitch, 0, 0});
  c->swing("Head", Ch::Position, {0, 0.01f * s, 0}, 0.f, 1, 8, {0, -0.1f * s, 0.04f * s});
  c->rot("LegFL", 0, {-8, 0, 0}).rot("LegFR", 0, {-8, 0, 0});
  c->swing("Tail", Ch::Rotation, {0, 30, 0}, 0.f, 2);
  return c;
}

// Bouncing on the front legs with the tail going fast.
ct::AnimClipPtr playClip(float s) {
  auto c = std::make_shared<ct::AnimClip>("Playing", 0.5f, true);
  using Ch = ct::ClipChannel;
  c->swing("Body", Ch::Position, {0, 0.06f * s, 0}, 0.25f, 1, 8, {0, 0.04f * s, 0});
  c->swing("Body", Ch::Rotation, {-10, 0, 0}, 0.f, 1);
  c->swing("LegFL", Ch::Rotation, {-25, 0, 0}, 0.f, 1, 8, {-20, 0, 0});
  c->swing("LegFR", Ch::Rotation, {-25, 0, 0}, 0.1f, 1, 8, {-20, 0, 0});
  c->swing("LegBL", Ch::Rotation, {15, 0, 0}, 0.5f).swing("LegBR", Ch::Rotation, {15, 0, 0}, 0.6f);
  c->swing("Head", Ch::Rotation, {-12, 10, 0}, 0.f, 1, 8, {-10, 0, 0});
  c->swing("Tail", Ch::Rotation, {0, 45, 0}, 0.f, 2);
  return c;
}

// Lying flat, legs tucked, head on the floor, slow breathing.
ct::AnimClipPtr sleepClip(float s, float legLength) {
  auto c = std::make_shared<ct::AnimClip>("Sleeping", 3.f, true);
  using Ch = ct::ClipChannel;
  const float drop = 0.3f * s * legLength;
  c->swing("Body", Ch::Position, {0, 0.008f * s, 0}, 0.f, 1, 8, {0, -drop, 0});
  c->swing("Body", Ch::Scale, {0.03f, 0.03f, 0}, 0.f, 1);
  c->rot("Head", 0, {30, 0, 0}).pos("Head", 0, {0, -drop - 0.05f * s, 0.02f * s});
  c->rot("LegFL", 0, {-80, 0, 0}).rot("LegFR", 0, {-80, 0, 0});
  c->rot("LegBL", 0, {80, 0, 0}).rot("LegBR", 0, {80, 0, 0});
  for (const char* l : {"LegFL", "LegFR", "LegBL", "LegBR"}) c->pos(l, 0, {0, -drop, 0});
  c->rot("Tail", 0, {40, 50, 0}).pos("Tail", 0, {0, -drop, 0});
  return c;
}

// Sitting in the tub, shaking the water off.
ct::AnimClipPtr bathClip(float s) {
  auto c = std::make_shared<ct::AnimClip>("Bathing", 0.4f, true);
  using Ch = ct::ClipChannel;
  c->swing("Body", Ch::Rotation, {0, 0, 14}, 0.f, 1);
  c->swing("Head", Ch::Rotation, {0, 0, -20}, 0.1f, 1, 8, {-15, 0, 0});
  c->swing("Tail", Ch::Rotation, {0, 40, 0}, 0.f, 2);
  c->rot("LegBL", 0, {-50, 0, 0}).rot("LegBR", 0, {-50, 0, 0});
  c->pos("LegBL", 0, {0, -0.05f * s, 0.06f * s}).pos("LegBR", 0, {0, -0.05f * s, 0.06f * s});
  c->pos("Body", 0, {0, -0.12f * s, 0});
  c->pos("Head", 0, {0, -0.1f * s, 0});
  c->pos("Tail", 0, {0, -0.12f * s, 0});
  return c;
}

// Held in the arms: legs dangling, head up, tail down.
ct::AnimClipPtr carriedClip(float s) {
  auto c = std::make_shared<ct::AnimClip>("Carried", 1.6f, true);
  using Ch = ct::ClipChannel;
  c->swing("LegFL", Ch::Rotation, {10, 0, 0}, 0.f, 1, 8, {20, 0, 0});
  c->swing("LegFR", Ch::Rotation, {10, 0, 0}, 0.5f, 1, 8, {20, 0, 0});
  c->swing("LegBL", Ch::Rotation, {10, 0, 0}, 0.25f, 1, 8, {-20, 0, 0});
  c->swing("LegBR", Ch::Rotation, {10, 0, 0}, 0.75f, 1, 8, {-20, 0, 0});
  c->swing("Head", Ch::Rotation, {0, 25, 0}, 0.f, 1, 8, {-20, 0, 0});
  c->rot("Tail", 0, {60, 0, 0});
  (void)s;
  return c;
}

// The parameters each animal's agent and volumes use, and which of them shows which activity.
struct Profile {
  std::vector<const char*> bools;
  const char* carried = nullptr;
  const char* bath = nullptr;
  const char* sleep = nullptr;
  const char* eat = nullptr;
  const char* drink = nullptr;
  const char* play = nullptr;
};

Profile profileOf(AnimalKind k) {
  Profile p;
  switch (k) {
    case AnimalKind::Tobby:
      p.bools = {"Reached", "InCage", "InPlayground", "OnTrack", "IsPicked", "IsSleeping", "IsEating", "IsDrinking",
                 "InBathTub", "PlayerNearCage", "TrackEnds"};
      p.carried = "IsPicked", p.bath = "InBathTub", p.sleep = "IsSleeping", p.eat = "IsEating",
      p.drink = "IsDrinking", p.play = "InPlayground";
      break;
    case AnimalKind::Inky:
      p.bools = {"IsStopped", "IsEating", "IsDrinking", "InBathTub", "ill", "IsPicked", "PlayerNearCage2",
                 "OnWalkingTrack", "TrackEnds"};
      p.carried = "IsPicked", p.bath = "InBathTub", p.sleep = "ill", p.eat = "IsEating", p.drink = "IsDrinking";
      break;
    case AnimalKind::Daisy:
    case AnimalKind::Akiro:
      p.bools = {"IsStopped", "IsEating", "IsDrinking", "Playing", "InBath", "IsPicked", "OnWalk", "TrackEnds"};
      if (k == AnimalKind::Daisy) p.bools.push_back("OnPlayerDetection");
      p.carried = "IsPicked", p.bath = "InBath", p.eat = "IsEating", p.drink = "IsDrinking", p.play = "Playing";
      break;
    case AnimalKind::Luna:
      p.bools = {"IsStopped", "InCage", "InPlayground", "InBath", "IsPicked"};
      p.carried = "IsPicked", p.bath = "InBath", p.play = "InPlayground";
      break;
    case AnimalKind::Blaze:
      p.bools = {"IsEating", "IsDrinking"};
      p.eat = "IsEating", p.drink = "IsDrinking";
      break;
  }
  return p;
}

std::shared_ptr<ct::AnimatorController> buildController(AnimalKind k) {
  const Look l = lookOf(k);
  const Profile p = profileOf(k);
  const float s = l.size;
  auto c = std::make_shared<ct::AnimatorController>();
  for (const char* b : p.bools) c->addBool(b);
  c->addFloat("Pace", 0);

  c->addState("Idle", 2.4f, true).setClip("Idle", idleClip(s), {}, 0.3f);
  c->addState("Walk", 0.6f, true).setClip("Walk", walkClip(s), "Pace", 0.2f);
  // Activities by priority: the first whose parameter is up shows. Every condition also asks that
  // the ones above are down, so exactly one state fits and the order of checks never matters.
  struct A {
    const char* param;
    const char* state;
    ct::AnimClipPtr clip;
  };
  std::vector<A> acts;
  if (p.carried) acts.push_back({p.carried, "Carried", carriedClip(s)});
  if (p.bath) acts.push_back({p.bath, "Bathing", bathClip(s)});
  if (p.sleep) acts.push_back({p.sleep, "Sleeping", sleepClip(s, l.legLength)});
  if (p.eat) acts.push_back({p.eat, "Eating", bowlClip("Eating", s, 55.f, 8.f, 0.8f)});
  if (p.drink) acts.push_back({p.drink, "Drinking", bowlClip("Drinking", s, 65.f, 5.f, 0.3f)});
  if (p.play) acts.push_back({p.play, "Playing", playClip(s)});
  // The dog whose agent plays "Eating" by name at its water bowl needs that state even without
  // an eating parameter; every dog has one, so only add it when missing.
  if (!c->state("Eating")) {
    bool has = false;
    for (auto& a : acts) has = has || std::string_view(a.state) == "Eating";
    if (!has) acts.push_back({nullptr, "Eating", bowlClip("Eating", s, 55.f, 8.f, 0.8f)});
  }
  for (auto& a : acts) {
    c->addState(a.state, a.clip->length, true);
    c->setClip(a.state, a.clip, {}, 0.25f);
  }
  // An animal drawn from a model plays its file's clips of these names; the keyframed ones above
  // stay for bodies built from parts and for any clip a model lacks.
  const std::pair<const char*, const char*> modelClips[] = {
      {"Idle", "Idle"},     {"Walk", "Walk"},         {"Eating", "Eat"}, {"Drinking", "Drink"},
      {"Sleeping", "Sleep"}, {"Carried", "Carried"},  {"Bathing", "Bath"}, {"Playing", "Play"}};
  for (auto [state, clip] : modelClips)
    if (c->state(state)) c->setModelClip(state, clip);
  for (size_t i = 0; i < acts.size(); ++i) {
    if (!acts[i].param) continue;
    auto& t = c->addAnyStateTransition(acts[i].state).whenTrue(acts[i].param);
    for (size_t j = 0; j < i; ++j)
      if (acts[j].param) t.whenFalse(acts[j].param);
  }
  auto none = [&](ct::AnimTransition& t) -> ct::AnimTransition& {
    for (auto& a : acts)
      if (a.param) t.whenFalse(a.param);
    return t;
  };
  none(c->addAnyStateTransition("Walk").whenGreater("Pace", 0.15f));
  none(c->addAnyStateTransition("Idle").whenLess("Pace", 0.1f));
  c->setEntryState("Idle");
  return c;
}

}  // namespace

std::string_view animalTag(AnimalKind k) {
  switch (k) {
    case AnimalKind::Tobby: return "Dog";
    case AnimalKind::Inky: return "Dog2";
    case AnimalKind::Daisy: return "Dog3";
    case AnimalKind::Akiro: return "Dog4";
    case AnimalKind::Luna: return "BlackCat";
    case AnimalKind::Blaze: return "";
  }
  return "";
}

std::string_view animalName(AnimalKind k) {
  switch (k) {
    case AnimalKind::Tobby: return "Tobby";
    case AnimalKind::Inky: return "Inky";
    case AnimalKind::Daisy: return "Daisy";
    case AnimalKind::Akiro: return "Akiro";
    case AnimalKind::Luna: return "Luna";
    case AnimalKind::Blaze: return "Blaze";
  }
  return "";
}

std::shared_ptr<const ct::AnimatorController> animalAnimatorController(AnimalKind k) {
  static std::map<AnimalKind, std::shared_ptr<const ct::AnimatorController>> cache;
  auto& c = cache[k];
  if (!c) c = buildController(k);
  return c;
}

namespace {

// Every animal is drawn from its model; a missing file gives the loader's placeholder.
const char* modelFile(AnimalKind kind) {
  switch (kind) {
    case AnimalKind::Tobby: return "tobby.glb";
    case AnimalKind::Inky: return "inky.glb";
    case AnimalKind::Daisy: return "daisy.glb";
    case AnimalKind::Akiro: return "akiro.glb";
    case AnimalKind::Luna: return "luna.glb";
    case AnimalKind::Blaze: return "blaze.glb";
  }
  return nullptr;
}

void dress(ct::GameObject& root, AnimalKind kind, std::string_view name) {
  const Look l = lookOf(kind);
  const float s = l.size;
  if (!animalTag(kind).empty()) root.setTag(std::string(animalTag(kind)));
  ct::ModelPtr model = modelFile(kind) ? ct::Models::get(modelFile(kind)) : nullptr;
  if (model)
    ct::placeModel(root, model, "Model");
  else
    buildBody(root, l);
  const float height = (0.36f * l.legLength + 0.45f + l.neck) * s;
  auto& label = root.addComponent<ct::WorldLabel>();
  label.text = std::string(name);
  label.heightOffset = std::min(height + 0.25f, 2.5f);  // under the stable's roof
  label.size = 0.22f;
  label.visibleDistance = 18.f;
  label.color = {1, 0.98f, 0.92f, 1};
  label.background = {0.20f, 0.14f, 0.10f, 0.6f};
  auto& body = root.addComponent<ct::Rigidbody>();
  body.isKinematic = true;
  body.useGravity = false;
  const float len = (l.mane ? 1.5f : 0.95f) * s;
  root.addComponent<ct::BoxCollider>(Vec3(0.45f * s, height, len), Vec3(0, height * 0.5f, 0.02f * s));
  auto& animator = root.addComponent<ct::Animator>(animalAnimatorController(kind));
  if (model) animator.setClipSet(model->clips);
}

}  // namespace

ct::GameObject* makeAnimalBody(ct::Scene& s, AnimalKind kind, std::string_view name) {
  auto& root = s.create(std::string(name));
  dress(root, kind, name);
  return &root;
}

ct::GameObject* makeAnimalBody(ct::GameObject& parent, AnimalKind kind, std::string_view name) {
  auto& root = parent.createChild(std::string(name));
  dress(root, kind, name);
  return &root;
}

}  // namespace game
