/*
 * Draws one 3-D view per frame with OpenGL 3.3, using instanced batches of built-in primitives and
 * loaded models. A frame runs begin(), then any number of submit() and submitOutline() calls, then
 * end(). Submitting culls an item against the view volume and queues it with its texture, mesh
 * slot and distance. end() picks the cheapest shader variant per item, sorts, packs all instances
 * into one buffer and draws opaque items, sky, blended items and outlines in that order. Shader
 * variants, textures and model buffers are made on first use and kept until the destructor;
 * prepare() can force that cost before the first frame.
 */
#include "platform/render/gl_renderer.h"

#include "platform/core/log.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace ct {

namespace {

// The lit shaders are built per variant (texture or not, lit or not, fog falloff, point-light
// count) with the choices fixed at compile time: a software rasteriser runs every branch of
// per-pixel code, so unused features would still cost on every pixel.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec3 iN0;
layout(location = 8) in vec3 iN1;
layout(location = 9) in vec3 iN2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
layout(location = 12) in vec4 iUV;
#if MODEL
layout(location = 13) in vec4 aColor;
#endif
#if SKINNED
layout(location = 14) in uvec4 aJoints;
layout(location = 15) in vec4 aWeights;
uniform mat4 uBones[BONES];
#endif
uniform mat4 uViewProj;
#if NEED_WORLD
out vec3 vWorld;
#endif
#if !UNLIT && FLAT
// Flat-faced meshes: the normal, and with it the sun's term, is the same over a whole face, so
// it is worked out once per vertex and not interpolated (two-sided faces get both sides).
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
flat out vec3 vNormal;
flat out vec3 vLightFront;
flat out vec3 vLightBack;
#elif !UNLIT
out vec3 vNormal;
#endif
#if TEXTURED
out vec2 vUV;
#endif
// Per-instance values stay flat: the rasteriser then skips interpolating them on every pixel.
// Model meshes carry vertex colours, which must blend across the face.
#if MODEL
out vec4 vColor;
#else
flat out vec4 vColor;
#endif
flat out vec3 vEmission;
void main() {
#if SKINNED
  // Up to four joints a vertex; the instance matrix applies after the skin (an outline's growth).
  mat4 skin = uBones[aJoints.x] * aWeights.x + uBones[aJoints.y] * aWeights.y + uBones[aJoints.z] * aWeights.z +
              uBones[aJoints.w] * aWeights.w;
  vec4 w = mat4(iM0, iM1, iM2, iM3) * (skin * vec4(aPos, 1.0));
  vec3 aN = mat3(skin) * aNormal;
#else
  vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
  vec3 aN = aNormal;
#endif
#if NEED_WORLD
  vWorld = w.xyz;
#endif
#if !UNLIT && FLAT
  vec3 n = normalize(mat3(iN0, iN1, iN2) * aN);
  vNormal = n;
  float sun = dot(n, -uSunDir);
  vLightFront = uAmbient + uSunColor * max(sun, 0.0);
  vLightBack = uAmbient + uSunColor * max(-sun, 0.0);
#elif !UNLIT
  vNormal = mat3(iN0, iN1, iN2) * aN;
#endif
#if TEXTURED
  vUV = aUV * iUV.zw + iUV.xy;
#endif
#if MODEL
  vColor = iColor * aColor;
#else
  vColor = iColor;
#endif
  vEmission = iEmission.rgb;
  gl_Position = uViewProj * w;
}
)";

// Needs the same defines as kLitVs, or the in and out variables would not match at link time. A
// point light fades with the square of (1 - distance / range): at distance 5 of range 10, d2 is
// 25, inv is 0.2 and w is 0.1, so att is 0.5 and a quarter of the light is left. In the fog part f
// is the share of the surface colour that survives, so f = 1 means no fog. Emission is added after
// the lighting but before the fog, so glowing surfaces fade with distance too.
const char* kLitFs = R"(
#if NEED_WORLD
in vec3 vWorld;
#endif
#if !UNLIT && FLAT
flat in vec3 vNormal;
flat in vec3 vLightFront;
flat in vec3 vLightBack;
#elif !UNLIT
in vec3 vNormal;
#endif
#if TEXTURED
in vec2 vUV;
#endif
#if MODEL
in vec4 vColor;
#else
flat in vec4 vColor;
#endif
flat in vec3 vEmission;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
#if POINTS > 0
uniform vec4 uPointPos[POINTS];   // xyz, 1 / range
uniform vec3 uPointColor[POINTS];
#endif
uniform vec3 uFogColor;
uniform vec3 uFogParams;     // linear scale and offset by distance, density
uniform vec3 uEye;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
  vec4 base = vColor;
#if TEXTURED
  base *= texture(uTex, vUV);
#endif
  vec3 c = base.rgb;
#if !UNLIT
#if FLAT
  vec3 light = gl_FrontFacing ? vLightFront : vLightBack;
#if POINTS > 0
  vec3 n = gl_FrontFacing ? vNormal : -vNormal;
#endif
#else
  vec3 n = normalize(vNormal);
  n = gl_FrontFacing ? n : -n;
  vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
#endif
#if POINTS > 0
  for (int i = 0; i < POINTS; ++i) {
    vec3 d = uPointPos[i].xyz - vWorld;
    float d2 = max(dot(d, d), 1e-8);
    float inv = inversesqrt(d2);  // one reciprocal root instead of a root and two divisions
    float att = clamp(1.0 - d2 * inv * uPointPos[i].w, 0.0, 1.0);
    light += uPointColor[i] * (max(dot(n, d), 0.0) * inv * att * att);
  }
#endif
  c *= light;
#endif
  c += vEmission;
#if FOG != 0
  vec3 toEye = vWorld - uEye;
#if FOG == 1
  float f = clamp(length(toEye) * uFogParams.x + uFogParams.y, 0.0, 1.0);
#elif FOG == 2
  float f = exp(-uFogParams.z * length(toEye));
#else
  // exp(-(density * distance)^2) needs no root: the squared distance will do.
  float f = exp(-uFogParams.z * uFogParams.z * dot(toEye, toEye));
#endif
  c = mix(uFogColor, c, f);
#endif
  oColor = vec4(c, base.a);
}
)";

// Has no version line of its own: init() puts the version, SKINNED and BONES in front of it. The
// attribute locations equal those of kLitVs, so the same vertex arrays and instance buffer serve
// both programs.
const char* kFlatVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 10) in vec4 iColor;
#if SKINNED
layout(location = 14) in uvec4 aJoints;
layout(location = 15) in vec4 aWeights;
uniform mat4 uBones[BONES];
#endif
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = iColor;
#if SKINNED
  mat4 skin = uBones[aJoints.x] * aWeights.x + uBones[aJoints.y] * aWeights.y + uBones[aJoints.z] * aWeights.z +
              uBones[aJoints.w] * aWeights.w;
  gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * (skin * vec4(aPos, 1.0)));
#else
  gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
#endif
}
)";

// Writes the instance colour unlit. The outline mask uses it with colour writes off, the outline
// shell with them on.
const char* kFlatFs = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// One triangle covering the screen at the far plane, drawn after the opaque objects so only
// the pixels they leave are shaded. The far point is affine in NDC, so it interpolates exactly;
// the gradient by the view ray's height is read from a small texture instead of two pow()s a pixel.
const char* kSkyVs = CT_GLSL_SCREEN_TRIANGLE R"(
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
  vec2 p = screenCorner();
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec4 vFar;
uniform vec3 uEye;
uniform sampler1D uGradient;
out vec4 oColor;
void main() {
  vec3 dir = vFar.xyz / vFar.w - uEye;
  float h = dir.y * inversesqrt(dot(dir, dir));
  oColor = vec4(texture(uGradient, h * 0.5 + 0.5).rgb, 1.0);
}
)";

Vec3 rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }

// Boxes, planes and quads: flat faces, lit by the sun once per vertex.
bool flatShape(PrimitiveShape s) {
  // Other shapes need a normal per pixel. Adding a curved shape here would give each of its
  // triangles one single shade.
  return s == PrimitiveShape::Box || s == PrimitiveShape::Plane || s == PrimitiveShape::Quad;
}

// A mesh's local box through a transform: its world centre and the half size of the world box
// around it (the local half size through the absolute linear part).
struct WorldBox {
  Vec3 centre, half;
};
WorldBox worldBox(const Mat4& model, const Vec3& lo, const Vec3& hi) {
  WorldBox b{Vec3(model * Vec4((lo + hi) * 0.5f, 1.f)), Vec3(0.f)};
  Vec3 local = (hi - lo) * 0.5f;
  // Each local axis adds its absolute reach along the world axes. A half size of (1, 2, 3) turned
  // 90 degrees about y becomes (3, 2, 1); a half size of (1, 1, 1) turned 45 degrees about y
  // becomes about (1.41, 1, 1.41).
  for (int c = 0; c < 3; ++c) b.half += glm::abs(Vec3(model[c])) * local[c];
  return b;
}

// Against the world box, not the bounding sphere: a long wall's sphere reaches the lamps of the
// rooms beside it, its box does not. A lamp adds nothing past its range.
bool lampReaches(const PointLight& p, const Vec3& boxMin, const Vec3& boxMax) {
  // The same lower bound as end() uses for the 1 / range it uploads, so this test and the shader
  // agree on a lamp's reach.
  float range = std::max(p.range, 1e-3f);
  // The clamp gives the point of the box nearest to the lamp. A lamp inside the box gives a zero
  // distance and so reaches it. For a box from 0 to 1 on x and a lamp at x = 4 with range 2, the
  // distance is 3 and the lamp is left out.
  Vec3 d = p.position - glm::clamp(p.position, boxMin, boxMax);
  return glm::dot(d, d) < range * range;
}

// The slot of a lit shader variant; unlit variants have no light terms.
size_t litIndex(bool textured, bool unlit, int fog, int points, bool flat, int kind = 0) {
  // Combinations that compile to the same code fall together in one slot. litVariant() makes the
  // same reductions before it builds the defines.
  if (unlit) points = 0, flat = false;
  if (kind) flat = false;
  // A mixed-radix number: 2 texture states, 2 lit states, 4 fog modes, 5 lamp counts (0 to 4), 2
  // face kinds and 3 mesh kinds, so below 480. Textured, lit, fog 2, 3 lamps, flat and kind 0
  // gives 1 + 0 + 8 + 48 + 80 = 137. A fifth lamp would spill into the flat digit, which is why
  // callers cap the count at 4.
  return size_t(textured) + 2 * size_t(unlit) + 4 * size_t(fog) + 16 * size_t(points) + 80 * size_t(flat) +
         160 * size_t(kind);
}

// Mesh numbers below this are primitives, as shape * kMeshDetails + detail; loaded models are
// numbered from here up.
constexpr int kPrimitiveMeshes = kPrimitiveShapeCount * kMeshDetails;

}  // namespace

// ---- RenderView ----

std::optional<Vec3> RenderView::project(const Vec3& world) const {
  // Points at or behind the eye plane of a perspective view have no usable w and give nullopt.
  // Points outside the sides of the view are still returned, with coordinates outside the
  // viewport.
  Vec4 clip = viewProjection() * Vec4(world, 1.f);
  if (clip.w <= 1e-6f) return std::nullopt;
  Vec3 ndc = Vec3(clip) / clip.w;
  // Screen y runs downwards while NDC y runs upwards, hence the flipped sign. In an 800 by 600
  // view at the origin, NDC (0.5, 0.5) lands at x = 0.75 * 800 = 600 and y = 0.25 * 600 = 150.
  // Depth goes from -1..1 to 0..1.
  return Vec3(float(x) + (ndc.x * 0.5f + 0.5f) * float(width), float(y) + (0.5f - ndc.y * 0.5f) * float(height),
              ndc.z * 0.5f + 0.5f);
}

// pose places the camera in the world, so its inverse is the view matrix and its last column is
// the eye position. A height of 0 is taken as 1, which keeps the aspect ratio finite for a
// collapsed window.
RenderView RenderView::perspective(const Mat4& pose, float fovYDeg, float nearZ, float farZ, int w, int h) {
  RenderView v;
  v.view = glm::inverse(pose);
  v.eye = Vec3(pose[3]);
  // Left-handed: the camera's +z is into the screen.
  v.projection = glm::perspectiveLH_NO(glm::radians(fovYDeg), float(w) / float(std::max(h, 1)), nearZ, farZ);
  v.width = w;
  v.height = h;
  return v;
}

// halfHeight is in world units and the width follows the aspect: 10 at 1600 by 800 gives a half
// width of 20. The resulting projection has 1 in its [3][3] element where a perspective one has 0,
// and queue() tells the two apart by that.
RenderView RenderView::orthographic(const Mat4& pose, float halfHeight, float nearZ, float farZ, int w, int h) {
  RenderView v;
  v.view = glm::inverse(pose);
  v.eye = Vec3(pose[3]);
  float halfWidth = halfHeight * float(w) / float(std::max(h, 1));
  v.projection = glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearZ, farZ);
  v.width = w;
  v.height = h;
  return v;
}

// ---- GLRenderer ----

GLRenderer::~GLRenderer() {
  // A renderer that never became ready makes no GL calls here. For a ready one, the GL context it
  // was set up in must still be current.
  if (!ready_) return;
  for (auto& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& m : models_) {
    glDeleteVertexArrays(1, &m.gpu.vao);
    glDeleteBuffers(1, &m.gpu.vbo);
    glDeleteBuffers(1, &m.gpu.ibo);
  }
  for (auto& i : images_) glDeleteTextures(1, &i.tex);
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t);
  // A zero entry records a sprite name for which no bitmap could be made.
  for (auto& [k, t] : sprites_)
    if (t) glDeleteTextures(1, &t);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &skyVao_);
  if (skyTexture_) glDeleteTextures(1, &skyTexture_);
  for (auto& v : lit_)
    if (v.program) glDeleteProgram(v.program);
  glDeleteProgram(flatProgram_);
  if (flatSkinnedProgram_) glDeleteProgram(flatSkinnedProgram_);
  glDeleteProgram(skyProgram_);
}

// Needs a current GL context. Calling it again after success does nothing. ready_ is set last, and
// prepare(), submit(), submitOutline() and end() return at once until it is.
bool GLRenderer::init(std::string& error) {
  if (ready_) return true;
  // The common variant up front, so a driver that refuses the shaders fails here.
  if (!litVariant(true, false, 0, 0, false, error)) return false;
  const std::string bones = "#define BONES " + std::to_string(kMaxSkinBones) + "\n";
  const std::string flatVs = "#version 330 core\n#define SKINNED 0\n" + bones + kFlatVs;
  flatProgram_ = gl::buildProgram(flatVs.c_str(), kFlatFs, error);
  if (!flatProgram_) return false;
  // Skinned outlines: a driver without room for the bones draws them unrimmed rather than failing.
  std::string skinErr;
  const std::string flatSkinnedVs = "#version 330 core\n#define SKINNED 1\n" + bones + kFlatVs;
  // The refusal text goes into its own string so that the caller's error stays empty when only
  // this optional program is missing. submitOutline() checks the program before queueing a skinned
  // outline.
  flatSkinnedProgram_ = gl::buildProgram(flatSkinnedVs.c_str(), kFlatFs, skinErr);
  if (flatSkinnedProgram_) flatSkinnedBones_ = glGetUniformLocation(flatSkinnedProgram_, "uBones");
  skyProgram_ = gl::buildProgram(kSkyVs, kSkyFs, error);
  if (!skyProgram_) return false;
  skyInvViewProjLoc_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
  skyEyeLoc_ = glGetUniformLocation(skyProgram_, "uEye");
  glUseProgram(skyProgram_);
  // A sampler's texture unit is stored in the program, so setting it once is enough, but the
  // program has to be in use for the call. drawSky() binds the gradient to that same unit 0.
  glUniform1i(glGetUniformLocation(skyProgram_, "uGradient"), 0);
  glUseProgram(0);

  // The buffer has no storage yet: prepare() or end() allocates it when the first instances are
  // known.
  glGenBuffers(1, &instanceVbo_);
  // The sky triangle reads no attributes, but the core profile still refuses to draw without a
  // vertex array bound.
  glGenVertexArrays(1, &skyVao_);
  // The slot order is shape first, detail second. queue() rebuilds the same number, so this layout
  // must not change on its own.
  for (size_t s = 0; s < meshes_.size(); ++s) {
    MeshData data = makePrimitive(PrimitiveShape(int(s) / kMeshDetails), int(s) % kMeshDetails);
    MeshGpu& m = meshes_[s];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // The element buffer binding belongs to the vertex array, so it has to be made while m.vao is
    // bound; drawRun() then needs to bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    auto stride = GLsizei(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Attributes 3 to 12 advance once per instance. Only the enabling and the divisor are fixed
    // here; bindInstances() sets their pointers before each draw, because the starting offset
    // differs from run to run.
    for (GLuint a = 3; a <= 12; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    m.indexCount = GLsizei(data.indices.size());
    m.boundsMin = data.boundsMin;
    m.boundsMax = data.boundsMax;
  }
  glBindVertexArray(0);
  // One check covers all the calls above. GL keeps an error flag until it is read, so an error
  // left by earlier code in the same context would be reported here as well.
  std::string glErr = gl::errorText();
  if (!glErr.empty()) {
    error = "renderer set-up: " + glErr;
    return false;
  }
  ready_ = true;
  return true;
}

// Returns the cached program for this combination, building it on the first request. It gives
// nullptr when the driver refuses it; the error text is filled only on the attempt that fails, not
// on later requests for the same slot.
GLRenderer::LitVariant* GLRenderer::litVariant(bool textured, bool unlit, int fog, int points, bool flat,
                                               std::string& error, int kind) {
  // Repeated from litIndex() because the reduced values also go into the defines below. Without it
  // the text compiled could differ from what the slot stands for.
  if (unlit) points = 0, flat = false;
  if (kind) flat = false;
  size_t index = litIndex(textured, unlit, fog, points, flat, kind);
  LitVariant& v = lit_[index];
  if (v.program) return &v;
  if (v.failed) return nullptr;
  // World position is passed to the pixel shader only when fog or lamps need it. Kind 1 is a model
  // and kind 2 a skinned model, so MODEL is on for both and SKINNED for the second alone.
  std::string defs = "#version 330 core\n#define TEXTURED " + std::to_string(int(textured)) + "\n#define UNLIT " +
                     std::to_string(int(unlit)) + "\n#define FOG " + std::to_string(fog) + "\n#define POINTS " +
                     std::to_string(points) + "\n#define NEED_WORLD " + std::to_string(int(fog != 0 || points > 0)) +
                     "\n#define FLAT " + std::to_string(int(flat)) + "\n#define MODEL " + std::to_string(int(kind >= 1)) +
                     "\n#define SKINNED " + std::to_string(int(kind == 2)) + "\n#define BONES " +
                     std::to_string(kMaxSkinBones) + "\n";
  std::string vs = defs + kLitVs, fs = defs + kLitFs;
  v.program = gl::buildProgram(vs.c_str(), fs.c_str(), error);
  if (!v.program) {
    v.failed = true;  // not tried again every frame
    log::warn("lit shader variant refused: {}", error);
    return nullptr;
  }
  // A uniform that a variant does not use has location -1, and GL ignores writes to -1. end() can
  // therefore set the common uniforms without asking which ones a variant has.
  auto loc = [&](const char* n) { return glGetUniformLocation(v.program, n); };
  v.viewProj = loc("uViewProj");
  v.ambient = loc("uAmbient");
  v.sunDir = loc("uSunDir");
  v.sunColor = loc("uSunColor");
  v.pointPos = loc("uPointPos");
  v.pointColor = loc("uPointColor");
  v.fogColor = loc("uFogColor");
  v.fogParams = loc("uFogParams");
  v.eye = loc("uEye");
  v.bones = loc("uBones");
  // The size of the lamp arrays compiled into this program, and so the most that may be uploaded
  // to it.
  v.points = points;
  glUseProgram(v.program);
  glUniform1i(loc("uTex"), 0);
  glUseProgram(0);
  return &v;
}

// The pattern is generated once per distinct key; later requests return the same texture, which
// lives as long as the renderer.
GLuint GLRenderer::texture(const PatternKey& key) {
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second;
  Bitmap img = makeTexture(key);
  GLuint t = gl::uploadRgba(img.rgba.data(), img.width, img.height, true, true);
  textures_.emplace(key, t);
  return t;
}

GLuint GLRenderer::spriteTexture(const std::string& name) {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  Bitmap img = makeSprite(name, 128);
  // An empty bitmap gives texture 0, and that 0 is cached too, so an unknown name is not generated
  // again on every call.
  GLuint t = img.width ? gl::uploadRgba(img.rgba.data(), img.width, img.height, false, true) : 0;
  sprites_.emplace(name, t);
  return t;
}

GLuint GLRenderer::imageTexture(const std::shared_ptr<const ImagePixels>& image, TextureFilter filter, bool repeat) {
  // A null image, an empty size or too few bytes gives 0, which draws untextured. A 2 by 2 image
  // needs 16 bytes; with fewer the upload would read past the end. The sizes are widened before
  // multiplying so that large images do not overflow int.
  if (!image || image->width <= 0 || image->height <= 0 ||
      image->rgba.size() < size_t(image->width) * size_t(image->height) * 4)
    return 0;
  // Images match by pointer, not by content. Filter and wrapping are part of the texture object,
  // so one image used with two filters takes two textures.
  for (const ImageTex& i : images_)
    if (i.image == image && i.filter == filter && i.repeat == repeat) return i.tex;
  // Colour images hold display values, as every colour the renderer lights does: sampled as they are.
  GLuint t = gl::uploadRgba(image->rgba.data(), image->width, image->height, repeat, filter == TextureFilter::Trilinear);
  if (filter == TextureFilter::Nearest) {
    // These calls act on whatever is bound to GL_TEXTURE_2D, so they rely on uploadRgba() leaving
    // the new texture bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  // Storing the shared pointer keeps the image alive, so its address cannot be taken over by
  // another image and match this entry by mistake.
  images_.push_back({image, filter, repeat, t});
  return t;
}

// Uploads a model the first time it is seen and returns its mesh number. The asset must not be
// null. The lookup goes by address, so changing an asset's contents later does not reach the GPU
// copy.
int GLRenderer::modelSlot(const std::shared_ptr<const MeshAsset>& asset) {
  if (auto it = modelSlots_.find(asset.get()); it != modelSlots_.end()) return it->second;
  ModelGpu m;
  m.asset = asset;
  MeshGpu& g = m.gpu;
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(asset->vertices.size() * sizeof(MeshAssetVertex)), asset->vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(asset->indices.size() * sizeof(uint32_t)), asset->indices.data(),
               GL_STATIC_DRAW);
  auto stride = GLsizei(sizeof(MeshAssetVertex));
  auto at = [](size_t off) { return reinterpret_cast<void*>(off); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshAssetVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshAssetVertex, normal)));
  glEnableVertexAttribArray(2);
  // Four floats are supplied, but the shader declares a vec2 and reads only the first two.
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshAssetVertex, uv)));
  for (GLuint a = 3; a <= 12; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glEnableVertexAttribArray(13);
  glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshAssetVertex, color)));
  glEnableVertexAttribArray(14);
  // The integer form is required: the shader indexes uBones with a uvec4, and the plain call would
  // convert the joint numbers to floats.
  glVertexAttribIPointer(14, 4, GL_UNSIGNED_BYTE, stride, at(offsetof(MeshAssetVertex, joints)));
  glEnableVertexAttribArray(15);
  glVertexAttribPointer(15, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshAssetVertex, weights)));
  glBindVertexArray(0);
  g.indexCount = GLsizei(asset->indices.size());
  g.boundsMin = asset->boundsMin;
  g.boundsMax = asset->boundsMax;
  models_.push_back(std::move(m));
  // The first model gets kPrimitiveMeshes itself, the second one more, and gpuMesh() subtracts the
  // same base.
  int slot = kPrimitiveMeshes + int(models_.size()) - 1;
  modelSlots_.emplace(asset.get(), slot);
  return slot;
}

const GLRenderer::MeshGpu& GLRenderer::gpuMesh(int mesh) const {
  return mesh < kPrimitiveMeshes ? meshes_[size_t(mesh)] : models_[size_t(mesh - kPrimitiveMeshes)].gpu;
}

int GLRenderer::builtVariants() const {
  return int(std::count_if(lit_.begin(), lit_.end(), [](const LitVariant& v) { return v.program != 0; }));
}

// Warms up the shaders that a set of items will need by drawing one small instance for every new
// combination of framebuffer, variant, blending and sampler kind. Call it with the framebuffer
// bound that the frames will use, since that is part of the combination. It returns how many
// combinations were new, counting those the driver refused.
int GLRenderer::prepare(const std::vector<DrawItem>& items, FogFalloff fog, const std::vector<PointLight>& lamps) {
  if (!ready_) return 0;
  // The driver compiles pixel code per shader, blend state and kind of sampler on the first draw
  // that uses them: that first draw is what a frame would pay for.
  struct Want {
    int shape, fog, points;
    bool unlit, blend;
    GLuint tex;
    uint64_t key;
    int kind = 0, mesh = -1;
  };
  std::vector<Want> wants;
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  GLuint patternTex = 0, spriteTex = 0;
  for (const DrawItem& d : items) {
    GLuint tex = d.texture ? texture(*d.texture) : d.textureHandle;
    if (!tex && d.image) tex = imageTexture(d.image, d.imageFilter, d.imageRepeat);
    // 0 is untextured, 1 a generated pattern, 2 a texture handle or an image. They stay separate
    // because their textures can differ in wrapping and filtering.
    int sampler = !tex ? 0 : d.texture ? 1 : 2;
    // Only the kind of sampler matters for the warm-up, so the first pattern texture found stands
    // in for all of them; handles are treated the same way below. Images keep their own texture.
    if (sampler == 1) tex = patternTex ? patternTex : (patternTex = tex);
    if (sampler == 2 && !d.image) tex = spriteTex ? spriteTex : (spriteTex = tex);
    const int kind = !d.mesh ? 0 : (d.bones && d.boneCount > 0 && d.mesh->skinned ? 2 : 1);
    const int meshSlot = d.mesh ? modelSlot(d.mesh) : -1;
    bool flat = !d.mesh && flatShape(d.shape);
    bool blend = d.color.a < 1.f || d.blend;
    // The lamps that can reach its world box, as the frame's classify counts them.
    int points = 0;
    if (!d.unlit) {
      const MeshGpu& base = d.mesh ? gpuMesh(meshSlot) : meshes_[size_t(d.shape) * kMeshDetails];
      // A skinned item brings its posed world box, because the bounds of the mesh describe the
      // unposed shape.
      WorldBox box = kind == 2 ? WorldBox{(d.boxMin + d.boxMax) * 0.5f, (d.boxMax - d.boxMin) * 0.5f}
                               : worldBox(d.model, base.boundsMin, base.boundsMax);
      for (const PointLight& p : lamps) points += lampReaches(p, box.centre - box.half, box.centre + box.half);
      points = std::min(points, 4);
    }
    // Both the fogless and the fogged variant are wanted, because classify() turns fog off for
    // items too near to be touched by it. With fog off altogether the two are the same, hence the
    // break.
    for (int f : {0, int(fog)}) {
      auto v = litIndex(tex != 0, d.unlit, f, points, flat, kind);
      // Sampler kind in the low two bits, blending in the third, the variant above them and the
      // framebuffer in the upper 32 bits. Framebuffer 0, variant 137, blended, sampler 1 gives 137
      // * 8 + 4 + 1 = 1101.
      uint64_t key = (uint64_t(uint32_t(target)) << 32) + uint64_t(v) * 8 + uint64_t(blend) * 4 + uint64_t(sampler);
      bool seen = std::find(prepared_.begin(), prepared_.end(), key) != prepared_.end() ||
                  std::any_of(wants.begin(), wants.end(), [&](const Want& w) { return w.key == key; });
      if (!seen)
        wants.push_back({flat ? int(PrimitiveShape::Box) : int(PrimitiveShape::Sphere), f, points, d.unlit, blend, tex,
                         key, kind, meshSlot});
      if (fog == FogFalloff::Off) break;
    }
  }
  if (wants.empty()) return 0;
  Instance inst = makeInstance(DrawItem{}, Color::rgb(1, 1, 1));
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Before the first frame the buffer may have no storage at all, and glBufferSubData can only
  // write into existing storage.
  if (instanceCapacity_ < sizeof(Instance)) {
    instanceCapacity_ = sizeof(Instance);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(Instance)), &inst);
  // A one-pixel viewport keeps the shading cost of each draw minimal while the driver still has to
  // prepare the whole pipeline. end() sets its own viewport again.
  glViewport(0, 0, 1, 1);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glActiveTexture(GL_TEXTURE0);
  const Mat4 identity(1.f);
  // Four black lamps with range 1, enough for the largest variant; being black, they add no light.
  const Vec4 noPos[4] = {Vec4(0, 0, 0, 1), Vec4(0, 0, 0, 1), Vec4(0, 0, 0, 1), Vec4(0, 0, 0, 1)};
  const Vec3 noColor[4] = {Vec3(0.f), Vec3(0.f), Vec3(0.f), Vec3(0.f)};
  std::string err;
  // drawRun() counts into stats_; the copy is put back at the end so that the warm-up does not
  // appear in the frame's figures.
  RenderStats kept = stats_;
  for (const Want& w : wants) {
    // Noted before the build, so a combination whose shader is refused is not attempted again by
    // the next call.
    prepared_.push_back(w.key);
    LitVariant* v = litVariant(w.tex != 0, w.unlit, w.fog, w.points, w.shape == int(PrimitiveShape::Box), err, w.kind);
    if (!v) continue;
    if (w.blend) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glBindTexture(GL_TEXTURE_2D, w.tex);
    glUseProgram(v->program);
    glUniformMatrix4fv(v->viewProj, 1, GL_FALSE, glm::value_ptr(identity));
    if (v->points) {
      glUniform4fv(v->pointPos, v->points, glm::value_ptr(noPos[0]));
      glUniform3fv(v->pointColor, v->points, glm::value_ptr(noColor[0]));
    }
    v->frame = 0;  // the next frame sets every uniform again
    Run run{w.kind ? w.mesh : w.shape * kMeshDetails, w.tex, w.unlit, 0, w.fog != 0, 0, 1};
    if (w.kind == 2) {
      // Identity joints: the mesh in its bind pose.
      std::vector<Mat4> ident(kMaxSkinBones, Mat4(1.f));
      glUniformMatrix4fv(v->bones, GLsizei(ident.size()), GL_FALSE, glm::value_ptr(ident[0]));
    }
    drawRun(run);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  stats_ = kept;
  return int(wants.size());
}

// Starts a frame and makes no GL calls. It must come before the submits, since queue() culls and
// sizes items with the view, planes and pixel scale set here, and since the queues are emptied
// here rather than in end().
void GLRenderer::begin(const RenderView& view, const Color& clear, const std::optional<SkyGradient>& sky) {
  view_ = view;
  clear_ = clear;
  sky_ = sky;
  opaque_.clear();
  blended_.clear();
  outlineMask_.clear();
  outlineShell_.clear();
  bones_.clear();
  stats_ = {};
  // Planes of the view volume (inward normals) from the rows of the view-projection matrix.
  Mat4 m = glm::transpose(view.viewProjection());
  // In clip space a point is inside while -w <= x, y, z <= w. Row 3 plus row 0 is therefore the
  // left plane and row 3 minus row 0 the right one; bottom, top, near and far follow. The
  // transpose makes glm's columns into those rows.
  frustum_ = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  // With unit normals the plane equation gives a distance in world units, which queue() compares
  // directly with a radius.
  for (auto& p : frustum_) p /= glm::length(Vec3(p));
  // The height in pixels of one world unit at distance 1. A 90 degree field of view has 1 in
  // projection[1][1], so a 1080 pixel view gives 540, and a sphere of radius 1 at distance 9
  // appears with a radius of 60 pixels.
  pixelsPerUnit_ = std::fabs(view.projection[1][1]) * float(view.height) * 0.5f;
}

GLRenderer::Instance GLRenderer::makeInstance(const DrawItem& d, const Color& color) {
  Instance in{};
  const float* m = glm::value_ptr(d.model);
  std::copy(m, m + 16, in.model);
  // Normals need the inverse transpose to stay perpendicular to a surface under uneven scaling: a
  // scale of (2, 1, 1) must act on them as (0.5, 1, 1). The shader normalises the result.
  glm::mat3 n = glm::inverseTranspose(glm::mat3(d.model));
  const float* np = glm::value_ptr(n);
  std::copy(np, np + 9, in.normal);
  in.color[0] = color.r;
  in.color[1] = color.g;
  in.color[2] = color.b;
  in.color[3] = color.a;
  in.emission[0] = d.emission.r;
  in.emission[1] = d.emission.g;
  in.emission[2] = d.emission.b;
  in.emission[3] = 1;
  in.uv[0] = d.textureOffset.x;
  in.uv[1] = d.textureOffset.y;
  in.uv[2] = d.textureScale.x;
  in.uv[3] = d.textureScale.y;
  return in;
}

// Turns an item into a queue entry, or nullopt when it lies outside the view. It does not store
// the joints: the callers append them after this test, so culled items take no room in bones_.
std::optional<GLRenderer::Queued> GLRenderer::queue(const DrawItem& d) {
  const int kind = !d.mesh ? 0 : (d.bones && d.boneCount > 0 && d.mesh->skinned ? 2 : 1);
  const int slot = d.mesh ? modelSlot(d.mesh) : int(d.shape) * kMeshDetails;
  const MeshGpu& base = gpuMesh(slot);
  // A skinned mesh's box comes posed from the caller.
  const WorldBox box = kind == 2 ? WorldBox{(d.boxMin + d.boxMax) * 0.5f, (d.boxMax - d.boxMin) * 0.5f}
                                 : worldBox(d.model, base.boundsMin, base.boundsMax);
  const Vec3 centre = box.centre;
  // The longest transformed axis scales the half diagonal, which gives a sphere that holds the
  // mesh under uneven scaling as well. A unit cube scaled by (1, 3, 1) gets 3 * 0.866 = 2.6.
  float axis = std::max({glm::length(Vec3(d.model[0])), glm::length(Vec3(d.model[1])), glm::length(Vec3(d.model[2]))});
  float radius = kind == 2 ? glm::length(box.half) : axis * glm::length(base.boundsMax - base.boundsMin) * 0.5f;
  // An item is dropped only if its sphere lies wholly behind one plane. Near the corners of the
  // view some invisible items pass, which costs time but loses nothing.
  for (const Vec4& p : frustum_)
    if (glm::dot(Vec3(p), centre) + p.w < -radius) return std::nullopt;
  Vec3 off = centre - view_.eye;
  float dist2 = glm::dot(off, off);
  // Coarser meshes as the object's projected radius shrinks (orthographic views keep the fine one).
  int detail = 0;
  bool occluder = false;
  // A zero in [3][3] marks a perspective projection. The distance test prevents a division by zero
  // when the eye sits at the item's centre; such an item keeps the finest mesh.
  if (view_.projection[3][3] == 0.f && dist2 > 1e-6f) {
    float px = radius * pixelsPerUnit_ / std::sqrt(dist2);
    // At 540 pixels per unit, a radius of 1 at distance 30 projects to 18 pixels, which is below
    // 20 but not below 8, so detail 2 is taken.
    detail = px >= 60.f ? 0 : (px >= 20.f ? 1 : (px >= 8.f ? 2 : 3));
    // px is a radius, so an occluder's sphere spans at least half the view's height: in a 1080
    // pixel view it starts at 270 pixels.
    occluder = px >= float(view_.height) * 0.25f;
  }
  // A pattern wins over a handle, and an image is used only when neither gives a texture.
  GLuint tex = d.texture ? texture(*d.texture) : d.textureHandle;
  if (!tex && d.image) tex = imageTexture(d.image, d.imageFilter, d.imageRepeat);
  // Model meshes have one level of detail.
  Queued q{makeInstance(d, d.color), kind ? slot : slot + detail, tex, d.unlit, dist2, centre, radius};
  // classify() tests the lamps against this box, not against the sphere used for culling.
  q.boxMin = centre - box.half;
  q.boxMax = centre + box.half;
  q.occluder = occluder;
  q.kind = kind;
  q.twoSided = d.twoSided || (!d.mesh && d.shape == PrimitiveShape::Quad);
  return q;
}

void GLRenderer::submit(const DrawItem& item) {
  if (!ready_) return;
  // Fully transparent items are dropped before culling and do not count as culled.
  if (item.color.a <= 0.f) return;
  auto q = queue(item);
  if (!q) {
    stats_.culled++;
    return;
  }
  if (q->kind == 2) {
    // An offset, not a pointer, because bones_ may move while it grows. The matrices are copied,
    // so the caller's array only has to last for this call. The cap matches the size of uBones in
    // the shader.
    q->bones = int(bones_.size());
    q->boneCount = std::min(item.boneCount, int(kMaxSkinBones));
    bones_.insert(bones_.end(), item.bones, item.bones + q->boneCount);
  }
  (item.color.a < 1.f || item.blend ? blended_ : opaque_).push_back(*q);
}

// Queues two entries, a mask and an enlarged shell, and leaves the object itself to a separate
// submit(). width is in world units.
void GLRenderer::submitOutline(const DrawItem& item, const Color& color, float width) {
  if (!ready_) return;
  const bool skinned = item.mesh && item.bones && item.boneCount > 0 && item.mesh->skinned;
  if (skinned && !flatSkinnedProgram_) return;
  const MeshGpu& mesh = gpuMesh(item.mesh ? modelSlot(item.mesh) : int(item.shape) * kMeshDetails);
  // A skinned mesh grows about its posed box, after the skin (world space).
  const Vec3 lo = skinned ? item.boxMin : mesh.boundsMin, hi = skinned ? item.boxMax : mesh.boundsMax;
  Vec3 extent = hi - lo;
  Vec3 centre = (hi + lo) * 0.5f;
  Vec3 grow(1.f);
  for (int i = 0; i < 3; ++i) {
    float worldSize = (skinned ? 1.f : glm::length(Vec3(item.model[i]))) * extent[i];
    // Each side moves out by width: a world size of 2 with width 0.1 grows by 1 + 0.2 / 2 = 1.1 to
    // 2.2. An axis with no thickness, such as a plane's, keeps factor 1 instead of dividing by
    // almost zero.
    if (worldSize > 1e-4f) grow[i] = 1.f + 2.f * width / worldSize;
  }
  DrawItem shell = item;
  // Read from right to left: move the centre to the origin, scale, move back. Scaling alone would
  // shift a mesh whose centre is not at its origin.
  const Mat4 growth = glm::translate(Mat4(1.f), centre) * glm::scale(Mat4(1.f), grow) * glm::translate(Mat4(1.f), -centre);
  // The growth is measured in world space for a skinned mesh, so it comes after the model matrix;
  // for the others it is measured in the mesh's own space and comes before it.
  shell.model = skinned ? growth * item.model : item.model * growth;
  auto mask = queue(item);
  if (!mask) return;
  // The flat shader reads no texture, so clearing it lets objects with different textures share a
  // batch.
  mask->tex = 0;
  if (mask->kind == 2) {
    mask->bones = int(bones_.size());
    mask->boneCount = std::min(item.boneCount, int(kMaxSkinBones));
    bones_.insert(bones_.end(), item.bones, item.bones + mask->boneCount);
  }
  // The shell copies the mask's mesh detail and joints and differs only in matrix and colour, so
  // both have the same silhouette apart from the growth.
  Queued rim = *mask;
  rim.inst = makeInstance(shell, color);
  outlineMask_.push_back(*mask);
  outlineShell_.push_back(rim);
}

// Copies the entries into frame_ in list order and groups neighbours that can share one instanced
// draw. frame_ runs on across the lists, so a run's first index addresses the single shared
// buffer.
void GLRenderer::appendRuns(const std::vector<Queued>& list, std::vector<Run>& runs) {
  size_t firstRun = runs.size();  // each list is its own pass: never join the previous list's run
  for (const Queued& q : list) {
    size_t index = frame_.size();
    frame_.push_back(q.inst);
    // Only neighbours are joined: meshes A, A, B, A give three runs, so the sort order decides how
    // well things batch. Matrix, colour, emission and texture placement are per instance and need
    // not match.
    if (runs.size() > firstRun) {
      Run& last = runs.back();
      // Skinned meshes each have their own joints: never batched.
      if (last.mesh == q.mesh && last.tex == q.tex && last.unlit == q.unlit && last.lights == q.lights &&
          last.fog == q.fog && last.first + last.count == index && q.bones < 0 && last.bones < 0 &&
          last.twoSided == q.twoSided) {
        ++last.count;
        continue;
      }
    }
    runs.push_back({q.mesh, q.tex, q.unlit, q.lights, q.fog, index, 1, q.kind, q.bones, q.boneCount, q.twoSided});
  }
}

void GLRenderer::classify(std::vector<Queued>& list, const Lighting& lighting) const {
  // Per-pixel light and fog terms cost a software rasteriser on every pixel, so each item takes
  // the variant with only the terms that can reach it: a light adds nothing past its range, and
  // fog leaves everything within reach unchanged (linear: exactly; otherwise below half an 8-bit
  // step).
  const FogSettings& fog = lighting.fog;
  // Only the first four lamps in the list take part, the same limit as in end(), so that bit i
  // means the same lamp in both.
  size_t points = std::min<size_t>(lighting.points.size(), 4);
  for (Queued& q : list) {
    q.lights = 0;
    if (!q.unlit)
      for (size_t i = 0; i < points; ++i) {
        const PointLight& p = lighting.points[i];
        // One bit per lamp: an item reached by lamps 0 and 2 gets 1 + 4 = 5.
        if (lampReaches(p, q.boxMin, q.boxMax)) q.lights |= uint8_t(1u << i);
      }
    // depth holds the squared distance to the centre; adding the radius gives the farthest
    // distance any part of the item can have.
    float farthest = std::sqrt(q.depth) + q.radius;
    switch (fog.mode) {
      case FogFalloff::Off: q.fog = false; break;
      case FogFalloff::Linear: q.fog = farthest > fog.start; break;
      // For small x, exp(-x) is about 1 - x, so 1 / 512 is the loss of about half a step of 1 /
      // 255. With density 0.001 fog starts to count beyond about 2 units.
      case FogFalloff::Exponential: q.fog = fog.density * farthest > 1.f / 512.f; break;
      case FogFalloff::ExponentialSquared: {
        float k = fog.density * farthest;
        // The exponent is squared here, so with density 0.001 the same threshold is reached only
        // at about 44 units.
        q.fog = k * k > 1.f / 512.f;
        break;
      }
    }
  }
}

// OpenGL 3.3 has no draw call that takes a first instance, so the instance pointers are moved to
// the run's start instead. Each pointer call records the buffer bound to GL_ARRAY_BUFFER, so the
// instance buffer must be bound before them.
void GLRenderer::bindInstances(int mesh, size_t first) {
  glBindVertexArray(gpuMesh(mesh).vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  auto stride = GLsizei(sizeof(Instance));
  auto at = [&](size_t fieldOffset) { return reinterpret_cast<void*>(first * sizeof(Instance) + fieldOffset); };
  // A matrix attribute takes one location per column: four columns of 16 bytes at locations 3 to
  // 6, then three normal columns of 12 bytes at 7 to 9.
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + c * 16));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + c * 12));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emission)));
  glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, uv)));
}

// Expects the right program to be in use already. Joints are sent only when the run has some and
// the program has a place for them; a location of -1 skips them.
void GLRenderer::drawRun(const Run& r, GLint boneLoc) {
  bindInstances(r.mesh, r.first);
  if (r.bones >= 0 && boneLoc >= 0 && r.boneCount > 0)
    glUniformMatrix4fv(boneLoc, r.boneCount, GL_FALSE, glm::value_ptr(bones_[size_t(r.bones)]));
  const MeshGpu& m = gpuMesh(r.mesh);
  glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(r.count));
  stats_.drawCalls++;
  stats_.instances += int(r.count);
  stats_.triangles += int(r.count) * m.indexCount / 3;
}

void GLRenderer::updateSkyTexture() {
  const SkyGradient& g = *sky_;
  // The texture is rebuilt only when one of the three colours changes. sky_ must hold a value,
  // which end() checks before drawing the sky.
  if (skyTexture_ && skyColors_ == std::array<Color, 3>{g.top, g.horizon, g.bottom}) return;
  skyColors_ = {g.top, g.horizon, g.bottom};
  // Texel i holds the colour for a ray height at its centre; fine enough that the steep start of
  // the curve at the horizon stays within a fraction of a colour step.
  std::vector<uint8_t> px(size_t(kSkyTexels) * 4);
  Vec3 top = rgb(g.top), hor = rgb(g.horizon), bot = rgb(g.bottom);
  for (int i = 0; i < kSkyTexels; ++i) {
    // With four texels the heights would be -0.75, -0.25, 0.25 and 0.75, the ray heights that the
    // sky shader maps to those texel centres.
    float h = (float(i) + 0.5f) / float(kSkyTexels) * 2.f - 1.f;
    // Both curves leave the horizon colour quickly: at height 0.25 the mix is already about 0.44
    // towards the top colour, and at -0.25 it is 0.5 towards the bottom one.
    Vec3 c = h >= 0 ? glm::mix(hor, top, std::pow(h, 0.6f)) : glm::mix(hor, bot, std::pow(-h, 0.5f));
    for (int k = 0; k < 3; ++k) px[size_t(i) * 4 + size_t(k)] = uint8_t(std::lround(std::clamp(c[k], 0.f, 1.f) * 255.f));
    px[size_t(i) * 4 + 3] = 255;
  }
  if (!skyTexture_) {
    glGenTextures(1, &skyTexture_);
    glBindTexture(GL_TEXTURE_1D, skyTexture_);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    // The default minifying filter expects mipmaps; with a single level the texture would be
    // incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    glBindTexture(GL_TEXTURE_1D, skyTexture_);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, kSkyTexels, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
}

void GLRenderer::drawSky() {
  updateSkyTexture();
  glUseProgram(skyProgram_);
  Mat4 inv = glm::inverse(view_.viewProjection());
  glUniformMatrix4fv(skyInvViewProjLoc_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(skyEyeLoc_, 1, glm::value_ptr(view_.eye));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_1D, skyTexture_);
  // At the far plane, behind everything drawn: only uncovered pixels pass.
  glEnable(GL_DEPTH_TEST);
  // The triangle lies at depth 1, the same value the depth buffer is usually cleared to, so
  // equality has to pass. With GL_LESS no sky would appear.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glBindTexture(GL_TEXTURE_1D, 0);
  stats_.drawCalls++;
}

// Draws what has been queued since begin() into the framebuffer that is bound now. The queues are
// not emptied here.
void GLRenderer::end(const Lighting& lighting) {
  if (!ready_) return;
  // Viewport is given from the top left; GL counts from the bottom.
  int targetH = view_.targetHeight > 0 ? view_.targetHeight : view_.y + view_.height;
  // In a target 1080 high, a view at y = 100 with height 500 starts 1080 - 100 - 500 = 480 from
  // the bottom. Without a target height the view is taken to end at the target's bottom edge,
  // which gives 0.
  GLint vpx = view_.x, vpy = targetH - view_.y - view_.height;
  glViewport(vpx, vpy, view_.width, view_.height);
  // glClear ignores the viewport; the scissor keeps it inside this view, so other views in the
  // same target survive.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vpx, vpy, view_.width, view_.height);
  // Clearing obeys the write masks, so a mask left closed by earlier code would leave old depth,
  // stencil or colour values in place.
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // With a sky, every pixel the opaque pass leaves is drawn by the sky: clearing the colour too
  // would be a full-screen write for nothing (about 1.4 ms at 2400x1080 on two raster threads).
  glClearColor(clear_.r, clear_.g, clear_.b, clear_.a);
  glClear((sky_ ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  // Has to come before the sort and appendRuns(), which both compare the lamp bits and the fog
  // flag set here.
  classify(opaque_, lighting);
  classify(blended_, lighting);
  // Things a quarter of the view tall or more go first, near to far: walls and floors then hide
  // what is behind them before it is shaded. The rest is batched by mesh, texture and shader
  // variant, near to far inside a batch.
  std::sort(opaque_.begin(), opaque_.end(), [](const Queued& a, const Queued& b) {
    if (a.occluder != b.occluder) return a.occluder;
    if (a.occluder) return a.depth < b.depth;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.tex != b.tex) return a.tex < b.tex;
    if (a.unlit != b.unlit) return a.unlit < b.unlit;
    if (a.lights != b.lights) return a.lights < b.lights;
    if (a.fog != b.fog) return a.fog < b.fog;
    return a.depth < b.depth;
  });
  // Far to near, since blended surfaces do not write depth and their order alone decides the
  // result. The stable sort keeps submission order for items at equal distance.
  std::stable_sort(blended_.begin(), blended_.end(), [](const Queued& a, const Queued& b) { return a.depth > b.depth; });

  frame_.clear();
  runs_.clear();
  appendRuns(opaque_, runs_);
  // These marks split runs_ into four consecutive ranges: opaque, blended, mask and shell.
  size_t blendedFrom = runs_.size();
  appendRuns(blended_, runs_);
  size_t maskFrom = runs_.size();
  appendRuns(outlineMask_, runs_);
  size_t shellFrom = runs_.size();
  appendRuns(outlineShell_, runs_);

  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  size_t bytes = frame_.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) {
    // At least doubling keeps reallocations rare: a capacity of 100 KB that needs 120 KB becomes
    // 200 KB.
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  } else {
    // Asking for fresh storage lets the driver hand out a new block instead of waiting until the
    // GPU has finished reading the previous frame's instances.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);  // orphan
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), frame_.data());

  Mat4 vpm = view_.viewProjection();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // left-handed world: outward faces wind clockwise on screen
  glDisable(GL_BLEND);

  // Uniforms are set on a variant the first time a frame uses it.
  ++frameId_;
  Vec3 amb = rgb(lighting.ambient);
  // Without a sun the direction is only a valid unit vector; the black colour removes the sun's
  // term.
  Vec3 sunDir = lighting.sun ? glm::normalize(lighting.sun->direction) : Vec3(0, -1, 0);
  Vec3 sunCol = lighting.sun ? rgb(lighting.sun->color) * lighting.sun->intensity : Vec3(0.f);
  int points = int(std::min<size_t>(lighting.points.size(), 4));
  Vec4 pp[4];
  Vec3 pc[4];
  for (int i = 0; i < points; ++i) {
    const PointLight& p = lighting.points[size_t(i)];
    pp[i] = Vec4(p.position, 1.f / std::max(p.range, 1e-3f));
    pc[i] = rgb(p.color) * p.intensity;
  }
  // The lights a variant's uniforms hold, compacted in index order.
  auto uploadPoints = [&](LitVariant& v, uint8_t lights) {
    Vec4 sp[4];
    Vec3 sc[4];
    int n = 0;
    // The shader's array has no gaps: for lamp bits 1 and 3, lamp 1 goes into slot 0 and lamp 3
    // into slot 1.
    for (int i = 0; i < points && n < v.points; ++i)
      if (lights & (1u << i)) {
        sp[n] = pp[i];
        sc[n] = pc[i];
        ++n;
      }
    glUniform4fv(v.pointPos, n, glm::value_ptr(sp[0]));
    glUniform3fv(v.pointColor, n, glm::value_ptr(sc[0]));
    v.lights = lights;
  };
  const FogSettings& fog = lighting.fog;
  Vec3 fogCol = rgb(fog.color);
  // With start 10 and end 50 the span is 0.025, so the shader gets factor -0.025 and offset 1.25:
  // 1 at distance 10, 0.5 at 30 and 0 at 50. The lower bound prevents a division by zero when
  // start and end coincide.
  float fogSpan = 1.f / std::max(fog.end - fog.start, 1e-4f);  // linear fog as dist * -span + end * span
  GLuint bound = 0;
  // Puts the fitting variant in use with its uniforms up to date. It returns nullptr when even the
  // plain fallback cannot be built, and the caller then skips the run.
  auto useLit = [&](bool textured, bool unlit, uint8_t lights, bool fogged, bool flat, int kind) -> LitVariant* {
    std::string err;
    lights &= uint8_t((1u << points) - 1);
    int count = std::popcount(unsigned(lights));
    LitVariant* v = litVariant(textured, unlit, fogged ? int(fog.mode) : 0, count, flat, err, kind);
    if (!v) v = litVariant(textured, unlit, 0, 0, false, err, kind);  // without fog and point lights, then
    if (!v) return nullptr;
    if (bound != v->program) {
      glUseProgram(v->program);
      bound = v->program;
    }
    // The frame's shared uniforms are already in this program. Only the lamps can differ: a run
    // lit by lamps 0 and 1 and one lit by 0 and 2 use the same two-lamp variant.
    if (v->frame == frameId_) {
      if (v->points && v->lights != lights) {
        uploadPoints(*v, lights);
      }
      return v;
    }
    v->frame = frameId_;
    glUniformMatrix4fv(v->viewProj, 1, GL_FALSE, glm::value_ptr(vpm));
    glUniform3fv(v->ambient, 1, glm::value_ptr(amb));
    glUniform3fv(v->sunDir, 1, glm::value_ptr(sunDir));
    glUniform3fv(v->sunColor, 1, glm::value_ptr(sunCol));
    if (v->points) uploadPoints(*v, lights);
    glUniform3fv(v->fogColor, 1, glm::value_ptr(fogCol));
    glUniform3f(v->fogParams, -fogSpan, fog.end * fogSpan, fog.density);
    glUniform3fv(v->eye, 1, glm::value_ptr(view_.eye));
    return v;
  };
  glActiveTexture(GL_TEXTURE0);

  auto litRuns = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      const Run& r = runs_[i];
      // Dividing by kMeshDetails recovers the shape from a primitive's mesh number. Model numbers
      // do not encode a shape, so the kind is tested first.
      bool flat = r.kind == 0 && flatShape(PrimitiveShape(r.mesh / kMeshDetails));
      LitVariant* v = useLit(r.tex != 0, r.unlit, r.lights, r.fog, flat, r.kind);
      if (!v) continue;
      glBindTexture(GL_TEXTURE_2D, r.tex);
      // Quads are signs and cards, and double-sided model parts thin sheets: seen from both sides.
      if (r.twoSided) glDisable(GL_CULL_FACE);
      drawRun(r, v->bones);
      if (r.twoSided) glEnable(GL_CULL_FACE);
    }
  };
  litRuns(0, blendedFrom);
  if (sky_) {
    // The screen triangle winds counter-clockwise, which counts as a back face under GL_CW, so
    // culling would remove the sky.
    glDisable(GL_CULL_FACE);
    drawSky();
    glEnable(GL_CULL_FACE);
    // drawSky() has changed the program behind useLit()'s back; forgetting the remembered one
    // makes the next run bind its own again.
    bound = 0;
  }
  if (maskFrom > blendedFrom) {
    glEnable(GL_BLEND);
    // Alpha uses its own factors so that coverage accumulates: 0.5 drawn over 0.5 leaves 0.5 +
    // 0.25 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended items are still hidden by opaque ones but do not write depth, so they cannot block
    // each other.
    glDepthMask(GL_FALSE);
    litRuns(blendedFrom, maskFrom);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  if (runs_.size() > maskFrom) {
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(glGetUniformLocation(flatProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vpm));
    glEnable(GL_STENCIL_TEST);
    // Mark where the highlighted objects are visible...
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    // The stencil is set only where the depth test passes. GL_LEQUAL lets the mask pass at the
    // depth its own object has already written, while parts behind nearer things stay unmarked.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    GLuint flatBound = flatProgram_;
    auto flatRun = [&](const Run& r) {
      // Skinned runs occur here only if the skinned program was built, because submitOutline()
      // drops them otherwise.
      GLuint want = r.kind == 2 ? flatSkinnedProgram_ : flatProgram_;
      if (want != flatBound) {
        glUseProgram(want);
        glUniformMatrix4fv(glGetUniformLocation(want, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vpm));
        flatBound = want;
      }
      drawRun(r, r.kind == 2 ? flatSkinnedBones_ : -1);
    };
    // The mask covers what the lit pass drew: both faces of two-sided ones.
    for (size_t i = maskFrom; i < shellFrom; ++i) {
      if (runs_[i].twoSided) glDisable(GL_CULL_FACE);
      flatRun(runs_[i]);
      if (runs_[i].twoSided) glEnable(GL_CULL_FACE);
    }
    // ...then draw their grown shells everywhere else.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The stencil is shared by every outline of the frame, so a shell is kept off the visible
    // parts of all highlighted objects, not just its own. The depth test stays on, so nearer
    // objects still cover a shell.
    glStencilFunc(GL_NOTEQUAL, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_CULL_FACE);
    for (size_t i = shellFrom; i < runs_.size(); ++i) flatRun(runs_[i]);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
  }

  // With no vertex array bound, later element buffer bindings cannot change one of the meshes.
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace ct
