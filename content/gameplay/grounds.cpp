// The shelter grounds and the store placeholder. x runs east, z north; every building has its
// door on the south side, towards the yard in front of the office.
#include "content/gameplay/parts.h"
#include "content/kit/props.h"
#include "content/kit/world_kit.h"
#include "platform/physics/physics.h"
#include "platform/fx/fx.h"

#include <string>

namespace game::gameplay {

namespace {

using world::Blocking;
using world::Door;
using world::Palette;
using world::Side;
using world::Solid;

// A simple table: a top on four legs, solid as one block for the player and the navmesh.
ct::GameObject& table(ct::GameObject& parent, std::string name, ct::Vec3 at, ct::Vec3 size,
                      const ct::MaterialPtr& mat) {
  auto& t = parent.createChild(std::move(name));
  t.transform().setLocalPosition(at);
  world::box(t, "Top", {0, size.y - 0.04f, 0}, {size.x, 0.08f, size.z}, mat, world::None);
  const float lx = size.x * 0.5f - 0.06f, lz = size.z * 0.5f - 0.06f;
  int i = 0;
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f})
      world::box(t, "Leg" + std::to_string(i++), {sx * lx, (size.y - 0.08f) * 0.5f, sz * lz},
                 {0.08f, size.y - 0.08f, 0.08f}, mat, world::None);
  world::blocker(t, "Body", {0, size.y * 0.5f, 0}, size);
  return t;
}

// Shelves with a few boxes of food and bottles of water on them; `stocked` false leaves them empty
// for the orders the computer puts out (nothing on them that cannot be taken).
ct::GameObject& rack(ct::GameObject& parent, std::string name, ct::Vec3 at, float width, bool water, bool stocked = true) {
  const auto& p = Palette::get();
  auto& r = world::blocker(parent, std::move(name), at + ct::Vec3(0, 0.9f, 0), {width, 1.8f, 0.5f});
  for (int s = 0; s < 3; ++s) {
    const float y = -0.75f + 0.7f * static_cast<float>(s);
    world::box(r, "Shelf" + std::to_string(s), {0, y, 0}, {width, 0.05f, 0.5f}, p.darkWood, world::None);
    for (int k = 0; k < 3 && stocked; ++k) {
      const float x = (static_cast<float>(k) - 1.f) * width * 0.3f;
      if (water && s == 1)
        world::shape(r, "Bottle" + std::to_string(s * 3 + k), ct::Shape::Cylinder, {x, y + 0.2f, 0},
                     {0.14f, 0.17f, 0.14f}, p.water);
      else
        world::box(r, "Sack" + std::to_string(s * 3 + k), {x, y + 0.16f, 0}, {0.3f, 0.28f, 0.3f}, p.straw,
                   world::None);
    }
  }
  for (float sx : {-1.f, 1.f})
    world::box(r, sx < 0 ? "SideL" : "SideR", {sx * width * 0.5f, 0, 0}, {0.05f, 1.8f, 0.5f}, p.darkWood,
               world::None);
  return r;
}

ct::GameObject& tree(ct::GameObject& parent, int i, ct::Vec3 at) {
  const auto& p = Palette::get();
  auto& t = parent.createChild("Tree" + std::to_string(i));
  t.transform().setLocalPosition(at);
  world::shape(t, "Trunk", ct::Shape::Cylinder, {0, 1.1f, 0}, {0.35f, 1.1f, 0.35f}, p.darkWood, Blocking);
  static const auto leaves = ct::Material::create("Leaves", {0.30f, 0.58f, 0.28f, 1});
  world::shape(t, "Crown", ct::Shape::Sphere, {0, 3.0f, 0}, {2.4f, 2.2f, 2.4f}, leaves);
  return t;
}

// A cage of fence panels with a gate gap on its south side and a bowl inside.
ct::GameObject& cage(ct::GameObject& parent, std::string name, std::string text, ct::Vec2 mn, ct::Vec2 mx) {
  const auto& p = Palette::get();
  const float w = mx.x - mn.x;
  auto& c = parent.createChild(std::move(name));
  world::fence(c, "Bars", mn, mx, {{Side::South, w * 0.5f - 0.5f, w * 0.5f + 0.5f}}, 0.9f);  // low enough to see the animals over
  const ct::Vec2 mid = (mn + mx) * 0.5f;
  world::shape(c, "Bowl", ct::Shape::Cylinder, {mid.x - w * 0.25f, 0.05f, mx.y - 0.6f}, {0.4f, 0.05f, 0.4f}, p.metal);
  // Empty until water is poured in (the care volumes show what is in a bowl).
  world::shape(c, "WaterBowl", ct::Shape::Cylinder, {mid.x + w * 0.25f, 0.05f, mx.y - 0.6f}, {0.4f, 0.05f, 0.4f},
               p.metal);
  world::box(c, "Bed", {mid.x, 0.08f, mid.y}, {1.0f, 0.12f, 0.7f}, p.cushion, world::None);
  world::label(world::box(c, "Sign", {mid.x, 1.5f, mn.y}, {0.9f, 0.3f, 0.04f}, p.sign, world::None), std::move(text),
               0.5f);
  return c;
}

}  // namespace

Grounds buildShelterGrounds(ct::GameObject& env) {
  const auto& p = Palette::get();
  Grounds g;
  auto& root = env.createChild("ShelterGrounds");
  g.root = &root;

  // Ground and the boundary fence of the whole property.
  world::box(root, "Ground", {0, -0.25f, 6}, {92, 0.5f, 72}, p.grass, Solid | world::Walkable);
  world::fence(root, "BoundaryFence", {-44, -28}, {44, 40}, {}, 1.2f);

  // ---- office: the computer desk and the food rack; the porch in front of its door ----
  auto& office = world::room(root, "Office", {-6, 0}, {6, 10}, {{Side::South, 5, 7}}, p.wood, p.plaster);
  table(office, "ComputerDesk", {-4, 0, 9.1f}, {2.0f, 0.78f, 0.9f}, p.darkWood);
  world::box(office, "Monitor", {-4, 1.08f, 9.3f}, {0.8f, 0.5f, 0.06f}, p.screen, world::None);
  world::label(world::box(office, "Keyboard", {-4, 0.8f, 8.9f}, {0.5f, 0.03f, 0.18f}, p.metal, world::None),
               "Computer", 1.2f);
  world::box(office, "Chair", {-4, 0.25f, 8.1f}, {0.5f, 0.5f, 0.5f}, p.cushion, Blocking);
  // Labels sit just over the racks' fronts: seen from the side, a name over the rack itself would
  // reach into the wall behind it.
  auto frontLabel = [](ct::GameObject& r, const char* text, float towardZ) {
    auto& sign = r.createChild("Sign");
    sign.transform().setLocalPosition({0.f, 0.f, towardZ});
    world::label(sign, text, 1.15f);
    // The rack's solid part is its back half, so the player's reach meets what stands on the
    // front of its shelves from any side.
    if (auto* c = r.getComponent<ct::BoxCollider>()) {
      c->size.z *= 0.4f;
      c->center.z = towardZ < 0 ? 0.15f : -0.15f;
    }
  };
  frontLabel(rack(office, "FoodRack", {4.5f, 0.02f, 9.4f}, 2.2f, true, false), "Food Rack", -0.9f);
  world::box(office, "Rug", {0, 0.03f, 4.5f}, {3.0f, 0.02f, 2.0f}, p.cushion, world::None);
  g.computer = {-4, 0.02f, 7.3f};
  g.foodRack = {4.3f, 0.02f, 8.0f};
  g.officeDoor = {0, 0.02f, 0};
  g.playerStart = {0, 0.05f, 2.0f};
  g.playerStartYaw = 0;

  auto& porch = root.createChild("FrontPorch");
  world::floor(porch, "Deck", {0, 0.06f, -1.75f}, {12, 3.5f}, p.wood, 0.12f);
  for (float x : {-5.9f, 5.9f}) world::box(porch, x < 0 ? "PostW" : "PostE", {x, 1.3f, -3.4f}, {0.16f, 2.6f, 0.16f},
                                           p.darkWood);
  world::box(porch, "Awning", {0, 2.7f, -1.75f}, {12.4f, 0.12f, 3.8f}, p.roof, world::None);
  world::box(porch, "Bench", {-3.5f, 0.3f, -2.9f}, {1.8f, 0.45f, 0.5f}, p.darkWood);
  frontLabel(rack(porch, "HorseFoodRack", {4.5f, 0.06f, -3.0f}, 1.6f, false, false), "Horse Food Rack", 0.9f);
  world::label(porch, "Front Porch", 2.9f);
  porch.transform().setLocalPosition({0, 0, 0});
  g.porch = {0, 0.06f, -1.8f};
  g.horseFoodRack = {4.5f, 0.06f, -1.8f};

  // ---- doctor's room and bathroom on either side of the office ----
  auto& doctor = world::room(root, "DoctorRoom", {-18, 0}, {-9, 9}, {{Side::South, 3.5f, 5.5f}}, p.tiles, p.plaster);
  world::box(doctor, "ExamTable", {-13.5f, 0.45f, 6.5f}, {2.0f, 0.9f, 0.9f}, p.metal);
  world::box(doctor, "MedicineCabinet", {-17.4f, 1.0f, 4.5f}, {0.6f, 2.0f, 1.6f}, p.plaster);
  world::label(doctor.createChild("Sign"), "Doctor's Room", 3.2f);
  doctor.findChild("Sign")->transform().setLocalPosition({-13.5f, 0, 0});
  g.doctorRoom = {-13.5f, 0.02f, 3.0f};

  auto& bath = world::room(root, "BathRoom", {9, 0}, {18, 9}, {{Side::South, 3.5f, 5.5f}}, p.tiles, p.plaster);
  auto& tub = world::box(bath, "Tub", {13.5f, 0.35f, 6.8f}, {2.4f, 0.7f, 1.3f}, p.plaster);
  // Empty between baths: the bath's water and suds come and go with it (BathWater).
  world::label(tub, "Bath Tub", 1.0f);
  world::label(bath.createChild("Sign"), "Bathroom", 3.2f);
  bath.findChild("Sign")->transform().setLocalPosition({13.5f, 0, 0});
  g.bathRoom = {13.5f, 0.02f, 3.0f};

  // ---- shelter room behind the doctor's room ----
  auto& shelterRoom =
      world::room(root, "ShelterRoom", {-18, 14}, {-9, 23}, {{Side::South, 3.5f, 5.5f}}, p.wood, p.plaster);
  for (int i = 0; i < 3; ++i)
    world::box(shelterRoom, "Basket" + std::to_string(i), {-16 + 2.5f * static_cast<float>(i), 0.15f, 21.8f},
               {1.2f, 0.25f, 0.8f}, p.cushion);
  world::label(shelterRoom.createChild("Sign"), "Shelter Room", 3.2f);
  shelterRoom.findChild("Sign")->transform().setLocalPosition({-13.5f, 0, 14});
  g.shelterRoom = {-13.5f, 0.02f, 17.0f};

  // ---- the shelters: four dog cages and the cat's cage under one roof, open to the south ----
  auto& shelters = root.createChild("Shelters");
  world::floor(shelters, "Floor", {4.5f, 0.02f, 18.5f}, {18, 5}, p.tiles, 0.12f);
  world::wall(shelters, "BackWall", {-4.5f, 0, 21}, {13.5f, 0, 21}, p.plaster);
  world::box(shelters, "Roof", {4.5f, 2.9f, 18.5f}, {18.6f, 0.16f, 5.6f}, p.roof, world::None);
  const char* dogs[] = {"Dog Cage 1", "Dog Cage 2", "Dog Cage 3", "Dog Cage 4"};
  for (int i = 0; i < 4; ++i) {
    const float x0 = -4.f + 3.2f * static_cast<float>(i);
    cage(shelters, "DogCage" + std::to_string(i + 1), dogs[i], {x0, 17.5f}, {x0 + 3.0f, 20.8f});
  }
  cage(shelters, "CatCage", "Cat Cage", {9.0f, 18.3f}, {12.6f, 20.8f});
  world::label(shelters, "Shelters", 3.4f);
  shelters.transform().setLocalPosition({0, 0, 0});
  g.shelters = {4.5f, 0.02f, 15.5f};

  // ---- walking track along the west edge ----
  auto& track = root.createChild("WalkingTrack");
  world::box(track, "Path", {-28, 0.015f, 7}, {3.0f, 0.03f, 34}, p.gravel, world::None);
  auto& start = world::box(track, "TrackStart", {-28, 0.6f, -9.5f}, {3.2f, 0.08f, 0.08f}, p.sign, world::None);
  world::label(start, "Walking Track Start", 0.8f);
  auto& end = world::box(track, "TrackEnd", {-28, 0.6f, 23.5f}, {3.2f, 0.08f, 0.08f}, p.sign, world::None);
  world::label(end, "Walking Track End", 0.8f);
  for (float z : {-9.5f, 23.5f})
    for (float x : {-29.7f, -26.3f})
      world::box(track, "Post", {x, 0.6f, z}, {0.12f, 1.2f, 0.12f}, p.darkWood);
  g.trackStart = {-28, 0.0f, -8.5f};
  g.trackEnd = {-28, 0.0f, 22.5f};

  // ---- play area with its ball, east of the bathroom ----
  auto& play = root.createChild("PlayArea");
  world::fence(play, "Fence", {22, -8}, {34, 4}, {{Side::West, 5, 7}}, 1.0f);
  world::box(play, "Sand", {28, 0.015f, -2}, {11.6f, 0.03f, 11.6f}, p.straw, world::None);
  auto& ball = world::shape(play, "Ball", ct::Shape::Sphere, {28, 0.25f, -2}, {0.5f, 0.5f, 0.5f}, p.ball);
  world::label(ball, "Ball", 0.6f);
  world::box(play, "Ramp", {31, 0.3f, 1.5f}, {2.0f, 0.6f, 1.2f}, p.wood);
  world::box(play, "Tunnel", {25, 0.4f, 1.8f}, {2.4f, 0.8f, 0.8f}, p.cushion);
  world::label(play.createChild("Sign"), "Play Area", 2.0f);
  play.findChild("Sign")->transform().setLocalPosition({22, 0, -2});
  g.playArea = {23.5f, 0.0f, -2.0f};

  // ---- stables in the north-east ----
  auto& stables = world::room(root, "Stables", {22, 12}, {34, 22}, {{Side::South, 3, 9}}, p.straw, p.wood, 3.2f);
  for (int i = 0; i < 2; ++i)
    world::box(stables, "StallWall" + std::to_string(i), {26 + 4.f * static_cast<float>(i), 0.7f, 19.5f},
               {0.15f, 1.4f, 5.0f}, p.darkWood);
  world::box(stables, "HayBale", {23.2f, 0.4f, 20.8f}, {1.6f, 0.8f, 1.0f}, p.straw);
  world::box(stables, "Trough", {32.5f, 0.3f, 20.9f}, {2.0f, 0.6f, 0.6f}, p.water);
  world::label(stables.createChild("Sign"), "Stables", 3.5f);
  stables.findChild("Sign")->transform().setLocalPosition({28, 0, 12});
  g.stables = {28, 0.02f, 14.5f};

  // ---- trees around the yard ----
  auto& trees = root.createChild("Trees");
  const ct::Vec3 spots[] = {{-36, 0, -18}, {-20, 0, -20}, {-8, 0, -14}, {10, 0, -18}, {38, 0, -20},
                            {40, 0, 8},    {38, 0, 30},   {14, 0, 32},  {-4, 0, 33},  {-36, 0, 32}};
  int i = 0;
  for (auto& s : spots) tree(trees, i++, s);

  props::dressShelterGrounds(root, g);
  return g;
}

}  // namespace game::gameplay
