#pragma once
// Helpers that build the 3-D world from primitives: floors the player and the navmesh walk on,
// walls with door openings, props, station labels, trigger volumes and footprint trails.
// Every box is a unit shape scaled by its transform, so its collider and nav box are size 1.
#include "platform/core/engine.h"
#include "platform/fx/fx.h"

#include <string>
#include <utility>
#include <vector>

namespace game::world {

// Materials shared by the whole scene (one instance each keeps draw state changes low).
struct Palette {
  ct::MaterialPtr grass, wood, darkWood, tiles, plaster, roof, fence, gravel, metal, water, straw, footprint,
      cushion, screen, ball, sign, storeFloor, storeWall;
  static const Palette& get();
};

enum Flags : unsigned {
  None = 0,
  Solid = 1,     // a collider the player bumps into
  Obstacle = 2,  // carved out of the navmesh
  Walkable = 4,  // its top is navmesh floor
  Blocking = Solid | Obstacle,
};

// A box from its centre and full size.
ct::GameObject& box(ct::GameObject& parent, std::string name, ct::Vec3 center, ct::Vec3 size,
                    const ct::MaterialPtr& mat, unsigned flags = Blocking);
// Any unit shape (sphere, cylinder...) with an optional box collider around it.
ct::GameObject& shape(ct::GameObject& parent, std::string name, ct::Shape s, ct::Vec3 center, ct::Vec3 scale,
                      const ct::MaterialPtr& mat, unsigned flags = None);
// An invisible solid block (collider and nav obstacle, no scale, so children keep their size).
ct::GameObject& blocker(ct::GameObject& parent, std::string name, ct::Vec3 center, ct::Vec3 size);
// A floor slab whose top face is at `top`.
ct::GameObject& floor(ct::GameObject& parent, std::string name, ct::Vec3 centerAtTop, ct::Vec2 sizeXZ,
                      const ct::MaterialPtr& mat, float thickness = 0.1f);

// Openings along a wall: [from, to] measured from the wall's start.
using Openings = std::vector<std::pair<float, float>>;
// A straight wall from a to b (on the ground, y ignored) with door gaps.
ct::GameObject& wall(ct::GameObject& parent, std::string name, ct::Vec3 a, ct::Vec3 b, const ct::MaterialPtr& mat,
                     const Openings& gaps = {}, float height = 2.8f, float thickness = 0.2f);

enum class Side { South, North, West, East };
struct Door {
  Side side;
  float from, to;  // along the wall, from its west (south/north walls) or south (west/east walls) end
};
// A room: floor, four walls with doors, a world label over the entrance. min/max are ground corners.
ct::GameObject& room(ct::GameObject& parent, std::string name, ct::Vec2 minXZ, ct::Vec2 maxXZ,
                     const std::vector<Door>& doors, const ct::MaterialPtr& floorMat, const ct::MaterialPtr& wallMat,
                     float height = 2.8f);

// A low fence around a rectangle, with gaps like a room's doors.
ct::GameObject& fence(ct::GameObject& parent, std::string name, ct::Vec2 minXZ, ct::Vec2 maxXZ,
                      const std::vector<Door>& gates, float height = 1.0f);

// A name floating over a station.
ct::WorldLabel& label(ct::GameObject& obj, std::string text, float heightOffset = 2.2f);

// A trigger volume (the object carries the station component).
ct::GameObject& trigger(ct::GameObject& parent, std::string name, ct::Vec3 center, ct::Vec3 size);

// A row of flat footprints along the polyline (points at floor height), alternating left and right.
ct::GameObject& footprints(ct::GameObject& parent, std::string name, const std::vector<ct::Vec3>& path,
                           float stride = 0.6f);

}  // namespace game::world
