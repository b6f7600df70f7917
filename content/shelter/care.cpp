/*
 * Supplies what the care levels share: positions, the wiring of a CareDirector to the animals and
 * the computer, and guides for the player. Trails, put-back marks and rack triggers are built
 * under a given parent and handed back inactive, so the caller has to switch each one on when it
 * is wanted.
 */
#include "content/shelter/care.h"

#include "content/kit/world_kit.h"
#include "shelter/care_levels.h"

#include <vector>

namespace game::levels::care {

namespace {

// Tests the floor plan only and ignores height; a point exactly on the edge, such as z = 0, counts
// as outside.
bool inOffice(ct::Vec3 p) { return p.x > -6.f && p.x < 6.f && p.z > 0.f && p.z < 10.f; }

}  // namespace

Spots spots(const LevelSite& site) {
  const gameplay::Grounds& g = site.grounds;
  const float y = 0.02f;
  Spots s;
  s.pc = g.computer;
  s.rack = g.foodRack;
  s.porchRack = g.horseFoodRack;
  s.inkyCage = {0.7f, y, 16.6f};  // in front of Inky's cage, the second dog cage
  s.catCage = {10.8f, y, 17.4f};
  s.stables = g.stables;
  s.trackStart = g.trackStart;
  s.trackEnd = g.trackEnd;
  s.playArea = g.playArea;
  s.bathroom = g.bathRoom;
  return s;
}

ct::GameObject& setUp(const LevelSite& site, CareDirector& d, const char* canvasName, bool withDog) {
  auto& canvas = tourPopups(site, d, canvasName);
  // Without shared animals the director's Cat, Horse and Dog stay as they were, yet the shelter
  // references below are still set.
  if (const gameplay::ShelterAnimals* a = site.animals) {
    d.Cat = a->luna;
    d.Horse = a->blaze;
    if (withDog) d.Dog = a->inky;
  }
  d.InShelterCat = site.computer.inShelterCat;
  d.InShelterHorse = site.computer.inShelterHorse;
  if (withDog) d.InShelterDog = site.computer.inShelterDog;
  return canvas;
}

ct::GameObject& trail(const LevelSite& site, ct::GameObject& parent, const char* name, ct::Vec3 from, ct::Vec3 to) {
  const gameplay::Grounds& g = site.grounds;
  const float y = 0.03f;
  // Out of the office by its door and round its east side, where the way to the yard is open.
  const std::vector<ct::Vec3> door = {g.officeDoor + ct::Vec3(0, 0, 0.8f), {0, y, -1.2f}};
  std::vector<ct::Vec3> path{from};
  const bool a = inOffice(from), b = inOffice(to);
  // The door points run from inside to outside, so entering takes them in reverse. From (0, 0, 5)
  // to the yard the path has four points; with both ends on the same side it is one straight line.
  if (a && !b) path.insert(path.end(), door.begin(), door.end());
  if (!a && b) path.insert(path.end(), door.rbegin(), door.rend());
  path.push_back(to);
  auto& t = world::footprints(parent, name, path);
  t.setActive(false);
  return t;
}

ct::GameObject& putBack(ct::GameObject& parent, const char* name, ct::Vec3 at) {
  // Created on the first call and shared by later marks.
  static const auto glow = ct::Material::create("PutBackGlow", {0.45f, 0.95f, 0.55f, 0.8f});
  auto& o = world::shape(parent, name, ct::Shape::Cylinder, at + ct::Vec3(0, 0.03f, 0), {0.7f, 0.01f, 0.7f}, glow);
  o.setActive(false);
  return o;
}

ct::GameObject& foodRackTrigger(const LevelSite& site, ct::GameObject& parent, const char* name) {
  auto& t = world::trigger(parent, name, site.grounds.foodRack + ct::Vec3(0, 1, 0), {2.4f, 2.0f, 1.8f});
  t.addComponent<FoodRackTrigger>();
  t.setActive(false);
  return t;
}

ct::GameObject& horseRackTrigger(const LevelSite& site, ct::GameObject& parent, const char* name) {
  auto& t = world::trigger(parent, name, site.grounds.horseFoodRack + ct::Vec3(0, 1, 0), {2.4f, 2.0f, 2.0f});
  t.addComponent<HorseFoodRackTrigger>();
  t.setActive(false);
  return t;
}

namespace {
ct::GameObject* findUnder(ct::GameObject& o, std::string_view name) {
  if (o.name() == name) return &o;
  for (auto& c : o.children())
    if (auto* f = findUnder(*c, name)) return f;
  return nullptr;
}
}  // namespace

// Searches depth first, root by root, so the first match wins among duplicate names. Active state
// is not checked, and an unknown name gives null.
ct::GameObject* screenObject(const LevelSite& site, const char* name) {
  for (auto& r : site.scene.roots())
    if (auto* f = findUnder(*r, name)) return f;
  return nullptr;
}

}  // namespace game::levels::care
