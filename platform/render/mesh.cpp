/*
 * Generates the primitive shapes as indexed triangle lists. makePrimitive picks ring and segment
 * counts for the detail level, then builds flat faces with addQuad, round ones by turning a
 * profile about the y axis with revolve, and cylinder caps with addDisc. All triangles pass
 * through addTri, which settles the winding from the vertex normals, so a wrong normal turns faces
 * inside out. The bounds are measured from the finished vertices.
 */
#include "platform/render/mesh.h"

#include <cmath>

namespace ct {

namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a triangle wound so that its face normal agrees with its vertices' normals; drops slivers
// (the pole triangles of a revolved surface).
void addTri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
  const Vec3& pa = m.vertices[a].pos;
  Vec3 face = glm::cross(m.vertices[b].pos - pa, m.vertices[c].pos - pa);
  // face is as long as twice the triangle's area and the test is on its square, so a doubled area
  // under 1e-7 is dropped. The vertices stay in the list.
  if (glm::dot(face, face) < 1e-14f) return;
  Vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
  if (glm::dot(face, n) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t addVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.vertices.push_back({p, n, uv});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A flat quad from a corner and two edges, UVs 0..1.
void addQuad(MeshData& m, Vec3 origin, Vec3 du, Vec3 dv, Vec3 n) {
  // Vertices are not shared between quads, so each box face keeps its own normal and the edges
  // stay hard.
  uint32_t a = addVertex(m, origin, n, {0, 0});
  uint32_t b = addVertex(m, origin + du, n, {1, 0});
  uint32_t c = addVertex(m, origin + du + dv, n, {1, 1});
  uint32_t d = addVertex(m, origin + dv, n, {0, 1});
  addTri(m, a, b, c);
  addTri(m, a, c, d);
}

struct ProfilePoint {
  float radius, y;
  Vec2 normal;  // (radial, y)
  float v;
};

// Revolves a profile (top to bottom) about the y axis.
void revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (const auto& p : profile) {
    // One vertex more than there are segments: the last repeats the first position but has u = 1
    // instead of 0, so the texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      float u = float(s) / float(segments);
      float a = u * 2 * kPi;
      Vec3 dir(std::sin(a), 0, std::cos(a));
      Vec3 pos = dir * p.radius + Vec3(0, p.y, 0);
      Vec3 n = glm::normalize(dir * p.normal.x + Vec3(0, p.normal.y, 0));
      addVertex(m, pos, n, {u, p.v});
    }
  }
  uint32_t row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // With 20 segments a row has 21 vertices, so a = base + 25 is ring 1, step 4, and c = base +
      // 46 is the same step on ring 2.
      uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
      addTri(m, a, c, b);
      addTri(m, b, c, d);
    }
  }
}

void addDisc(MeshData& m, float y, float radius, bool up, int segments) {
  Vec3 n(0, up ? 1.f : -1.f, 0);
  uint32_t centre = addVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    float a = float(s) / float(segments) * 2 * kPi;
    addVertex(m, {std::sin(a) * radius, y, std::cos(a) * radius}, n,
              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  // The rim also repeats its first point, so the last triangle needs no wrap-around.
  for (int s = 0; s < segments; ++s) addTri(m, centre, first + s, first + s + 1);
}

void hemisphere(std::vector<ProfilePoint>& out, float r, float yCentre, bool top, int rings, float v0,
                float v1) {
  for (int i = 0; i <= rings; ++i) {
    float t = float(i) / float(rings);
    // Top: from the pole down to the equator; bottom: from the equator down to the pole.
    float lat = top ? (kPi / 2) * (1 - t) : -(kPi / 2) * t;
    // Cosine and sine of the latitude give both the point on the arc and its unit normal.
    float c = std::cos(lat), s = std::sin(lat);
    out.push_back({r * c, yCentre + r * s, {c, s}, v0 + (v1 - v0) * t});
  }
}

}  // namespace

MeshData makePrimitive(PrimitiveShape shape, int detail) {
  MeshData m;
  // Levels out of range are clamped: -1 gives level 0 and 9 gives level 3.
  detail = detail < 0 ? 0 : (detail >= kMeshDetails ? kMeshDetails - 1 : detail);
  static const int kSegments[kMeshDetails] = {20, 10, 6, 5}, kSphereRings[kMeshDetails] = {14, 7, 4, 3},
                   kCapRings[kMeshDetails] = {6, 3, 2, 1};
  const int seg = kSegments[detail];
  switch (shape) {
    case PrimitiveShape::Box: {
      const float h = 0.5f;
      addQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});   // front (-z)
      addQuad(m, {h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});     // back (+z)
      addQuad(m, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});     // right
      addQuad(m, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});   // left
      addQuad(m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});     // top
      addQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});   // bottom
      break;
    }
    case PrimitiveShape::Sphere: {
      std::vector<ProfilePoint> p;
      const int rings = kSphereRings[detail];
      for (int i = 0; i <= rings; ++i) {
        float lat = kPi / 2 - kPi * float(i) / float(rings);
        float c = std::cos(lat), s = std::sin(lat);
        p.push_back({0.5f * c, 0.5f * s, {c, s}, 1.f - float(i) / float(rings)});
      }
      revolve(m, p, seg);
      break;
    }
    case PrimitiveShape::Capsule: {
      std::vector<ProfilePoint> p;
      // Radius 0.5, straight part from -0.5 to 0.5; v runs by arc length share.
      hemisphere(p, 0.5f, 0.5f, true, kCapRings[detail], 1.f, 0.75f);
      hemisphere(p, 0.5f, -0.5f, false, kCapRings[detail], 0.25f, 0.f);
      // The end of the upper cap and the start of the lower one are neighbouring profile points at
      // y 0.5 and -0.5, so revolve joins them into the straight wall, with v from 0.75 to 0.25.
      revolve(m, p, seg);
      break;
    }
    case PrimitiveShape::Cylinder: {
      std::vector<ProfilePoint> p = {{0.5f, 1.f, {1, 0}, 1.f}, {0.5f, -1.f, {1, 0}, 0.f}};
      revolve(m, p, seg);
      // The caps get vertices of their own, since the wall's normals point sideways.
      addDisc(m, 1.f, 0.5f, true, seg);
      addDisc(m, -1.f, 0.5f, false, seg);
      break;
    }
    case PrimitiveShape::Plane:
      addQuad(m, {-0.5f, 0, -0.5f}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
      break;
    case PrimitiveShape::Quad:
      addQuad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
      break;
  }
  if (!m.vertices.empty()) {
    m.boundsMin = m.boundsMax = m.vertices[0].pos;
    for (auto& v : m.vertices) {
      m.boundsMin = glm::min(m.boundsMin, v.pos);
      m.boundsMax = glm::max(m.boundsMax, v.pos);
    }
  }
  return m;
}

}  // namespace ct
