/*
 * Puts the shelter's six animals into the world with their agents, place markers, voices and carry
 * settings, then lays out the volumes, bowls, tub, walking track, play area and servings their
 * care needs. buildShelterAnimals does this in one pass whose order matters: markers come before
 * the agents that point at them, volumes before the bowl code that finds them by name, and bath
 * timers before the tub volumes that hold them. The dogs share one index, 0 Tobby to 3 Akiro,
 * across the tables. Carried items and bowls meet through the tags "Food" and "Water". Apart from
 * that, AnimalsOnLevel switches a group of animals on or off when it is enabled.
 */
#include "content/shelter/animals.h"

#include "animals/agents.h"
#include "animals/animal_handling.h"
#include "animals/care_visuals.h"
#include "animals/care_volumes.h"
#include "content/shelter/animal_bodies.h"
#include "content/kit/world_kit.h"
#include "platform/audio/audio.h"
#include "platform/audio/clips.h"
#include "platform/fpkit/fpkit.h"
#include "platform/fx/fx.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "shell/world_sounds.h"

#include <string>

namespace game {

// Applies the level's choice once per enabling: the group follows shown, while the Hidden objects
// are hidden whatever shown says. A missing Animals group is skipped.
void AnimalsOnLevel::onEnable() {
  if (Animals) Animals->setActive(shown);
  for (auto& h : Hidden) ct::setShown(h, false);
}

}  // namespace game

namespace game::gameplay {

namespace {

using ct::Vec3;

// The layer of the area markers that Tobby's probe looks down at.
constexpr int kAreaLayer = 20;

// Where the cages are (matching the grounds): dog cage i spans x0..x0+3, z 17.5..20.8.
float cageMid(int i) { return -4.f + 3.2f * static_cast<float>(i) + 1.5f; }
constexpr float kCageBackZ = 20.8f, kCageFrontZ = 17.5f;
const Vec3 kCatCageMid{10.8f, 0.02f, 19.55f};
// The y of 0.7 is the height an animal stands at in the tub, not the ground. The nav floor, tub
// markers, effects, timers and volumes are all offsets from this point, so they move with it.
const Vec3 kTub{13.5f, 0.7f, 6.8f};
const Vec3 kHorseStall{28.f, 0.02f, 19.0f};

// An empty object that only gives a place and a facing. Both are local to the parent, so the world
// coordinates passed in hold only while the parents sit unturned at the origin.
ct::GameObject& marker(ct::GameObject& parent, std::string name, Vec3 at, float yawDeg = 0) {
  auto& m = parent.createChild(std::move(name));
  m.transform().setLocalPosition(at);
  m.transform().setLocalRotation(ct::eulerDeg(0.f, yawDeg, 0.f));
  return m;
}

// A feedback burst over a volume.
ct::Ref<ct::ParticleEffect> burst(ct::GameObject& parent, std::string name, ct::Color c, float y = 0.8f) {
  auto& o = parent.createChild(std::move(name));
  o.transform().setLocalPosition({0, y, 0});
  auto& e = o.addComponent<ct::ParticleEffect>();
  // With a rate of 0 there is no steady stream, just one puff of 14 particles when the effect
  // plays.
  e.burst = 14;
  e.rate = 0;
  e.duration = 0.2f;
  e.lifetime = 1.2f;
  e.speed = 1.2f;
  e.spread = 0.6f;
  e.size = 0.16f;
  e.color = c;
  return &e;
}

// Water effects at the tub, shared by every tub volume.
struct TubEffects {
  ct::Ref<ct::ParticleEffect> tap, shower, whirl, whirl2, env;
  ct::Ref<ct::AudioSource> showerSound;
};

TubEffects tubEffects(ct::GameObject& parent) {
  // Builds one looping effect; the arguments are what differ between water and bubbles. Positive
  // gravity makes the tap and shower fall, 0 leaves the whirls floating, and the -0.2 of
  // Envbubbles lets them drift up.
  auto fx = [&](const char* name, Vec3 at, ct::Color c, float rate, float speed, float gravity, float spread) {
    auto& o = parent.createChild(name);
    o.transform().setLocalPosition(at);
    auto& e = o.addComponent<ct::ParticleEffect>();
    e.loop = true;
    e.rate = rate;
    e.lifetime = 1.f;
    e.speed = speed;
    e.gravity = gravity;
    e.spread = spread;
    e.size = 0.09f;
    e.color = c;
    return ct::Ref<ct::ParticleEffect>(&e);
  };
  TubEffects t;
  const ct::Color water{0.55f, 0.80f, 1.f, 0.9f}, bubble{0.95f, 0.97f, 1.f, 0.85f};
  t.tap = fx("TapWater", kTub + Vec3(0.9f, 0.5f, 0.4f), water, 30, 0.3f, 4.f, 0.1f);
  t.shower = fx("ShowerWAter", kTub + Vec3(0, 1.6f, 0), water, 60, 0.5f, 6.f, 0.4f);
  t.whirl = fx("BubbleWhirl", kTub + Vec3(-0.4f, 0.1f, 0), bubble, 12, 0.4f, 0.f, 0.7f);
  t.whirl2 = fx("BubbleWhirl2", kTub + Vec3(0.4f, 0.1f, 0), bubble, 12, 0.4f, 0.f, 0.7f);
  t.env = fx("Envbubbles", kTub + Vec3(0, 0.5f, 0), bubble, 8, 0.6f, -0.2f, 1.f);
  auto& sound = parent.createChild("ShowerSound");
  sound.transform().setLocalPosition(kTub + Vec3(0, 1.6f, 0));
  auto& src = sound.addComponent<ct::AudioSource>();
  src.clip = ct::ClipLibrary::shared().get("Shower");
  src.loop = true;  // runs for the whole bath; the tub stops it
  src.playOnAwake = false;
  t.showerSound = &src;
  return t;
}

// Makes a trigger box of its own for one volume component and returns the component, so the caller
// can fill in its references.
template <class V> V& volume(ct::GameObject& parent, std::string name, Vec3 center, Vec3 size) {
  return world::trigger(parent, std::move(name), center, size).addComponent<V>();
}

// Volumes at the same place share one trigger: each tests its own tag.
template <class V> V& onTrigger(ct::GameObject& trigger) { return trigger.addComponent<V>(); }

// Wires what the four tub volumes have in common. ShowerSound is left out on purpose of the shared
// part: the caller sets it for the one bath that uses it. The effects are the same objects for all
// four, so a change to one shows in every bath.
void tubRefs(TubVolume& v, const TubEffects& fx, const AnimalHudRefs& hud, ct::GameObject& timer,
             ct::GameObject* putBack, ct::Ref<ct::ParticleEffect> heart) {
  v.TubTimer = &timer;
  v.TubPutBack = putBack;
  v.TouchJoystick = hud.touchJoystick;
  v.TouchRun = hud.touchRun;
  v.TouchJump = hud.touchJump;
  v.TouchInteract = hud.touchInteract;
  v.ObjectivesBtn = hud.objectivesButton;
  v.TapWater = fx.tap;
  v.ShowerWAter = fx.shower;
  v.BubbleWhirl = fx.whirl;
  v.BubbleWhirl2 = fx.whirl2;
  v.Envbubbles = fx.env;
  v.Heart = std::move(heart);
}

// The countdown over the tub: shown by the tub volume, it counts down and then ends the bath.
template <class Timer> ct::GameObject& bathTimer(ct::GameObject& parent, std::string name) {
  // The timer object is its own target: BathTimer points back at the object the component sits on.
  // It is switched off last, once the label, timer and countdown are in place and linked, so it
  // stays out of sight until a bath shows it.
  auto& o = parent.createChild(std::move(name));
  o.transform().setLocalPosition(kTub + Vec3(1.7f, 1.2f, -0.2f));  // beside the tub's and the animal's names
  auto& label = o.addComponent<ct::WorldLabel>();
  label.heightOffset = 0;
  label.size = 0.3f;
  label.visibleDistance = 20.f;
  label.color = {1, 1, 1, 1};
  label.background = {0.10f, 0.35f, 0.60f, 0.75f};
  auto& t = o.addComponent<Timer>();
  t.BathTimer = &o;
  auto& c = o.addComponent<BathCountdown>();
  c.seconds = 10.f;
  c.worldLabel = &label;
  o.setActive(false);
  return o;
}

// Agent settings per animal: a small dog trots, the big one strides.
ct::NavAgent& navAgent(ct::GameObject& o, float speed, float stopping) {
  auto& a = o.addComponent<ct::NavAgent>();
  a.speed = speed;
  a.acceleration = 10.f;
  a.angularSpeed = 360.f;
  a.stoppingDistance = stopping;
  return a;
}

// Makes an animal one the player can lift and gives it the gait that writes the "Pace" float its
// walk state needs. The hints are built from the object's name, so it must be named first. A
// larger yOffset holds the animal lower: 0 gives -0.45 and 0.1 would give -0.55.
void carryable(ct::GameObject& o, float yOffset) {
  auto& p = o.addComponent<ct::PickUpObject>();
  p.hintText = "Pick up " + o.name();
  p.putDownHint = "Put " + o.name() + " down";
  p.holdOffset = {0, -0.45f - yOffset, 0.75f};
  p.interactionDistance = 3.f;
  o.addComponent<AnimalGait>();
}

// A bag of food or a bottle of water the player carries to a bowl.
ct::GameObject& serving(ct::GameObject& parent, std::string name, const char* tag, Vec3 at) {
  const auto& p = world::Palette::get();
  auto& o = parent.createChild(name);
  o.setTag(tag);
  o.transform().setLocalPosition(at);
  // The tag decides everything here: "Water" gives a bottle and any other tag gives a food bag.
  // The same string is what the bowls accept, so it has to match their spelling exactly.
  const bool water = std::string_view(tag) == "Water";
  auto& look = o.createChild("Look");
  // Raised by half its height so the object's origin is at the base and it stands on the surface
  // it is placed on. The cylinder's y scale is half its height (0.17 for a 0.34 collider), while
  // the box's is the full height (0.28).
  look.transform().setLocalPosition({0, water ? 0.17f : 0.14f, 0});
  look.transform().setLocalScale(water ? Vec3(0.16f, 0.17f, 0.16f) : Vec3(0.3f, 0.28f, 0.22f));
  auto& r = look.addComponent<ct::MeshRenderer>();
  r.shape = water ? ct::Shape::Cylinder : ct::Shape::Box;
  r.material = water ? p.water : p.straw;
  o.addComponent<ct::BoxCollider>(water ? Vec3(0.18f, 0.34f, 0.18f) : Vec3(0.3f, 0.28f, 0.22f),
                                  Vec3(0, water ? 0.17f : 0.14f, 0));
  auto& b = o.addComponent<ct::Rigidbody>();
  b.isKinematic = true;
  b.useGravity = false;
  auto& pick = o.addComponent<ct::PickUpObject>();
  pick.hintText = water ? "Pick up water" : "Pick up food";
  pick.putDownHint = water ? "Put the water down" : "Put the food down";
  pick.holdOffset = {0.25f, -0.3f, 0.6f};
  o.addComponent<ServingStock>();
  return o;
}

// The places one dog's agent walks to or is set at. Not every agent takes all of them: the sleep
// marker goes only to Inky and the play marker only to Tobby, as the others are given the ball
// instead.
struct DogMarkers {
  ct::GameObject *rest, *eat, *drink, *play, *tub, *pickup, *sleep;
};

DogMarkers dogMarkers(ct::GameObject& parent, const std::string& who, float mid, ct::GameObject& player, int i) {
  auto& m = parent.createChild(who + "Markers");
  DogMarkers d;
  // Yaw 180 faces the front of the cage, so a resting dog looks out at the player. The eating and
  // drinking spots use yaw 0 to face the bowls at the back; they stand at z 20.8 - 1.05 = 19.75,
  // which is 0.45 short of the bowl's centre at 20.2.
  d.rest = &marker(m, who + "DefaultPos", {mid, 0.02f, 19.0f}, 180);
  d.eat = &marker(m, who + "EatingPos", {mid - 0.75f, 0.02f, kCageBackZ - 1.05f}, 0);
  d.drink = &marker(m, who + "DrinkingPos", {mid + 0.75f, 0.02f, kCageBackZ - 1.05f}, 0);
  // The dogs line up 1.2 apart, at x 24.5, 25.7, 26.9 and 28.1, so they do not share a spot. All
  // four lie inside the play area volume, which spans x 22.2 to 33.8 and z -7.8 to 3.8.
  d.play = &marker(m, who + "PlaygroundPos", {24.5f + 1.2f * static_cast<float>(i), 0.f, -6.f}, 90);
  d.tub = &marker(m, who + "TubPos", kTub, 180);
  d.sleep = &marker(m, who + "SleepingPos", {mid, 0.02f, 19.4f}, 90);
  // While carried the animal lies across the player's arms.
  d.pickup = &player.createChild(who + "PickupPos");
  // This marker hangs under the player and not under the other markers, so it moves and turns with
  // the player.
  d.pickup->transform().setLocalRotation(ct::eulerDeg(0.f, 90.f, 0.f));
  return d;
}

}  // namespace

// Needs a player in hud, which is dereferenced at once. A null g.root is allowed and only means
// that no real ball is found. The materials kept in static locals are made on the first call and
// reused by later ones.
ShelterAnimals buildShelterAnimals(ct::GameObject& env, const Grounds& g, const AnimalHudRefs& hud) {
  ShelterAnimals out;
  auto& root = env.createChild("ShelterAnimals");
  out.root = &root;
  ct::GameObject& player = *hud.player;
  auto& markers = root.createChild("AnimalMarkers");
  auto& vols = root.createChild("CareVolumes");
  out.volumes = &vols;

  // The tub's floor is walkable, an island of its own: an animal put in the tub stays in it.
  auto& tubFloor = root.createChild("TubFloor");
  // Lowered by half its 0.1 thickness, so the walkable top lies at 0.65 + 0.05 = 0.7, the same
  // height as kTub and the tub markers. Changing the thickness means changing this offset too.
  tubFloor.transform().setLocalPosition(kTub - Vec3(0, 0.05f, 0));
  tubFloor.addComponent<ct::NavSurface>().size = {3.2f, 0.1f, 2.2f};
  out.tubTop = kTub;

  // The ball in the play area: the dogs run to it; the player can carry it somewhere else.
  ct::GameObject* ball = nullptr;
  // The ball stays null if the grounds, the play area or the ball itself is not there; the
  // fallback below then takes over.
  if (g.root)
    if (auto* play = g.root->findChild("PlayArea")) ball = play->findChild("Ball");
  if (ball) {
    ball->addComponent<ct::BoxCollider>(Vec3(1.f));
    auto& b = ball->addComponent<ct::Rigidbody>();
    b.isKinematic = true;
    b.useGravity = false;
    auto& p = ball->addComponent<ct::PickUpObject>();
    p.hintText = "Pick up the ball";
    p.putDownHint = "Put the ball down";
    p.holdOffset = {0.2f, -0.3f, 0.7f};
  } else {
    // A plain marker stands in so the agents still have a target to run to. It has no
    // PickUpObject, and that is what keeps the ball game from being set up further down.
    ball = &marker(markers, "PlayBall", g.playArea + Vec3(4.5f, 0, 0));
  }
  out.ball = ball;

  // Area markers that Tobby's probe sees under him.
  auto area = [&](const char* name, const char* tag, Vec3 c, Vec3 size) {
    // The tag tells the two kinds of area apart and the layer lets the probe's mask pick them out;
    // both are needed for an area to be recognised.
    auto& o = world::trigger(root, name, c, size);
    o.setTag(tag);
    o.setLayer(kAreaLayer);
  };
  area("Cage1Area", "Cage", {cageMid(0), 0.05f, 19.15f}, {2.9f, 0.1f, 3.2f});
  area("PlaygroundArea", "Playground", {28.f, 0.05f, -2.f}, {11.6f, 0.1f, 11.6f});

  // ---- the four dogs ----
  const AnimalKind dogs[] = {AnimalKind::Tobby, AnimalKind::Inky, AnimalKind::Daisy, AnimalKind::Akiro};
  // Index i means the same dog in bodies, dm, speeds, barks and the bowl name tables below, so a
  // change to the order of dogs must be made in all of them.
  ct::GameObject* bodies[4]{};
  DogMarkers dm[4];
  for (int i = 0; i < 4; ++i) {
    const std::string who(animalName(dogs[i]));
    dm[i] = dogMarkers(markers, who, cageMid(i), player, i);
    bodies[i] = makeAnimalBody(root, dogs[i], who);
    // position() of the rest marker is used as a local position under root. The two agree because
    // root and the marker parents are left at their default place.
    bodies[i]->transform().setLocalPosition(dm[i].rest->transform().position());
    bodies[i]->transform().setLocalRotation(ct::eulerDeg(0.f, 180.f, 0.f));
  }
  const float speeds[] = {2.2f, 2.6f, 2.3f, 2.0f};
  for (int i = 0; i < 4; ++i) carryable(*bodies[i], 0.f);
  // Each dog its own bark, heard from where it stands.
  const char* barks[] = {"BarkTobby", "BarkInky", "BarkDaisy", "BarkAkiro"};
  for (int i = 0; i < 4; ++i) giveVoice(*bodies[i], barks[i]);

  {  // Tobby, with the probe that tells his cage and the play area
    auto& o = *bodies[0];
    navAgent(o, speeds[0], 0.3f);
    auto& d = o.addComponent<DogNavMesh>();
    d.DeafaultPos = dm[0].rest, d.EatingPos = dm[0].eat, d.DrinkingPos = dm[0].drink, d.PlaygroundPos = dm[0].play;
    d.TubPos = dm[0].tub, d.PickupPos = dm[0].pickup, d.PlayBall = ball, d.followTarget = &player;
    // The probe is a child, so it travels with Tobby. It starts 0.9 above his origin, well over
    // the area markers, which reach only from y 0 to 0.1.
    auto& probe = o.createChild("CageProbe");
    probe.transform().setLocalPosition({0, 0.9f, 0});
    probe.transform().setLocalRotation(ct::eulerDeg(90.f, 0.f, 0.f));  // looking straight down
    // Tobby's track and playground states are read from this component through
    // CageDetection::instance, not from his agent as with the other dogs. The lead and the ball
    // game below depend on that.
    auto& p = probe.addComponent<CageDetection>();
    // Masks hold one bit per layer, so layer 20 becomes 1 << 20 and the probe looks only for
    // objects on the layer that area() sets.
    p.layermask = p.layermask2 = 1u << kAreaLayer;
    // makeAnimalBody has already added the Animator, so this finds it; the body must be complete
    // before the probe is wired.
    p.dog = o.getComponent<ct::Animator>();
    out.tobby = &o;
  }
  {  // Inky
    auto& o = *bodies[1];
    navAgent(o, speeds[1], 0.5f);
    auto& d = o.addComponent<DogNavMesh2>();
    d.DefaultCagePos = dm[1].rest, d.EatingPosition = dm[1].eat, d.DrinkingPosition = dm[1].drink;
    d.PlayBallPosition = ball, d.TubPos = dm[1].tub, d.sleepingPos = dm[1].sleep, d.followTarget = &player;
    d.PickupPos = dm[1].pickup;
    out.inky = &o;
  }
  // Daisy's and Akiro's agents share the base DogVariantAgent, so one routine fills both. The
  // index must be the same dog's as the agent, or it would walk to another dog's cage.
  auto variant = [&](DogVariantAgent& d, int i) {
    d.DefaultCagePos = dm[i].rest, d.PlayBallPosition = ball, d.EatingPosition = dm[i].eat;
    d.DrinkingPosition = dm[i].drink, d.TubPos = dm[i].tub, d.followTarget = &player, d.PickupPos = dm[i].pickup;
  };
  navAgent(*bodies[2], speeds[2], 0.5f);
  variant(bodies[2]->addComponent<DogNavMesh3>(), 2);
  out.daisy = bodies[2];
  navAgent(*bodies[3], speeds[3], 0.5f);
  variant(bodies[3]->addComponent<DogNavMesh4>(), 3);
  out.akiro = bodies[3];

  // ---- Luna ----
  {
    auto& m = markers.createChild("LunaMarkers");
    auto& rest = marker(m, "LunaDefaultCagePos", kCatCageMid, 180);
    // The 0.9 to either side is repeated in bowlVolume for the cat. Change both together, or Luna
    // will no longer stand in front of her bowls.
    auto& eat = marker(m, "LunaEatingPosition", {kCatCageMid.x - 0.9f, 0.02f, kCageBackZ - 1.05f}, 0);
    auto& drink = marker(m, "LunaDrinkingPosition", {kCatCageMid.x + 0.9f, 0.02f, kCageBackZ - 1.05f}, 0);
    auto& pick = player.createChild("LunaPickupPos");
    pick.transform().setLocalRotation(ct::eulerDeg(0.f, 90.f, 0.f));
    auto* o = makeAnimalBody(root, AnimalKind::Luna, "Luna");
    o->transform().setLocalPosition(rest.transform().position());
    o->transform().setLocalRotation(ct::eulerDeg(0.f, 180.f, 0.f));
    navAgent(*o, 2.4f, 0.2f);
    carryable(*o, 0.f);
    auto& c = o->addComponent<BlackCatNavMesh>();
    c.DefaultCagePos = &rest, c.PlayBallPosition = ball, c.EatingPosition = &eat, c.DrinkingPosition = &drink;
    c.followTarget = &player, c.PickupPos = &pick;
    giveVoice(*o, "Meow");
    out.luna = o;
  }

  // ---- Blaze, in the middle stall of the stables ----
  {
    auto* o = makeAnimalBody(root, AnimalKind::Blaze, "Blaze");
    o->transform().setLocalPosition(kHorseStall);
    o->transform().setLocalRotation(ct::eulerDeg(0.f, 180.f, 0.f));
    // Blaze gets no NavAgent, pick-up or gait here, so he is neither steered over the nav surface
    // nor carried. His buckets are handed to this component later, once the servings exist.
    o->addComponent<HorseNavMesh>();
    giveVoice(*o, "Neigh").hearing = 25;
    out.blaze = o;
  }

  // ---- the care volumes ----
  const ct::Color heartC{1.f, 0.35f, 0.45f, 1}, starC{1.f, 0.85f, 0.25f, 1}, smileC{0.55f, 0.9f, 0.45f, 1};
  // Index 0 to 3 is a dog's cage and 4 is the cat's, whose wider cage puts the bowls further
  // apart. For example, Inky's water (1, true) lies at x 0.7 + 0.75 = 1.45 and z 20.8 - 0.6 =
  // 20.2, matching the x of his drinking marker.
  auto bowlVolume = [&](int i, bool water) {
    const float x = i < 4 ? cageMid(i) + (water ? 0.75f : -0.75f) : kCatCageMid.x + (water ? 0.9f : -0.9f);
    return Vec3{x, 0.4f, kCageBackZ - 0.6f};
  };
  const Vec3 bowlSize{1.0f, 0.8f, 0.9f};
  {
    volume<FoodPlaced>(vols, "FoodPlaced", bowlVolume(0, false), bowlSize);
    volume<WaterServedCage1>(vols, "WaterServedCage1", bowlVolume(0, true), bowlSize);
    volume<FoodDetectionCage2>(vols, "FoodDetectionCage2", bowlVolume(1, false), bowlSize);
    volume<WaterServedCage2>(vols, "WaterServedCage2", bowlVolume(1, true), bowlSize);
    auto& c3f = volume<FoodServedCage3>(vols, "FoodServedCage3", bowlVolume(2, false), bowlSize);
    c3f.Heart = burst(c3f.gameObject(), "Heart", heartC);
    auto& c3w = volume<WaterServedCage3>(vols, "WaterServedCage3", bowlVolume(2, true), bowlSize);
    c3w.Heart = burst(c3w.gameObject(), "Heart", heartC);
    auto& c4f = volume<FoodServedCage4>(vols, "FoodServedCage4", bowlVolume(3, false), bowlSize);
    c4f.Heart = burst(c4f.gameObject(), "Heart", heartC);
    auto& c4w = volume<WaterServedCage4>(vols, "WaterServedCage4", bowlVolume(3, true), bowlSize);
    c4w.Star = burst(c4w.gameObject(), "Star", starC);
    volume<CatFoodDetection>(vols, "CatFoodDetection", bowlVolume(4, false), bowlSize);
    volume<CatWaterDetection>(vols, "CatWaterDetection", bowlVolume(4, true), bowlSize);
    volume<HorseFoodDetection>(vols, "HorseFoodDetection", kHorseStall + Vec3(-0.8f, 0.4f, -1.6f), {1.2f, 0.8f, 1.2f});
    volume<HorseWaterDetection>(vols, "HorseWaterDetection", kHorseStall + Vec3(0.8f, 0.4f, -1.6f),
                                {1.2f, 0.8f, 1.2f});
    // Aiming at a bowl or the stall's trough with its food or water in the hand puts it there.
    for (const char* n : {"FoodPlaced", "FoodDetectionCage2", "FoodServedCage3", "FoodServedCage4", "CatFoodDetection",
                          "HorseFoodDetection"})
      if (auto* v = vols.findChild(n)) v->addComponent<ct::PutDownZone>().acceptTags = {"Food"};
    // These strings look up the volumes made above by name. A volume renamed in one place only is
    // passed over without an error and gets no put-down zone.
    for (const char* n : {"WaterServedCage1", "WaterServedCage2", "WaterServedCage3", "WaterServedCage4",
                          "CatWaterDetection", "HorseWaterDetection"})
      if (auto* v = vols.findChild(n)) v->addComponent<ct::PutDownZone>().acceptTags = {"Water"};
  }
  // What is in each bowl: serving fills it, the animal eating or drinking at its spot empties it.
  {
    static const auto kibble = ct::Material::create("Kibble", {0.55f, 0.36f, 0.18f, 1});
    static const auto drink = ct::Material::create("BowlWater", {0.35f, 0.65f, 0.98f, 1});
    // Adds the visible contents and the component that shows and hides them to an existing volume.
    // The contents start hidden, so a bowl is empty until it is served. An unknown volume name
    // returns before anything is made.
    auto fill = [&](const char* volumeName, bool water, ct::GameObject* eater, ct::GameObject* spot, Vec3 at,
                    float radius, float reach) {
      ct::GameObject* v = vols.findChild(volumeName);
      if (!v) return;
      auto& heap = world::shape(root, std::string(volumeName) + "Contents", ct::Shape::Cylinder, at,
                                {radius, water ? 0.02f : 0.035f, radius}, water ? drink : kibble);
      heap.setActive(false);
      auto& b = v->addComponent<BowlContents>();
      b.accepts = water ? "Water" : "Food";
      b.Contents = &heap;
      b.Eater = eater;
      b.EatingSpot = spot;
      b.reach = reach;
    };
    const char* dogFood[] = {"FoodPlaced", "FoodDetectionCage2", "FoodServedCage3", "FoodServedCage4"};
    const char* dogWater[] = {"WaterServedCage1", "WaterServedCage2", "WaterServedCage3", "WaterServedCage4"};
    for (int i = 0; i < 4; ++i) {
      // Only x and z are taken from the volume's centre. Its y of 0.4 is the middle of the trigger
      // box, while the contents belong low in the bowl at 0.09.
      const Vec3 f = bowlVolume(i, false), w = bowlVolume(i, true);
      fill(dogFood[i], false, bodies[i], dm[i].eat, {f.x, 0.09f, f.z}, 0.3f, 0.9f);
      fill(dogWater[i], true, bodies[i], dm[i].drink, {w.x, 0.09f, w.z}, 0.3f, 0.9f);
    }
    // Luna's markers were locals of the block that built her, so they are fetched back from her
    // agent. This relies on that block having added the agent and set both positions.
    auto* lunaAgent = out.luna->getComponent<BlackCatNavMesh>();
    const Vec3 cf = bowlVolume(4, false), cw = bowlVolume(4, true);
    fill("CatFoodDetection", false, out.luna, lunaAgent->EatingPosition.get(), {cf.x, 0.09f, cf.z}, 0.3f, 0.9f);
    fill("CatWaterDetection", true, out.luna, lunaAgent->DrinkingPosition.get(), {cw.x, 0.09f, cw.z}, 0.3f, 0.9f);
    // Blaze's feed and water tubs in front of his stall.
    const auto& pal = world::Palette::get();
    for (bool water : {false, true}) {
      // The same offsets as Blaze's two detection volumes, so tubs and triggers stay together; a
      // change to one needs the other.
      const Vec3 at = kHorseStall + Vec3(water ? 0.8f : -0.8f, 0.f, -1.6f);
      world::shape(root, water ? "HorseWaterTub" : "HorseFeedTub", ct::Shape::Cylinder, at + Vec3(0, 0.14f, 0),
                   {0.7f, 0.14f, 0.7f}, pal.metal);
      // Blaze has no marker to eat at, hence the null spot. He stands 0.8 to the side of and 1.6
      // behind each tub, about 1.79 away, so he needs the longer reach of 2.4 where the others use
      // 0.9.
      fill(water ? "HorseWaterDetection" : "HorseFoodDetection", water, out.blaze, nullptr, at + Vec3(0, 0.29f, 0),
           0.6f, 2.4f);
    }
  }

  // Cages of the dogs without a probe, and the cat's.
  const Vec3 cageSize{2.8f, 1.2f, 3.1f};
  // The middle in z is (17.5 + 20.8) / 2 = 19.15. The box is a little smaller than the cage,
  // leaving 0.1 free at each wall, so a dog outside against the bars is not taken to be in it.
  auto cageCenter = [&](int i) { return Vec3{cageMid(i), 0.6f, (kCageFrontZ + kCageBackZ) * 0.5f}; };
  volume<InkyCageDetection>(vols, "InkyCageDetection", cageCenter(1), cageSize);
  auto& daisyCage = volume<CageDetectionDaisy>(vols, "CageDetectionDaisy", cageCenter(2), cageSize);
  daisyCage.CagePos = dm[2].rest;
  volume<CageDetectionAkiro>(vols, "CageDetectionAkiro", cageCenter(3), cageSize);
  volume<BlackCatCageDetection>(vols, "BlackCatCageDetection", {kCatCageMid.x, 0.6f, 19.55f}, {3.4f, 1.2f, 2.4f});

  // The player in front of a cage.
  auto front = [&](int i) { return Vec3{cageMid(i), 0.9f, kCageFrontZ - 0.9f}; };
  const Vec3 frontSize{2.6f, 1.8f, 1.6f};
  volume<playernearcage>(vols, "playernearcage", front(0), frontSize);
  volume<PlayerNearCage2>(vols, "PlayerNearCage2", front(1), frontSize);
  volume<PlayerNearCage3>(vols, "PlayerNearCage3", front(2), frontSize);

  // The bath: four tub volumes on the one tub, each with its countdown.
  const TubEffects fx = tubEffects(root);
  auto& putBack = marker(root, "TubPutBack", kTub + Vec3(0, 0.05f, 0));
  auto& timers = root.createChild("BathTimers");
  // The order follows the dog index, and the tub volumes below pick their timer by it.
  out.bathTimers = {&bathTimer<TubTimerFalse>(timers, "TobbyBathTimer"),
                    &bathTimer<Lvl6TubTimerOff>(timers, "InkyBathTimer"),
                    &bathTimer<L8TubTimerOff>(timers, "DaisyBathTimer"),
                    &bathTimer<L10TubTimerOff>(timers, "AkiroBathTimer")};
  const Vec3 tubVol{2.6f, 1.2f, 1.5f}, tubAt = kTub + Vec3(0, 0.3f, 0);
  auto& tubTrigger = world::trigger(vols, "TubVolumes", tubAt, tubVol);
  auto& t1 = onTrigger<TubDetection>(tubTrigger);
  // The heart effect is made once, here. t1 must be wired before the other three, because they
  // take their Heart from it.
  tubRefs(t1, fx, hud, *out.bathTimers[0], &putBack, burst(tubTrigger, "Heart", heartC));
  auto& t2 = onTrigger<CeasarInTubDetection>(tubTrigger);
  auto& t3 = onTrigger<DaisyInTubDetection>(tubTrigger);
  auto& t4 = onTrigger<AkiroInBathTub>(tubTrigger);
  tubRefs(t2, fx, hud, *out.bathTimers[1], &putBack, t1.Heart);
  t2.ShowerSound = fx.showerSound;  // only Inky's bath has the shower running
  tubRefs(t3, fx, hud, *out.bathTimers[2], &putBack, t1.Heart);
  tubRefs(t4, fx, hud, *out.bathTimers[3], &putBack, t1.Heart);
  volume<NearTubNavMeshOff>(vols, "NearTubNavMeshOff", kTub + Vec3(0, 0.9f, -1.2f), {4.f, 1.8f, 2.6f});

  // The walking track: every animal's start and end volumes at the two ends.
  const Vec3 trackVol{3.2f, 1.6f, 1.6f};
  // Raised by half the volume's height of 1.6, so the box stands on the track point instead of
  // being half sunk in it.
  const Vec3 startAt = g.trackStart + Vec3(0, 0.8f, 0), endAt = g.trackEnd + Vec3(0, 0.8f, 0);
  auto& start = world::trigger(vols, "TrackStartVolumes", startAt, trackVol);
  onTrigger<WalkStartingPoint>(start);
  onTrigger<Track2Detection>(start);
  onTrigger<Track3Detection>(start);
  onTrigger<TrackDetectionL9>(start);
  onTrigger<BlackCatTrackPutBack>(start);
  auto& end = world::trigger(vols, "TrackEndVolumes", endAt, trackVol);
  // One effect of each kind serves several animals' volumes, since they all sit on the same
  // trigger; a volume must not change its look for one animal alone.
  const auto endSmile = burst(end, "Smile", smileC), endStar = burst(end, "Star", starC);
  onTrigger<TrackEnds>(end).Smile = endSmile;
  onTrigger<L5TrackEnds>(end).Star = endStar;
  onTrigger<Track3Ends>(end).Star = endStar;
  onTrigger<Dog4TrackEnds>(end).Smile = endSmile;
  onTrigger<BlackCatTrackEndDetection>(end);

  // The play area.
  const Vec3 playAt{28.f, 0.6f, -2.f}, playVol{11.6f, 1.2f, 11.6f};
  auto& play = world::trigger(vols, "PlayAreaVolumes", playAt, playVol);
  const auto playStar = burst(play, "Star", starC), playSmile = burst(play, "Smile", smileC),
             playHeart = burst(play, "Heart", heartC);
  onTrigger<TobbyPlaygroundDetectionL4>(play).Star = playStar;
  onTrigger<PlaygroundDetectionDog2>(play).Smile = playSmile;
  onTrigger<Dog3PlaygroundDetection>(play).Smile = playSmile;
  onTrigger<Dog4PlaygroundDetection>(play).Heart = playHeart;

  // ---- food and water to carry: at the food rack for the dogs and the cat, the porch for Blaze ----
  auto& servings = root.createChild("Servings");
  out.servings = &servings;
  for (int i = 0; i < 3; ++i) {
    // Three in a row at x offsets -0.6, -0.2 and 0.2, with food at z +0.4 and water at -0.2, so
    // the two rows do not overlap.
    serving(servings, "DogFood" + std::to_string(i + 1), "Food", g.foodRack + Vec3(-0.6f + 0.4f * i, 0.f, 0.4f));
    serving(servings, "WaterBottle" + std::to_string(i + 1), "Water",
            g.foodRack + Vec3(-0.6f + 0.4f * i, 0.f, -0.2f));
  }
  // One name over each row: a label per bag would print over its neighbours.
  for (bool water : {false, true}) {
    auto& row = servings.createChild(water ? "WaterRowLabel" : "FoodRowLabel");
    // An x offset of -0.2 is that of the middle item, which centres the name over its row.
    row.transform().setLocalPosition(g.foodRack + Vec3(-0.2f, 0.f, water ? -0.2f : 0.4f));
    auto& l = world::label(row, water ? "Water" : "Food", 0.55f);
    l.size = 0.16f;
    l.visibleDistance = 8.f;
  }
  // Blaze's buckets: he empties them, and they are cleared away after his meal.
  auto& horseFood = serving(servings, "HorseFood", "Food", g.horseFoodRack + Vec3(-0.4f, 0.f, 0.f));
  auto& horseWater = serving(servings, "HorseWater", "Water", g.horseFoodRack + Vec3(0.4f, 0.f, 0.f));
  // Done here because Blaze was built before there were any buckets to give him.
  if (auto* h = out.blaze->getComponent<HorseNavMesh>()) {
    h->FoodBucket = {&horseFood};
    h->WaterBucket = {&horseWater};
  }

  // A dog walked on the track goes on a lead at the player's side.
  auto onTrack = [](const ct::GameObject& d) {
    // Inky, Daisy and Akiro keep the state on their own agents, while Tobby's is on his probe. A
    // dog with none of these agents, or Tobby while there is no CageDetection instance, counts as
    // not on the track.
    if (auto* a = d.getComponent<DogNavMesh2>()) return a->OnWalkingTrack;
    if (auto* a = d.getComponent<DogNavMesh3>()) return a->OnWalkingTrack;
    if (auto* a = d.getComponent<DogNavMesh4>()) return a->OnWalkingTrack;
    if (d.getComponent<DogNavMesh>())
      if (auto* c = CageDetection::instance.get()) return c->OnWalkingTrack;
    return false;
  };
  static const auto rope = ct::Material::create("Lead", {0.75f, 0.18f, 0.16f, 1});
  auto& leads = root.createChild("Leads");
  for (int i = 0; i < 4; ++i) {
    auto& l = leads.createChild(std::string(animalName(dogs[i])) + "Lead");
    auto& r = world::box(l, "Rope", {0, 0, 0}, {0.025f, 0.025f, 1.f}, rope, world::None);
    r.setActive(false);
    auto& lead = l.addComponent<DogLead>();
    lead.Dog = bodies[i];
    lead.Player = &player;
    lead.Rope = &r;
    // onTrack captures nothing, so the lead can keep calling it after this function's locals are
    // gone. The lambdas above that capture by reference must not be stored this way.
    lead.onTrack = onTrack;
  }

  // The ball flies and the dog fetches it while a dog plays in the play area.
  if (ball && ball->getComponent<ct::PickUpObject>()) {
    auto& game = play.addComponent<BallGame>();
    game.Ball = ball;
    for (auto* b : bodies) game.Dogs.emplace_back(b);
    // Both corners take the ball's present height, so the area is a flat rectangle at that level.
    // It runs from x 24 to 32 and z -6 to 2, which keeps it 1.8 inside the edges of the play area
    // volume.
    const float y = ball->transform().position().y;
    game.areaMin = {playAt.x - 4.f, y, playAt.z - 4.f};
    game.areaMax = {playAt.x + 4.f, y, playAt.z + 4.f};
    // Finds the playing state in the same places as onTrack finds its own: the agent for three
    // dogs and the probe's instance for Tobby. A new dog agent type has to be added to both.
    game.playing = [](const ct::GameObject& d) {
      if (auto* a = d.getComponent<DogNavMesh2>()) return a->InPlayground;
      if (auto* a = d.getComponent<DogNavMesh3>()) return a->InPlayground;
      if (auto* a = d.getComponent<DogNavMesh4>()) return a->InPlayground;
      if (d.getComponent<DogNavMesh>())
        if (auto* c = CageDetection::instance.get()) return c->InPlayground;
      return false;
    };
  }

  // Water and suds in the tub while a bath runs.
  {
    static const auto bathWater = ct::Material::create("TubWater", {0.45f, 0.75f, 0.98f, 0.85f});
    static const auto suds = ct::Material::create("Suds", {0.97f, 0.98f, 1.f, 1});
    auto& tubFx = root.createChild("TubBath");
    auto& w = world::box(tubFx, "BathWater", kTub + Vec3(0, 0.01f, 0), {2.2f, 0.02f, 1.1f}, bathWater, world::None);
    auto& f = world::shape(tubFx, "BathSuds", ct::Shape::Sphere, kTub + Vec3(0, 0.06f, 0), {1.8f, 0.22f, 0.9f}, suds);
    w.setActive(false);
    f.setActive(false);
    auto& bw = tubFx.addComponent<BathWater>();
    bw.Water = &w;
    bw.Suds = &f;
    // True as soon as one of the four tub volumes reports a bath, since they share the one tub.
    // The casts bring them to their common base for a single loop; a missing instance stays null
    // through the cast and is skipped.
    bw.bathing = [] {
      for (TubVolume* t : {static_cast<TubVolume*>(TubDetection::instance.get()),
                           static_cast<TubVolume*>(CeasarInTubDetection::instance.get()),
                           static_cast<TubVolume*>(DaisyInTubDetection::instance.get()),
                           static_cast<TubVolume*>(AkiroInBathTub::instance.get())})
        if (t && t->bathing()) return true;
      return false;
    };
  }

  // The pick-up addition lives with the animals.
  root.addComponent<AnimalPickUp>();
  return out;
}

}  // namespace game::gameplay
