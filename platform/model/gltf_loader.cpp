// The .glb reader: tinygltf parses the container and the JSON; everything it hands over is
// checked here before use (indices, accessor ranges, budgets), since a file may be anything.
#include "platform/model/model.h"

#include "platform/core/log.h"

#include <fstream>
#include <sstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

namespace ct {

namespace {

namespace tg = tinygltf;

// A side at the limit decodes to 4096 * 4096 * 4 = 67108864 bytes. decodeImage spells the number
// out in its error text, so the two change together.
constexpr int kMaxTextureSide = 4096;

float toSrgb(float c) {
  c = std::clamp(c, 0.f, 1.f);
  return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.f / 2.4f) - 0.055f;
}
// Alpha is coverage, not light, so it passes through without the curve.
Color srgbColor(float r, float g, float b, float a) { return Color{toSrgb(r), toSrgb(g), toSrgb(b), a}; }

// Right-handed file to left-handed world: x mirrored.
const Mat4 kMirror = glm::scale(Mat4(1.f), Vec3(-1.f, 1.f, 1.f));
// Does for a single point or direction what kMirror does for a matrix; both must flip the same
// axis or meshes and nodes would part ways.
Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Flipping x keeps turns about x and reverses turns about y and z. A quarter turn about y, (0.707,
// 0, 0.707, 0) in w, x, y, z, becomes (0.707, 0, -0.707, 0).
Quat mirror(Quat q) { return Quat(q.w, q.x, -q.y, -q.z); }

// PNG only (what the asset scripts write); decoded to RGBA8.
bool decodeImage(tg::Image* image, const int, std::string* err, std::string*, int, int, const unsigned char* bytes,
                 int size, void*) {
  int w = 0, h = 0, comp = 0;
  // Only the image's header is read here, so an oversized picture is refused before the full
  // decode allocates memory for its pixels.
  if (!stbi_info_from_memory(bytes, size, &w, &h, &comp) || w <= 0 || h <= 0 || w > kMaxTextureSide ||
      h > kMaxTextureSide) {
    if (err) *err += "an image is not a PNG of at most 4096 pixels a side";
    return false;
  }
  // The last argument forces four channels whatever the file stores; comp still reports the file's
  // own count, which is why component is set to 4 by hand below. makeImageTexture accepts nothing
  // but this layout.
  unsigned char* px = stbi_load_from_memory(bytes, size, &w, &h, &comp, 4);
  if (!px) {
    if (err) *err += std::string("an image does not decode: ") + stbi_failure_reason();
    return false;
  }
  image->width = w;
  image->height = h;
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  // The pixels are copied into the vector, so stb's own buffer has to be freed right after.
  image->image.assign(px, px + size_t(w) * size_t(h) * 4);
  stbi_image_free(px);
  return true;
}

// Checked access to the accessors of one parsed file. It holds references only, so the parsed file
// and the error string must outlive it. After a failed call the output vectors may be partly
// filled and must not be used.
struct Reader {
  const tg::Model& m;
  std::string& error;

  // Keeps the first message only: the innermost check reports first and knows the cause best, so
  // callers higher up cannot overwrite it. Returning false lets a check end with "return
  // fail(...)".
  bool fail(std::string what) {
    if (error.empty()) error = std::move(what);
    return false;
  }

  // The bytes of accessor `index`: elements of `comps` components, read as floats (normalised
  // integers scaled to 0..1, plain integers as they are).
  bool read(int index, int wantType, std::vector<float>& out, size_t& count, bool allowInts = true) {
    // Indices in the file are signed, with -1 for "none", so the negative test must come before
    // the cast to size_t.
    if (index < 0 || size_t(index) >= m.accessors.size()) return fail("an accessor index is out of range");
    const tg::Accessor& a = m.accessors[size_t(index)];
    if (a.sparse.isSparse) return fail("sparse accessors are not supported");
    if (a.type != wantType) return fail("an accessor has the wrong element type");
    const int comps = tg::GetNumComponentsInType(uint32_t(a.type));
    const int csize = tg::GetComponentSizeInBytes(uint32_t(a.componentType));
    if (comps <= 0 || csize <= 0) return fail("an accessor has an unknown component type");
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !allowInts)
      return fail("an accessor holds integers where floats belong");
    count = a.count;
    out.clear();
    // An empty accessor succeeds with an empty result, before its buffer view is looked at.
    // Callers that need at least one element test the count themselves, as buildClips does.
    if (count == 0) return true;
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size())
      return fail("an accessor has no valid buffer view");
    const tg::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) return fail("a buffer view has no valid buffer");
    const std::vector<unsigned char>& buf = m.buffers[size_t(v.buffer)].data;
    const uint64_t elem = uint64_t(comps) * uint64_t(csize);
    // A stride of 0 means the elements are packed with no gap, so the step is the element's own
    // size, for example 3 * 4 = 12 bytes for a float VEC3.
    const uint64_t stride = v.byteStride ? uint64_t(v.byteStride) : elem;
    if (stride < elem) return fail("a buffer view's stride is shorter than its elements");
    if (uint64_t(v.byteOffset) + uint64_t(v.byteLength) > buf.size()) return fail("a buffer view runs past its buffer");
    // An element takes at least one byte, so a count above the view's length cannot fit. Refusing
    // it here keeps absurd counts out of the multiplication below and out of the resize.
    if (uint64_t(count) > uint64_t(v.byteLength)) return fail("an accessor runs past its buffer view");
    // The last element needs only its own bytes, not a whole stride. Three 12-byte elements at
    // stride 16 and offset 0 need 16 * 2 + 12 = 44 bytes, not 48.
    const uint64_t need = uint64_t(a.byteOffset) + stride * (uint64_t(count) - 1) + elem;
    if (need > uint64_t(v.byteLength)) return fail("an accessor runs past its buffer view");
    const unsigned char* base = buf.data() + v.byteOffset + a.byteOffset;
    out.resize(count * size_t(comps));
    for (size_t i = 0; i < count; ++i) {
      const unsigned char* e = base + i * stride;
      for (int c = 0; c < comps; ++c) {
        // Elements may sit at any byte offset, so values wider than a byte are copied out with
        // memcpy and never read through a cast pointer.
        const unsigned char* p = e + size_t(c) * size_t(csize);
        float f = 0;
        switch (a.componentType) {
          case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, p, 4); break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = float(*p) / (a.normalized ? 255.f : 1.f); break;
          // A signed byte reaches one step further down than up: -128 / 127 is about -1.008, and
          // the max pulls it back to -1. For plain integers the floor is -128, which changes
          // nothing.
          case TINYGLTF_COMPONENT_TYPE_BYTE: f = std::max(float(int8_t(*p)) / (a.normalized ? 127.f : 1.f), -1.f * (a.normalized ? 1.f : 128.f)); break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t u;
            std::memcpy(&u, p, 2);
            f = float(u) / (a.normalized ? 65535.f : 1.f);
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t u;
            std::memcpy(&u, p, 2);
            f = a.normalized ? std::max(float(u) / 32767.f, -1.f) : float(u);
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            f = float(u);
            break;
          }
          default: return fail("an accessor has an unknown component type");
        }
        // Float data can carry NaN or infinity, which would spread through bounds, normals and
        // poses, so one bad value rejects the whole accessor.
        if (!std::isfinite(f)) return fail("an accessor holds a value that is not a number");
        out[i * size_t(comps) + size_t(c)] = f;
      }
    }
    return true;
  }

  // Fills out with one index per element and checks each against vertexCount, so later code may
  // index the vertices with them directly. It goes through read first, which does the range checks
  // on the view and the buffer.
  bool readIndices(int index, size_t vertexCount, std::vector<uint32_t>& out) {
    if (index < 0 || size_t(index) >= m.accessors.size()) return fail("an index accessor is out of range");
    const tg::Accessor& a = m.accessors[size_t(index)];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      return fail("triangle indices are not unsigned integers");
    std::vector<float> f;
    size_t n = 0;
    if (!read(index, TINYGLTF_TYPE_SCALAR, f, n)) return false;
    // 32-bit indices were read through a float; reread those exactly.
    out.resize(n);
    // A float holds whole numbers exactly only up to 2^24: index 16777217 would come back as
    // 16777216. Bytes and shorts stay far below that and can use the floats.
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
      const tg::BufferView& v = m.bufferViews[size_t(a.bufferView)];
      const unsigned char* base = m.buffers[size_t(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
      const size_t stride = v.byteStride ? v.byteStride : 4;
      for (size_t i = 0; i < n; ++i) std::memcpy(&out[i], base + i * stride, 4);
    } else {
      for (size_t i = 0; i < n; ++i) out[i] = uint32_t(f[i]);
    }
    for (uint32_t i : out)
      if (i >= vertexCount) return fail("a triangle index points past the vertices");
    return true;
  }
};

// A factor with fewer than four numbers counts as plain white, which leaves the texture's colours
// as they are.
Color factorColor(const std::vector<double>& f) {
  if (f.size() < 4) return Color{1, 1, 1, 1};
  return srgbColor(float(f[0]), float(f[1]), float(f[2]), std::clamp(float(f[3]), 0.f, 1.f));
}

// Turns a texture of the file into one the engine can draw. A null result means "no texture" and
// is not an error, so a material with a bad texture index still loads, untextured.
TexturePtr makeImageTexture(const tg::Model& m, int texIndex, const std::string& name,
                            std::map<int, TexturePtr>& made) {
  if (texIndex < 0 || size_t(texIndex) >= m.textures.size()) return nullptr;
  // Materials that name the same texture index share one Texture object, and with it one copy of
  // the pixels. A null result is remembered as well.
  if (auto it = made.find(texIndex); it != made.end()) return it->second;
  const tg::Texture& t = m.textures[size_t(texIndex)];
  TexturePtr out;
  if (t.source >= 0 && size_t(t.source) < m.images.size()) {
    const tg::Image& img = m.images[size_t(t.source)];
    if (img.width > 0 && img.height > 0 && img.component == 4 && img.bits == 8 &&
        img.image.size() == size_t(img.width) * size_t(img.height) * 4) {
      auto px = std::make_shared<ImagePixels>();
      px->width = img.width;
      px->height = img.height;
      px->rgba = img.image;
      auto tex = std::make_shared<Texture>();
      tex->name = name + "#" + (img.name.empty() ? std::to_string(t.source) : img.name);
      tex->kind = TextureKind::Image;
      tex->image = std::move(px);
      if (t.sampler >= 0 && size_t(t.sampler) < m.samplers.size()) {
        const tg::Sampler& s = m.samplers[size_t(t.sampler)];
        // Nearest needs both filters to ask for it. Otherwise a minifying filter without mipmaps
        // gives Bilinear, for example magnify LINEAR with minify NEAREST. The mipmapped kinds, or
        // none at all, keep the Texture's default filter.
        if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST && s.minFilter == TINYGLTF_TEXTURE_FILTER_NEAREST)
          tex->filter = TextureFilter::Nearest;
        else if (s.minFilter == TINYGLTF_TEXTURE_FILTER_LINEAR || s.minFilter == TINYGLTF_TEXTURE_FILTER_NEAREST)
          tex->filter = TextureFilter::Bilinear;
        // The horizontal wrap mode decides for both directions, and everything except clamping
        // counts as repeating.
        tex->repeat = s.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
      }
      out = tex;
    }
  }
  made[texIndex] = out;
  return out;
}

MaterialPtr makeMaterial(const tg::Model& m, int index, const std::string& file, std::map<int, TexturePtr>& textures) {
  // A primitive without a material has index -1 and lands here with indices past the end: both get
  // a light grey instead of failing the load.
  if (index < 0 || size_t(index) >= m.materials.size()) return Material::create(file + "#default", Color{0.8f, 0.8f, 0.8f, 1});
  const tg::Material& src = m.materials[size_t(index)];
  auto mat = Material::create(file + "#" + (src.name.empty() ? std::to_string(index) : src.name));
  mat->color = factorColor(src.pbrMetallicRoughness.baseColorFactor);
  mat->mainTexture = makeImageTexture(m, src.pbrMetallicRoughness.baseColorTexture.index, file, textures);
  // The emission colour is set only when some channel is above zero, so an ordinary material does
  // not carry the property at all.
  if (src.emissiveFactor.size() >= 3 && (src.emissiveFactor[0] > 0 || src.emissiveFactor[1] > 0 || src.emissiveFactor[2] > 0))
    mat->setColor("_EmissionColor",
                  srgbColor(float(src.emissiveFactor[0]), float(src.emissiveFactor[1]), float(src.emissiveFactor[2]), 1));
  // Unlit is tested before the alpha mode, so a material that is both unlit and blended becomes
  // Unlit. If neither matches, the shader stays the one Material::create chose.
  if (src.extensions.count("KHR_materials_unlit"))
    mat->shader = ShaderKind::Unlit;
  else if (src.alphaMode == "BLEND")
    mat->shader = ShaderKind::Transparent;
  // MASK draws opaque: the lit shader has no alpha test (a discard would cost every pixel).
  mat->doubleSided = src.doubleSided;
  return mat;
}

// The model under construction with the lookup tables that keep meshes, materials and textures
// from being made twice. The tables are keyed by the file's own indices and go away when build
// returns.
struct Built {
  std::shared_ptr<Model> model;
  std::map<std::pair<int, int>, std::vector<int>> partsOf;  // (mesh, skin) -> parts
  std::map<int, MaterialPtr> materials;
  std::map<int, TexturePtr> textures;
};

// Appends one part to the model for each drawable primitive of a mesh and records their numbers
// under (mesh, skin). The skin belongs in the key because joint checks, weights and joint bounds
// depend on it. build must have filled model.skins before this runs, and skinIndex must be valid
// or negative.
bool buildMesh(Reader& r, Built& b, int meshIndex, int skinIndex, const ModelBudget& budget) {
  const tg::Mesh& mesh = r.m.meshes[size_t(meshIndex)];
  Model& model = *b.model;
  std::vector<int> parts;
  const ModelSkin* skin = skinIndex >= 0 ? &model.skins[size_t(skinIndex)] : nullptr;
  for (size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
    const tg::Primitive& p = mesh.primitives[pi];
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;  // points and lines: nothing to draw
    // Gives the accessor index of a named attribute, or -1 when the primitive does not have it.
    auto attr = [&](const char* n) {
      auto it = p.attributes.find(n);
      return it == p.attributes.end() ? -1 : it->second;
    };
    auto asset = std::make_shared<MeshAsset>();
    // The primitive's number keeps names apart within a mesh: the first primitive of mesh "Body"
    // in crate.glb is "crate.glb#Body.0".
    asset->name = model.file + "#" + (mesh.name.empty() ? std::to_string(meshIndex) : mesh.name) + "." + std::to_string(pi);
    std::vector<float> f;
    size_t n = 0;
    if (attr("POSITION") < 0) return r.fail("a mesh has no positions");
    if (!r.read(attr("POSITION"), TINYGLTF_TYPE_VEC3, f, n, false)) return false;
    // Unshared corners need three vertices a triangle, so a budget of 1000 triangles allows 3003
    // vertices. The test comes before the vertex array is sized.
    if (n > budget.maxTriangles * 3 + 3) return r.fail("a mesh has more vertices than the triangle budget allows");
    asset->vertices.resize(n);
    for (size_t i = 0; i < n; ++i) asset->vertices[i].pos = mirror(Vec3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]));
    auto same = [&](size_t got) { return got == n || r.fail("a mesh's attributes differ in length"); };
    if (attr("NORMAL") >= 0) {
      if (!r.read(attr("NORMAL"), TINYGLTF_TYPE_VEC3, f, n = 0, false) || !same(n)) return false;
      for (size_t i = 0; i < n; ++i) {
        Vec3 v = mirror(Vec3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]));
        float len = glm::length(v);
        // A normal of no length cannot be normalised; dividing by it would give NaN, so such a
        // vertex points up instead.
        asset->vertices[i].normal = len > 1e-8f ? v / len : Vec3(0, 1, 0);
      }
    }
    // Both texture coordinate sets share one four-part field: set 0 goes to uv[0] and uv[1], set 1
    // to uv[2] and uv[3].
    for (int set = 0; set < 2; ++set) {
      int a = attr(set ? "TEXCOORD_1" : "TEXCOORD_0");
      if (a < 0) continue;
      if (!r.read(a, TINYGLTF_TYPE_VEC2, f, n = 0) || !same(n)) return false;
      for (size_t i = 0; i < n; ++i) {
        asset->vertices[i].uv[set * 2] = f[i * 2];
        asset->vertices[i].uv[set * 2 + 1] = f[i * 2 + 1];
      }
      if (set) asset->hasUv2 = true;
    }
    if (int a = attr("COLOR_0"); a >= 0) {
      // Vertex colours come with or without alpha, so the accessor's type is looked up before
      // reading. The bound is tested here because this peeks at the array itself; an index past
      // the end falls through to read, which reports it.
      const bool rgba = a < int(r.m.accessors.size()) && r.m.accessors[size_t(a)].type == TINYGLTF_TYPE_VEC4;
      if (!r.read(a, rgba ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, f, n = 0) || !same(n)) return false;
      const size_t c = rgba ? 4 : 3;
      for (size_t i = 0; i < n; ++i) {
        Color s = srgbColor(f[i * c], f[i * c + 1], f[i * c + 2], rgba ? std::clamp(f[i * c + 3], 0.f, 1.f) : 1.f);
        asset->vertices[i].color = Vec4(s.r, s.g, s.b, s.a);
      }
      asset->hasColors = true;
    }
    if (int a = attr("TANGENT"); a >= 0) {
      if (!r.read(a, TINYGLTF_TYPE_VEC4, f, n = 0, false) || !same(n)) return false;
      // The direction is mirrored in x like a position. The fourth number gives the side the
      // bitangent lies on, and mirroring swaps that side, so its sign flips too.
      for (size_t i = 0; i < n; ++i)
        asset->vertices[i].tangent = Vec4(-f[i * 4], f[i * 4 + 1], f[i * 4 + 2], -f[i * 4 + 3]);
      asset->hasTangents = true;
    }
    const int ja = attr("JOINTS_0"), wa = attr("WEIGHTS_0");
    // Joints and weights count only when the node that draws the mesh has a skin; otherwise the
    // same mesh is built as a rigid one.
    if (skin && ja >= 0 && wa >= 0) {
      std::vector<float> w;
      if (!r.read(ja, TINYGLTF_TYPE_VEC4, f, n = 0) || !same(n)) return false;
      if (!r.read(wa, TINYGLTF_TYPE_VEC4, w, n = 0) || !same(n)) return false;
      const size_t joints = skin->joints.size();
      for (size_t i = 0; i < n; ++i) {
        MeshAssetVertex& v = asset->vertices[i];
        float sum = 0;
        for (int k = 0; k < 4; ++k) {
          const float j = f[i * 4 + size_t(k)], wk = std::max(w[i * 4 + size_t(k)], 0.f);
          // A joint number matters only where its weight is above zero. Unused slots may hold
          // anything in the file and are stored as joint 0, so every stored joint is one the skin
          // has.
          if (wk > 0 && (j < 0 || size_t(j) >= joints)) return r.fail("a vertex weighs a joint its skin does not have");
          v.joints[size_t(k)] = uint8_t(wk > 0 ? j : 0);
          v.weights[k] = wk;
          sum += wk;
        }
        // Weights are scaled to add up to 1: 0.2 and 0.2 become 0.5 and 0.5. The fallback to the
        // first joint holds because build refuses a skin without joints.
        if (sum > 1e-6f)
          v.weights /= sum;
        else
          v.weights = Vec4(1, 0, 0, 0);  // unweighted: follows the first joint
      }
      asset->skinned = true;
    }
    if (p.indices >= 0) {
      if (!r.readIndices(p.indices, n = asset->vertices.size(), asset->indices)) return false;
    } else {
      // Without an index list the vertices are corners in order, so the indices are simply 0, 1, 2
      // and so on.
      asset->indices.resize(asset->vertices.size());
      for (size_t i = 0; i < asset->indices.size(); ++i) asset->indices[i] = uint32_t(i);
    }
    // Drops one or two corners left over at the end: 8 indices become 6. The swap below and the
    // triangle count then see whole triangles only.
    asset->indices.resize(asset->indices.size() / 3 * 3);
    // Mirrored: swapping two corners keeps the outward faces clockwise on screen.
    for (size_t i = 0; i + 2 < asset->indices.size(); i += 3) std::swap(asset->indices[i + 1], asset->indices[i + 2]);
    // The total runs over the whole model, so many small meshes can go over the budget together. A
    // mesh counts once for each skin it is built with, however many nodes draw it.
    model.triangles += asset->triangles();
    if (model.triangles > budget.maxTriangles)
      return r.fail("over the triangle budget (" + std::to_string(model.triangles) + " triangles, at most " +
                    std::to_string(budget.maxTriangles) + ")");
    if (asset->vertices.empty()) continue;
    asset->boundsMin = Vec3(1e30f);
    asset->boundsMax = Vec3(-1e30f);
    for (auto& v : asset->vertices) {
      asset->boundsMin = glm::min(asset->boundsMin, v.pos);
      asset->boundsMax = glm::max(asset->boundsMax, v.pos);
    }
    if (asset->skinned) {
      // Each joint gets the box of the vertices it moves, measured in that joint's own space
      // through its inverse bind matrix. A joint that moves none keeps its low corner above its
      // high one, which marks the box as empty.
      asset->jointBounds.assign(skin->joints.size(), {Vec3(1e30f), Vec3(-1e30f)});
      for (auto& v : asset->vertices)
        for (int k = 0; k < 4; ++k) {
          if (v.weights[k] <= 0.f) continue;
          auto& [lo, hi] = asset->jointBounds[v.joints[size_t(k)]];
          Vec3 q = Vec3((*skin->inverseBind)[v.joints[size_t(k)]] * Vec4(v.pos, 1.f));
          lo = glm::min(lo, q);
          hi = glm::max(hi, q);
        }
    }
    // Primitives with the same material index share one Material; -1 is a key like the others, so
    // the grey default is also made once per model.
    auto matIt = b.materials.find(p.material);
    if (matIt == b.materials.end())
      matIt = b.materials.emplace(p.material, makeMaterial(r.m, p.material, model.file, b.textures)).first;
    model.parts.push_back({asset, matIt->second});
    parts.push_back(int(model.parts.size()) - 1);
  }
  // Stored even when the list is empty (a mesh of lines only), so the next node with the same mesh
  // and skin does not build it again.
  b.partsOf[{meshIndex, skinIndex}] = parts;
  return true;
}

// Fills a node's rest pose from either form the file allows: one 4x4 matrix or separate
// translation, rotation and scale. Parts the file leaves out keep the ModelNode's defaults.
void trsOf(const tg::Node& n, ModelNode& out) {
  if (n.matrix.size() == 16) {
    Mat4 m(1.f);
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[size_t(i)]);
    // Mirroring on both sides turns a right-handed transform into the same transform in the
    // left-handed world: the right one takes a point back to the file's space, the left one brings
    // the result over.
    m = kMirror * m * kMirror;
    out.translation = Vec3(m[3]);
    Vec3 s(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    out.scale = s;
    // The matrix's columns are the turned axes stretched by the scale, so dividing by their
    // lengths leaves the pure rotation. The lower limit avoids a division by zero for an axis
    // scaled to nothing.
    glm::mat3 rot(Vec3(m[0]) / std::max(s.x, 1e-8f), Vec3(m[1]) / std::max(s.y, 1e-8f), Vec3(m[2]) / std::max(s.z, 1e-8f));
    out.rotation = glm::normalize(glm::quat_cast(rot));
    return;
  }
  if (n.translation.size() == 3)
    out.translation = mirror(Vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2])));
  if (n.rotation.size() == 4) {
    // The file stores x, y, z, w, while Quat's constructor takes w first.
    Quat q(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]));
    float len = glm::length(q);
    out.rotation = len > 1e-8f ? mirror(q / len) : Quat(1, 0, 0, 0);
  }
  // Scale is not mirrored: it stretches along the axes, and flipping x twice cancels out.
  if (n.scale.size() == 3) out.scale = Vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2]));
}

// Adding everything up tests ten numbers at once: a NaN or an infinity anywhere makes the sum NaN
// or infinite.
bool finite(const ModelNode& n) {
  return std::isfinite(n.translation.x + n.translation.y + n.translation.z + n.scale.x + n.scale.y + n.scale.z +
                       n.rotation.w + n.rotation.x + n.rotation.y + n.rotation.z);
}

// Turns the file's animations into clips whose keys are relative to each node's rest pose, so the
// nodes must already have theirs. Tracks name their node by its name, not by its index. A file
// without animations gives an empty set, not a null one.
bool buildClips(Reader& r, Model& model) {
  auto set = std::make_shared<ClipSet>();
  set->source = model.file;
  for (size_t ai = 0; ai < r.m.animations.size(); ++ai) {
    const tg::Animation& an = r.m.animations[ai];
    auto clip = std::make_shared<AnimClip>(an.name.empty() ? "clip" + std::to_string(ai) : an.name, 0.f, true);
    for (const tg::AnimationChannel& ch : an.channels) {
      if (ch.target_node < 0 || size_t(ch.target_node) >= model.nodes.size())
        return r.fail("clip \"" + clip->name + "\" moves a node that does not exist");
      if (ch.sampler < 0 || size_t(ch.sampler) >= an.samplers.size())
        return r.fail("clip \"" + clip->name + "\" has a channel without a sampler");
      const tg::AnimationSampler& s = an.samplers[size_t(ch.sampler)];
      const ModelNode& node = model.nodes[size_t(ch.target_node)];
      int type = ch.target_path == "rotation" ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3;
      // Other paths, such as morph target weights, are skipped before their data is read, so they
      // cannot fail the load.
      if (ch.target_path != "rotation" && ch.target_path != "translation" && ch.target_path != "scale") continue;
      std::vector<float> times, values;
      size_t nt = 0, nv = 0;
      if (!r.read(s.input, TINYGLTF_TYPE_SCALAR, times, nt, false)) return false;
      if (!r.read(s.output, type, values, nv)) return false;
      const bool cubic = s.interpolation == "CUBICSPLINE";
      // Cubic splines store three values per key (incoming tangent, value, outgoing tangent), so 5
      // keys need 15 values. Refusing zero keys also lets the code below use times[nt - 1].
      if (nt == 0 || nv != nt * (cubic ? 3 : 1)) return r.fail("clip \"" + clip->name + "\" has keys and values that do not match");
      const size_t comps = type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
      ClipTrack track;
      track.part = node.name;
      for (size_t k = 0; k < nt; ++k) {
        if (times[k] < 0 || (k && times[k] < times[k - 1])) return r.fail("clip \"" + clip->name + "\" has keys out of order");
        // For cubic data key 2 sits at element 2 * 3 + 1 = 7. The tangents are not used.
        const float* v = &values[(cubic ? k * 3 + 1 : k) * comps];  // cubic: the value between its tangents
        ClipKey key;
        key.time = times[k];
        if (ch.target_path == "translation") {
          track.channel = ClipChannel::Position;
          // An offset from the rest position: a joint resting at y = 1.0 and keyed at 1.2 stores
          // 0.2.
          key.value = mirror(Vec3(v[0], v[1], v[2])) - node.translation;
        } else if (ch.target_path == "scale") {
          track.channel = ClipChannel::Scale;
          Vec3 sc(v[0], v[1], v[2]);
          // A factor on the rest scale: rest 2 and key 3 store 1.5. An axis resting at about zero
          // cannot be divided by and stores 1, no change.
          for (int c = 0; c < 3; ++c) key.value[c] = std::fabs(node.scale[c]) > 1e-8f ? sc[c] / node.scale[c] : 1.f;
        } else {
          track.channel = ClipChannel::Turn;
          Quat q(v[3], v[0], v[1], v[2]);
          float len = glm::length(q);
          q = len > 1e-8f ? mirror(q / len) : Quat(1, 0, 0, 0);
          // The turn that takes the rest rotation to the keyed one, so node.rotation * key.turn
          // gives the keyed rotation back. A joint that stays at rest stores the identity, which
          // the test for still tracks relies on.
          key.turn = glm::normalize(glm::inverse(node.rotation) * q);
          // Keep neighbouring keys on the same hemisphere so the blend between them takes the short way.
          if (!track.keys.empty() && glm::dot(track.keys.back().turn, key.turn) < 0) key.turn = -key.turn;
        }
        track.keys.push_back(key);
      }
      // Grows before the still test below, so a dropped track still counts towards the clip's
      // length, and a clip that holds a pose for 2 seconds stays 2 seconds long.
      clip->length = std::max(clip->length, times[nt - 1]);
      // Exporters key every joint on every channel; a track that never leaves the rest pose only
      // costs a lookup per frame.
      bool still = true;
      // A quaternion and its negative are the same turn, so a w near 1 or near -1 both mean "no
      // turn".
      for (const ClipKey& k : track.keys)
        still = still && (track.channel == ClipChannel::Turn ? std::fabs(std::fabs(k.turn.w) - 1.f) < 1e-6f
                                                             : glm::length(k.value - neutralValue(track.channel)) < 1e-6f);
      if (!still) clip->tracks.push_back(std::move(track));
    }
    set->clips.push_back(std::move(clip));
  }
  model.clips = std::move(set);
  return true;
}

// Builds in a fixed order: nodes, tree, roots, skins, meshes, clips. Meshes need the skins for
// their joint checks, and clips need the rest poses. The result is null on any failure, with the
// reason in error.
std::shared_ptr<Model> build(const tg::Model& m, std::string_view file, const ModelBudget& budget, std::string& error) {
  Reader r{m, error};
  Built b;
  b.model = std::make_shared<Model>();
  Model& model = *b.model;
  model.file = std::string(file);
  // Nodes and their tree: each node has at most one parent, and the tree has no loop.
  model.nodes.resize(m.nodes.size());
  std::set<std::string> names;
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    ModelNode& n = model.nodes[i];
    n.name = m.nodes[i].name.empty() ? "node" + std::to_string(i) : m.nodes[i].name;
    trsOf(m.nodes[i], n);
    // The comma expression sets the error and then returns a null pointer, as fail itself gives a
    // bool.
    if (!finite(n)) return r.fail("node \"" + n.name + "\" has a pose that is not a number"), nullptr;
    n.extras = m.nodes[i].extras_json_string;
  }
  for (size_t i = 0; i < m.nodes.size(); ++i)
    for (int c : m.nodes[i].children) {
      if (c < 0 || size_t(c) >= m.nodes.size()) return r.fail("a node's child index is out of range"), nullptr;
      // A node listed as its own child is refused here too, under the same message.
      if (model.nodes[size_t(c)].parent >= 0 || size_t(c) == i)
        return r.fail("node \"" + model.nodes[size_t(c)].name + "\" has two parents"), nullptr;
      model.nodes[size_t(c)].parent = int(i);
      model.nodes[i].children.push_back(c);
    }
  // A loop of nodes (each the child of the next) has no root: walking up never ends.
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    // In a tree of n nodes a walk up meets at most n - 1 parents, 2 for a tree of 3, so taking
    // more steps than there are nodes proves a loop.
    int up = model.nodes[i].parent;
    for (size_t steps = 0; up >= 0; ++steps, up = model.nodes[size_t(up)].parent)
      if (steps > model.nodes.size()) return r.fail("the node tree has a loop"), nullptr;
  }
  // A file that names no default scene uses its first one. With no scenes at all, every node
  // without a parent becomes a root.
  int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
  if (!m.scenes.empty()) {
    if (size_t(sceneIndex) >= m.scenes.size()) return r.fail("the default scene does not exist"), nullptr;
    for (int root : m.scenes[size_t(sceneIndex)].nodes) {
      if (root < 0 || size_t(root) >= m.nodes.size()) return r.fail("a scene's node index is out of range"), nullptr;
      if (model.nodes[size_t(root)].parent >= 0) return r.fail("a scene's root node has a parent"), nullptr;
      model.roots.push_back(root);
    }
    model.extras = m.scenes[size_t(sceneIndex)].extras_json_string;
  } else {
    for (size_t i = 0; i < model.nodes.size(); ++i)
      if (model.nodes[i].parent < 0) model.roots.push_back(int(i));
  }
  // Every node reached from a root once: a loop of nodes has no root and is never reached.
  std::vector<char> seen(model.nodes.size(), 0);
  std::vector<int> todo = model.roots;
  while (!todo.empty()) {
    int i = todo.back();
    todo.pop_back();
    // Since each node has at most one parent, a second visit here also catches a root that the
    // scene lists twice.
    if (seen[size_t(i)]) return r.fail("the node tree has a loop"), nullptr;
    seen[size_t(i)] = 1;
    for (int c : model.nodes[size_t(i)].children) todo.push_back(c);
  }
  // Skins.
  for (const tg::Skin& s : m.skins) {
    ModelSkin skin;
    if (s.joints.empty()) return r.fail("a skin has no joints"), nullptr;
    // Two limits apply, the caller's budget and the engine's fixed maximum; the message names the
    // smaller one.
    if (s.joints.size() > budget.maxBones || s.joints.size() > kMaxSkinBones)
      return r.fail("over the bone budget (" + std::to_string(s.joints.size()) + " bones, at most " +
                    std::to_string(std::min(budget.maxBones, kMaxSkinBones)) + ")"),
             nullptr;
    for (int j : s.joints) {
      if (j < 0 || size_t(j) >= model.nodes.size()) return r.fail("a skin's joint index is out of range"), nullptr;
      skin.joints.push_back(j);
    }
    // Starts as identity matrices, which stay in place when the file gives none. Extra matrices
    // beyond the joint count are ignored.
    auto ibm = std::make_shared<std::vector<Mat4>>(s.joints.size(), Mat4(1.f));
    if (s.inverseBindMatrices >= 0) {
      std::vector<float> f;
      size_t n = 0;
      if (!r.read(s.inverseBindMatrices, TINYGLTF_TYPE_MAT4, f, n, false)) return nullptr;
      if (n < s.joints.size()) return r.fail("a skin has fewer bind matrices than joints"), nullptr;
      for (size_t j = 0; j < s.joints.size(); ++j) {
        Mat4 mm(1.f);
        std::copy(f.begin() + long(j * 16), f.begin() + long(j * 16 + 16), glm::value_ptr(mm));
        (*ibm)[j] = kMirror * mm * kMirror;
      }
    }
    skin.inverseBind = ibm;
    // The largest single skin, not the sum: skins of 20 and 35 joints give 35.
    model.bones = std::max(model.bones, skin.joints.size());
    model.skins.push_back(std::move(skin));
  }
  // Meshes, once per mesh and skin they are drawn with.
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const tg::Node& n = m.nodes[i];
    if (n.mesh < 0) continue;
    if (size_t(n.mesh) >= m.meshes.size()) return r.fail("a node's mesh index is out of range"), nullptr;
    int skin = n.skin;
    if (skin >= int(m.skins.size())) return r.fail("a node's skin index is out of range"), nullptr;
    // Every negative value means "no skin"; folding them into -1 keeps one key per mesh in
    // partsOf.
    if (skin < -1) skin = -1;
    auto key = std::make_pair(n.mesh, skin);
    if (!b.partsOf.count(key) && !buildMesh(r, b, n.mesh, skin, budget)) return nullptr;
    model.nodes[i].parts = b.partsOf[key];
    model.nodes[i].skin = skin;
  }
  if (!buildClips(r, model)) return nullptr;
  return b.model;
}

}  // namespace

// Returns the first match in file order, so of two nodes with the same name the later one is not
// found this way. -1 means no such node.
int Model::findNode(std::string_view name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return int(i);
  return -1;
}

// Cheap checks on the header run first, so the common cases (wrong kind of file, cut off, too
// large) get a clear message before the parser starts. Returns null with error set on failure; on
// success error is empty.
std::shared_ptr<Model> parseModel(const uint8_t* data, size_t size, std::string_view file, const ModelBudget& budget,
                                  std::string& error) {
  error.clear();
  // 20 bytes are the 12-byte file header plus the 8-byte header of the first chunk.
  if (!data || size < 20) return error = "not a glTF binary (too short)", nullptr;
  if (std::memcmp(data, "glTF", 4) != 0) return error = "not a glTF binary (no glTF header)", nullptr;
  uint32_t declared = 0;
  // Bytes 8 to 11 hold the length the file claims for itself. A longer buffer is accepted; only a
  // shorter one is cut off.
  std::memcpy(&declared, data + 8, 4);
  if (declared > size) return error = "truncated (" + std::to_string(size) + " of " + std::to_string(declared) + " bytes)", nullptr;
  if (size > budget.maxBytes) return error = "larger than " + std::to_string(budget.maxBytes >> 20) + " MB", nullptr;
  tg::Model m;
  tg::TinyGLTF gltf;
  gltf.SetImageLoader(decodeImage, nullptr);
  // Makes the parser keep the raw JSON text of the extras, which build copies into the nodes and
  // the model.
  gltf.SetStoreOriginalJSONForExtrasAndExtensions(true);
  std::string err, warn;
  bool ok = false;
  // The parser and build may throw on odd input, for example when an allocation fails; both are
  // wrapped so callers get an error text and never an exception derived from std::exception.
  try {
    ok = gltf.LoadBinaryFromMemory(&m, &err, &warn, data, unsigned(size), "");
  } catch (const std::exception& e) {
    err = e.what();
  }
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    // The parser's report can span several lines; joined with semicolons it fits into one log
    // line.
    std::replace(err.begin(), err.end(), '\n', ';');
    error = "malformed (" + (err.empty() ? std::string("unreadable") : err) + ")";
    return nullptr;
  }
  std::shared_ptr<Model> model;
  try {
    model = build(m, file, budget, error);
  } catch (const std::exception& e) {
    error = std::string("malformed (") + e.what() + ")";
    return nullptr;
  }
  if (!model && error.empty()) error = "malformed";
  return model;
}

// Checks the size on disk before allocating the buffer. A file that shrinks between the size query
// and the read ends as "unreadable", because the read comes up short.
std::shared_ptr<Model> loadModelFile(const std::filesystem::path& path, const ModelBudget& budget, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return error = "missing", nullptr;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return error = "unreadable", nullptr;
  if (size > budget.maxBytes) return error = "larger than " + std::to_string(budget.maxBytes >> 20) + " MB", nullptr;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(size);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) return error = "unreadable", nullptr;
  return parseModel(bytes.data(), bytes.size(), path.filename().string(), budget, error);
}

// Stands in for a model that could not be loaded, so callers have something to draw. It has one
// part, one node and an empty clip set; the load error travels along in the model.
std::shared_ptr<Model> placeholderModel(std::string_view file, std::string error) {
  auto model = std::make_shared<Model>();
  model->file = std::string(file);
  model->placeholder = true;
  model->error = std::move(error);
  auto box = std::make_shared<MeshAsset>();
  box->name = "placeholder";
  // A 0.5 m box standing on the origin, six faces of two triangles each.
  const Vec3 lo(-0.25f, 0.f, -0.25f), hi(0.25f, 0.5f, 0.25f);
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side) {
      Vec3 n(0.f);
      n[axis] = side ? 1.f : -1.f;
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      const uint32_t base = uint32_t(box->vertices.size());
      // The low bit of k picks the side along u, the next bit the side along v: k = 0 to 3 gives
      // (lo, lo), (hi, lo), (lo, hi), (hi, hi). The triangles 0-1-3 and 0-3-2 then cover the
      // square.
      for (int k = 0; k < 4; ++k) {
        Vec3 p;
        p[axis] = side ? hi[axis] : lo[axis];
        p[u] = (k & 1) ? hi[u] : lo[u];
        p[v] = (k & 2) ? hi[v] : lo[v];
        MeshAssetVertex vert;
        vert.pos = p;
        vert.normal = n;
        vert.uv = Vec4(float(k & 1), float((k >> 1) & 1), 0, 0);
        box->vertices.push_back(vert);
      }
      uint32_t tri[6] = {base, base + 1, base + 3, base, base + 3, base + 2};
      // Outward normals with cross(b - a, c - a): flip the faces whose corner order goes inward.
      Vec3 face = glm::cross(box->vertices[tri[1]].pos - box->vertices[tri[0]].pos,
                             box->vertices[tri[2]].pos - box->vertices[tri[0]].pos);
      // u and v follow the axis in cyclic order, so faces on the high side already point outward
      // and those on the low side are flipped.
      if (glm::dot(face, n) < 0) std::swap(tri[1], tri[2]), std::swap(tri[4], tri[5]);
      box->indices.insert(box->indices.end(), tri, tri + 6);
    }
  box->boundsMin = lo;
  box->boundsMax = hi;
  // Made at the first placeholder and shared by all later ones.
  static MaterialPtr magenta = Material::create("model placeholder", Color{1.f, 0.f, 1.f, 1.f});
  model->parts.push_back({box, magenta});
  ModelNode node;
  node.name = "Placeholder";
  node.parts = {0};
  model->nodes.push_back(node);
  model->roots = {0};
  model->triangles = 12;
  auto clips = std::make_shared<ClipSet>();
  clips->source = model->file;
  model->clips = clips;
  return model;
}

// ---------------------------------------------------------------- the shipped models

namespace {
// State shared by all the Models functions. The lock covers root, models and order. The
// transparent std::less<> lets get look up a string_view without building a string.
struct Library {
  std::mutex lock;
  std::filesystem::path root;
  ModelBudget budget;
  std::map<std::string, ModelPtr, std::less<>> models;
  std::vector<Models::Loaded> order;
};
// Created at first use, so code that runs during static initialisation can call it too.
Library& library() {
  static Library l;
  return l;
}
}  // namespace

void Models::setRoot(std::filesystem::path dir) {
  std::lock_guard g(library().lock);
  library().root = std::move(dir);
}

// Looks in three places: the folder given to setRoot, then the models installed next to the
// running program, then the source tree. Takes the lock itself, so it must not be called with the
// lock held.
std::filesystem::path Models::root() {
  {
    std::lock_guard g(library().lock);
    if (!library().root.empty()) return library().root;
  }
  std::error_code ec;
  // Linux's link to the running program. Where it does not exist, ec is set and the source folder
  // is used.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto installed = (exe.parent_path() / CT_DATA_RELATIVE / "models").lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return CT_SOURCE_MODELS_DIR;
}

ModelBudget& Models::budget() { return library().budget; }

// Returns the cached model or loads it, and never returns null: a failed load is cached as a
// placeholder, so it is logged once and not tried again until clear.
ModelPtr Models::get(std::string_view name) {
  Library& l = library();
  {
    std::lock_guard g(l.lock);
    if (auto it = l.models.find(name); it != l.models.end()) return it->second;
  }
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  // The lock is free from here until the result is stored: root takes it too and would deadlock,
  // and a slow load does not hold up other threads.
  const std::filesystem::path dir = root();
  static std::once_flag told;
  std::call_once(told, [&] { log::info("models: reading {}", dir.string()); });
  std::shared_ptr<Model> m = loadModelFile(dir / std::string(name), budget(), error);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (m) {
    // Replaces the bare file name from loading with the name asked for, which may include a
    // folder. Mesh and material names keep the bare one.
    m->file = std::string(name);
    m->loadMs = ms;
    log::info("model {}: {} nodes, {} triangles, {} bones, {} clips, loaded in {:.1f} ms", name, m->nodes.size(),
              m->triangles, m->bones, m->clips ? m->clips->clips.size() : 0, ms);
  } else {
    log::error("model {}: {}; showing a placeholder", name, error);
    m = placeholderModel(name, error);
  }
  std::lock_guard g(l.lock);
  // Two threads can load the same model at once. emplace keeps whichever arrives first, both
  // callers get that one, and only it is entered in the load order.
  auto [it, fresh] = l.models.emplace(std::string(name), m);
  if (fresh) l.order.push_back({std::string(name), ms, m->placeholder});
  return it->second;
}

// Empties the cache and the load list together, so the next get reads its file again and lists it
// anew. The root and the budget stay.
void Models::clear() {
  std::lock_guard g(library().lock);
  library().models.clear();
  library().order.clear();
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on loading.
std::vector<Models::Loaded> Models::loaded() {
  std::lock_guard g(library().lock);
  return library().order;
}

}  // namespace ct
