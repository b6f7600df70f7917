/*
 * Builds scene geometry from a few primitives: helpers create a child object, place it relative to
 * its parent, and attach drawing, collision or navigation components as flags ask. Rooms and
 * fences share one path, in which doors are filtered by side, cut out of each wall's length, and
 * the remaining stretches become boxes. Positions are local to the parent passed in, so moving
 * that parent carries the pieces along. Materials come from the caller or from one shared palette
 * built on first use.
 */
#include "content/kit/world_kit.h"

#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "shelter/footstep_trail.h"

#include <algorithm>
#include <cmath>

namespace game::world {

namespace {

// Both colours live in the generated texture, so the material's own colour stays white. The
// texture takes the material's name plus "Tex", as in "GrassTex".
ct::MaterialPtr textured(const char* name, ct::TextureKind kind, ct::Color a, ct::Color b, float cells,
                         ct::Vec2 tiling = {1, 1}) {
  auto m = ct::Material::create(name, {1, 1, 1, 1});
  m->mainTexture = ct::Texture::make(std::string(name) + "Tex", kind, a, b, cells);
  m->mainTextureScale = tiling;
  return m;
}

ct::MaterialPtr plain(const char* name, ct::Color c) { return ct::Material::create(name, c); }

// Size is carried by the transform's scale, so anything later parented to the result inherits that
// scale. No collider or navigation component is added here; callers add what they need.
ct::GameObject& make(ct::GameObject& parent, std::string name, ct::Shape s, ct::Vec3 center, ct::Vec3 scale,
                     const ct::MaterialPtr& mat) {
  auto& o = parent.createChild(std::move(name));
  o.transform().setLocalPosition(center);
  o.transform().setLocalScale(scale);
  auto& r = o.addComponent<ct::MeshRenderer>();
  r.shape = s;
  r.material = mat;
  return o;
}

// Each bit is tested on its own, so Blocking (1 | 2 = 3) adds a collider and a nav obstacle but no
// walkable surface. The components keep their default size, which suits a unit box; shape() sets
// sizes itself because other shapes differ.
void addFlags(ct::GameObject& o, unsigned flags) {
  if (flags & Solid) o.addComponent<ct::BoxCollider>();
  if (flags & Obstacle) o.addComponent<ct::NavObstacle>();
  if (flags & Walkable) o.addComponent<ct::NavSurface>();
}

}  // namespace

// The static is built on the first call and then shared for the rest of the run. Callers get the
// same material instances, so changing one changes everything drawn with it.
const Palette& Palette::get() {
  static const Palette p = [] {
    Palette q;
    q.grass = textured("Grass", ct::TextureKind::Grass, {0.42f, 0.68f, 0.32f, 1}, {0.33f, 0.56f, 0.25f, 1}, 8, {24, 24});
    q.wood = textured("Wood", ct::TextureKind::Wood, {0.78f, 0.58f, 0.38f, 1}, {0.62f, 0.43f, 0.26f, 1}, 6, {2, 2});
    q.darkWood = textured("DarkWood", ct::TextureKind::Wood, {0.52f, 0.35f, 0.22f, 1}, {0.40f, 0.26f, 0.16f, 1}, 6);
    q.tiles = textured("Tiles", ct::TextureKind::Tiles, {0.93f, 0.91f, 0.86f, 1}, {0.72f, 0.70f, 0.66f, 1}, 8, {3, 3});
    q.plaster = plain("Plaster", {0.84f, 0.78f, 0.68f, 1});
    q.roof = plain("Roof", {0.72f, 0.33f, 0.25f, 1});
    q.fence = textured("Fence", ct::TextureKind::Wood, {0.90f, 0.86f, 0.78f, 1}, {0.78f, 0.74f, 0.66f, 1}, 4);
    // Tiled 2 by 12, so the pattern repeats six times as often along one axis, which suits a long
    // strip better than a square.
    q.gravel = textured("Gravel", ct::TextureKind::Noise, {0.80f, 0.74f, 0.62f, 1}, {0.66f, 0.60f, 0.50f, 1}, 8, {2, 12});
    q.metal = plain("Metal", {0.62f, 0.66f, 0.70f, 1});
    q.water = plain("Water", {0.45f, 0.72f, 0.92f, 1});
    q.straw = textured("Straw", ct::TextureKind::Stripes, {0.93f, 0.82f, 0.45f, 1}, {0.85f, 0.72f, 0.36f, 1}, 10);
    q.footprint = plain("Footprint", {0.45f, 0.30f, 0.18f, 1});
    q.cushion = plain("Cushion", {0.36f, 0.60f, 0.78f, 1});
    // Unlit, so its colour does not depend on the lamps around it.
    q.screen = ct::Material::create("Screen", {0.30f, 0.75f, 0.95f, 1}, ct::ShaderKind::Unlit);
    q.ball = plain("Ball", {0.95f, 0.35f, 0.30f, 1});
    q.sign = plain("Sign", {0.98f, 0.80f, 0.30f, 1});
    q.storeFloor = textured("StoreFloor", ct::TextureKind::Checker, {0.80f, 0.80f, 0.82f, 1}, {0.62f, 0.66f, 0.72f, 1},
                            8, {4, 4});
    q.storeWall = plain("StoreWall", {0.72f, 0.78f, 0.82f, 1});
    return q;
  }();
  return p;
}

ct::GameObject& box(ct::GameObject& parent, std::string name, ct::Vec3 center, ct::Vec3 size,
                    const ct::MaterialPtr& mat, unsigned flags) {
  auto& o = make(parent, std::move(name), ct::Shape::Box, center, size, mat);
  addFlags(o, flags);
  return o;
}

// The scale multiplies the unit shape and is not always the final size: a cylinder with y scale
// 0.5 ends up 2 * 0.5 = 1 tall. Collider and nav sizes are given in unscaled units because the
// transform scales them too.
ct::GameObject& shape(ct::GameObject& parent, std::string name, ct::Shape s, ct::Vec3 center, ct::Vec3 scale,
                      const ct::MaterialPtr& mat, unsigned flags) {
  auto& o = make(parent, std::move(name), s, center, scale, mat);
  // Unit shapes are 1 wide; cylinders and capsules are 2 tall.
  const ct::Vec3 unit = ct::shapeSize(s);
  if (flags & Solid) o.addComponent<ct::BoxCollider>(unit);
  if (flags & Obstacle) o.addComponent<ct::NavObstacle>().size = unit;
  if (flags & Walkable) o.addComponent<ct::NavSurface>().size = unit;
  return o;
}

// The collider and the nav obstacle must keep the same size, or paths would be planned through
// places where the player is stopped.
ct::GameObject& blocker(ct::GameObject& parent, std::string name, ct::Vec3 center, ct::Vec3 size) {
  auto& o = parent.createChild(std::move(name));
  o.transform().setLocalPosition(center);
  o.addComponent<ct::BoxCollider>(size);
  o.addComponent<ct::NavObstacle>().size = size;
  return o;
}

// The box is centred, so it is lowered by half its thickness to bring its top to the requested
// height. A top at 0.02 with thickness 0.12 puts the centre at -0.04 and the underside at -0.10.
// sizeXZ.y is the extent along z.
ct::GameObject& floor(ct::GameObject& parent, std::string name, ct::Vec3 top, ct::Vec2 sizeXZ,
                      const ct::MaterialPtr& mat, float thickness) {
  return box(parent, std::move(name), top - ct::Vec3(0, thickness * 0.5f, 0), {sizeXZ.x, thickness, sizeXZ.y}, mat,
             Solid | Walkable);
}

// Works in distances along the line from a to b: finds the stretches not covered by openings,
// makes a solid box for each, then adds beams above the openings. Pieces are sized along x or z
// and never rotated, so a wall should run along one of those axes. They stand at the height of a;
// the height of b has no effect.
ct::GameObject& wall(ct::GameObject& parent, std::string name, ct::Vec3 a, ct::Vec3 b, const ct::MaterialPtr& mat,
                     const Openings& gaps, float height, float thickness) {
  auto& w = parent.createChild(std::move(name));
  ct::Vec3 d = b - a;
  d.y = 0;
  const float len = glm::length(d);
  // Coinciding ends leave no direction to divide out, so the caller gets an empty parent object
  // instead of a wall.
  if (len <= 0) return w;
  const ct::Vec3 dir = d / len;
  // Each wall piece is laid along its own axis: x for walls running east-west, z otherwise.
  const bool alongX = std::abs(dir.x) >= std::abs(dir.z);

  // Sorting lets one sweep find the solid stretches, with `at` marking how far the wall is already
  // dealt with. For length 10 and openings [6,8] and [2,3], the solid parts are [0,2], [3,6] and
  // [8,10].
  auto sorted = gaps;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::pair<float, float>> solid;
  float at = 0;
  for (auto [g0, g1] : sorted) {
    // Clamping cuts an opening that runs past the wall's end down to the part inside it, so no
    // solid piece reaches outside the wall.
    g0 = std::clamp(g0, 0.f, len);
    g1 = std::clamp(g1, 0.f, len);
    if (g0 > at) solid.emplace_back(at, g0);
    // Taking the maximum handles nested openings: after [2,6], an opening [3,4] must not pull `at`
    // back to 4, or the stretch from 4 to 6 would be filled in.
    at = std::max(at, g1);
  }
  if (at < len) solid.emplace_back(at, len);

  // The counter runs on into the lintels, so names stay unique within the wall: two pieces and one
  // door give Wall0, Wall1 and Lintel2.
  int i = 0;
  for (auto [s0, s1] : solid) {
    const float l = s1 - s0;
    const ct::Vec3 c = a + dir * (s0 + l * 0.5f) + ct::Vec3(0, height * 0.5f, 0);
    const ct::Vec3 size = alongX ? ct::Vec3(l, height, thickness) : ct::Vec3(thickness, height, l);
    box(w, "Wall" + std::to_string(i++), c, size, mat, Blocking);
  }
  // A lintel over each door keeps the building reading as one piece.
  for (auto [g0, g1] : sorted) {
    const float l = g1 - g0;
    // Openings are 2.3 high. The default wall of 2.8 leaves a 0.5 beam centred at 2.55, while a
    // wall of 2.3 or less, such as a default fence, gets none. The beams carry no flags, so they
    // neither block the player nor carve the navmesh under the doorway.
    if (l <= 0 || height <= 2.3f) continue;
    const float lintel = height - 2.3f;
    const ct::Vec3 c = a + dir * (g0 + l * 0.5f) + ct::Vec3(0, 2.3f + lintel * 0.5f, 0);
    const ct::Vec3 size = alongX ? ct::Vec3(l, lintel, thickness) : ct::Vec3(thickness, lintel, l);
    box(w, "Lintel" + std::to_string(i++), c, size, mat, None);
  }
  return w;
}

namespace {

// Distances are passed on unchanged and in the given order, since wall() does its own sorting. A
// side with no doors yields an empty list and so an unbroken wall.
Openings gapsOn(Side side, const std::vector<Door>& doors) {
  Openings out;
  for (auto& d : doors)
    if (d.side == side) out.emplace_back(d.from, d.to);
  return out;
}

// Each wall starts at its west or south corner because door distances are measured from there;
// swapping its ends would mirror the doors. With mn.x at 10, a south door from 2 to 3 opens
// between x 12 and 13. The y of these corners is world z.
void fourWalls(ct::GameObject& r, ct::Vec2 mn, ct::Vec2 mx, const std::vector<Door>& doors,
               const ct::MaterialPtr& mat, float height, float thickness) {
  wall(r, "SouthWall", {mn.x, 0, mn.y}, {mx.x, 0, mn.y}, mat, gapsOn(Side::South, doors), height, thickness);
  wall(r, "NorthWall", {mn.x, 0, mx.y}, {mx.x, 0, mx.y}, mat, gapsOn(Side::North, doors), height, thickness);
  wall(r, "WestWall", {mn.x, 0, mn.y}, {mn.x, 0, mx.y}, mat, gapsOn(Side::West, doors), height, thickness);
  wall(r, "EastWall", {mx.x, 0, mn.y}, {mx.x, 0, mx.y}, mat, gapsOn(Side::East, doors), height, thickness);
}

}  // namespace

// mn must be the smaller corner on both axes, since the floor, roof and ceiling take their size
// from mx - mn.
ct::GameObject& room(ct::GameObject& parent, std::string name, ct::Vec2 mn, ct::Vec2 mx,
                     const std::vector<Door>& doors, const ct::MaterialPtr& floorMat, const ct::MaterialPtr& wallMat,
                     float height) {
  auto& r = parent.createChild(name);
  const ct::Vec2 size = mx - mn;
  const ct::Vec2 mid = (mn + mx) * 0.5f;
  // The room floor sits a hair above the grass so the two never fight in depth.
  floor(r, "Floor", {mid.x, 0.02f, mid.y}, size, floorMat, 0.12f);
  fourWalls(r, mn, mx, doors, wallMat, height, 0.2f);
  // A flat roof, drawn only: it keeps the rooms from looking like open boxes from outside.
  box(r, "Roof", {mid.x, height + 0.08f, mid.y}, {size.x + 0.6f, 0.16f, size.y + 0.6f}, Palette::get().roof, None);
  // A light ceiling under the roof and a lamp, so the rooms read bright from inside.
  box(r, "Ceiling", {mid.x, height - 0.01f, mid.y}, {size.x, 0.02f, size.y}, Palette::get().plaster, None);
  // The lamp hangs 0.4 below the wall tops, at 2.4 in a room of default height. Its range follows
  // the floor's diagonal: a 6 by 8 room has a diagonal of 10, giving a range of 5.5 where the
  // corners lie 5 away horizontally.
  auto& lamp = r.createChild("Lamp");
  lamp.transform().setLocalPosition({mid.x, height - 0.4f, mid.y});
  auto& l = lamp.addComponent<ct::Light>();
  l.type = ct::LightType::Point;
  l.color = {1.f, 0.93f, 0.8f, 1};
  l.intensity = 0.6f;
  // Reaches the room's own walls and corners, not the rooms beside it (light does not stop at walls).
  l.range = glm::length(size) * 0.55f;
  return r;
}

// Uses the same code as room walls with half the thickness, so a fence taller than 2.3 would also
// get beams over its gates.
ct::GameObject& fence(ct::GameObject& parent, std::string name, ct::Vec2 mn, ct::Vec2 mx,
                      const std::vector<Door>& gates, float height) {
  auto& f = parent.createChild(std::move(name));
  fourWalls(f, mn, mx, gates, Palette::get().fence, height, 0.1f);
  return f;
}

ct::WorldLabel& label(ct::GameObject& obj, std::string text, float heightOffset) {
  auto& l = obj.addComponent<ct::WorldLabel>();
  l.text = std::move(text);
  l.heightOffset = heightOffset;
  l.size = 0.3f;
  l.visibleDistance = 25.f;
  l.color = {1, 0.98f, 0.92f, 1};
  l.background = {0.35f, 0.22f, 0.12f, 0.6f};
  return l;
}

// Nothing is drawn and no nav obstacle is added, so paths can run straight through the volume.
ct::GameObject& trigger(ct::GameObject& parent, std::string name, ct::Vec3 center, ct::Vec3 size) {
  auto& o = parent.createChild(std::move(name));
  o.transform().setLocalPosition(center);
  auto& c = o.addComponent<ct::BoxCollider>(size);
  c.isTrigger = true;
  return o;
}

ct::GameObject& footprints(ct::GameObject& parent, std::string name, const std::vector<ct::Vec3>& path,
                           float stride) {
  auto& trail = parent.createChild(std::move(name));
  const auto& mat = Palette::get().footprint;
  // Counted across the whole path, so left and right keep alternating around corners and each
  // print gets its own name.
  int n = 0;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const ct::Vec3 a = path[i], b = path[i + 1];
    ct::Vec3 d = b - a;
    d.y = 0;
    const float len = glm::length(d);
    // Repeated points, or points differing only in height, give no direction and are skipped.
    if (len <= 0) continue;
    const ct::Vec3 dir = d / len;
    const ct::Vec3 side(dir.z, 0, -dir.x);
    // Zero yaw faces +z and a path along +x gives 90 degrees. The print's long side, 0.28, lies
    // along z, so this turns it to follow the path.
    const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    // The first segment starts half a stride in, later ones at their own first point. With stride
    // 0.6, a first segment of length 2 gets prints at 0.3, 0.9 and 1.5. The stride must be
    // positive, or t would never reach the end.
    for (float t = (i == 0 ? stride * 0.5f : 0.f); t < len; t += stride, ++n) {
      // The 0.03 lift keeps prints visible: on a path at height 0 they span 0.025 to 0.035, just
      // above a room floor's top at 0.02.
      const ct::Vec3 p = a + dir * t + side * ((n % 2) ? 0.12f : -0.12f) + ct::Vec3(0, 0.03f, 0);
      auto& print = make(trail, "Print" + std::to_string(n), ct::Shape::Box, p, {0.14f, 0.01f, 0.28f}, mat);
      print.transform().setLocalEulerAngles({0, yaw, 0});
    }
  }
  // Laid again along the walkable way once the trail is first shown and the nav mesh is baked.
  auto& laid = trail.addComponent<FootstepTrail>();
  // The component receives the path's corner points, not the prints laid above, and the same
  // stride so that the spacing matches.
  laid.waypoints = path;
  laid.stride = stride;
  return trail;
}

}  // namespace game::world
