#pragma once
// What model files bring for the renderer: triangle meshes and images, shared by every object
// that shows them (the renderer keeps one GPU copy per asset however many objects draw it).
#include "platform/core/math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ct {

// Joints one skinned mesh may have: the lit shader's bone matrices.
inline constexpr size_t kMaxSkinBones = 48;

// How a texture is sampled: mipmapped and blended between levels (surfaces seen at a slant),
// bilinear without mipmaps, or nearest texel (pixel art, lookup tables).
enum class TextureFilter { Trilinear, Bilinear, Nearest };

// An image's pixels, RGBA8 rows top to bottom.
struct ImagePixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool srgb = true;  // colour (base colour, emissive); false for data such as normals
};

struct MeshAssetVertex {
  Vec3 pos{0.f};
  Vec3 normal{0, 1, 0};
  Vec4 uv{0.f};                 // first UV set in xy, second in zw
  Vec4 color{1.f};              // vertex colour, display (sRGB) space; white when the file has none
  Vec4 tangent{1, 0, 0, 1};     // xyz and handedness; (1, 0, 0, 1) when the file has none
  std::array<uint8_t, 4> joints{0, 0, 0, 0};  // indices into the skin's joints
  Vec4 weights{0.f};            // sum to 1 on a skinned mesh
};

struct MeshAsset {
  std::string name;  // "file#mesh.primitive", for log lines
  std::vector<MeshAssetVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, wound as the primitives are (outward clockwise on screen)
  Vec3 boundsMin{0.f}, boundsMax{0.f};  // bind pose, mesh space
  bool skinned = false;
  bool hasUv2 = false, hasColors = false, hasTangents = false;
  // Skinned meshes: per joint, the box of the vertices it weighs, in that joint's bind space (so
  // the joint's pose carries it); min > max for a joint that weighs none.
  std::vector<std::pair<Vec3, Vec3>> jointBounds;

  size_t triangles() const { return indices.size() / 3; }
};

}  // namespace ct
