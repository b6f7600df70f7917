#pragma once
// Primitive meshes built once on the CPU: unit-sized, centred, +y up, with normals and UVs.
#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace ct {

// Sizes: Box 1x1x1; Sphere diameter 1; Capsule and Cylinder diameter 1, height 2 along y;
// Plane 1x1 in xz facing +y; Quad 1x1 in xy facing -z (towards a camera looking along +z).
enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane, Quad };
inline constexpr int kPrimitiveShapeCount = 6;

struct MeshVertex {
  Vec3 pos;
  Vec3 normal;
  Vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles; cross(b - a, c - a) points along the outward normal
  Vec3 boundsMin{0.f}, boundsMax{0.f};
};

// detail 0 is the close-up mesh; 1 to 3 are ever coarser ones for objects that cover few pixels.
MeshData makePrimitive(PrimitiveShape shape, int detail = 0);
inline constexpr int kMeshDetails = 4;

}  // namespace ct
