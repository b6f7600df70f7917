/*
 * Records 2-D drawing as one vertex list in paint order and sends it to GL in a single pass. Call
 * init once with a current context, then begin, the drawing calls and end for each frame. Shapes,
 * sprites and glyphs end up in useTexture, which opens or extends a batch, and in vertex, which
 * adds corners with the current rotation and depth. Flat rects are noted in flats_ as well, so
 * that end can merge or drop hidden pixels before it uploads. Later items paint over earlier ones,
 * so batches are never reordered.
 */
#include "platform/render/painter.h"

#include "platform/core/log.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ct {

namespace {

// Positions arrive in pixels from the top left: on a 1280 x 720 screen (0, 0) becomes (-1, 1) and
// (640, 360) becomes (0, 0). z is already clip depth, as w is 1. init puts the #version and KIND
// lines in front.
const char* kVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in float aMode;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out float vMode;
void main() {
  vUV = aUV;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  vMode = aMode;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, aPos.z, 1.0);
}
)";

// One fragment shader per kind of quad, chosen by defines: a software rasteriser pays for every
// branch of per-pixel code on every pixel, so plain rects skip the texture and sprites the mask.
const char* kFs = R"(
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;   // half size, radius, stroke
in float vMode;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
  vec4 c = vColor;
#if KIND == 0
  c *= texture(uTex, vUV);
#elif KIND == 1
  c.a *= texture(uTex, vUV).r;
#elif KIND == 2
  vec2 q = abs(vLocal) - vShape.xy + vShape.z;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
  float a = clamp(0.5 - d, 0.0, 1.0);
  if (vShape.w > 0.0) a *= clamp(0.5 + d + vShape.w, 0.0, 1.0);
  c.a *= a;
#endif
  oColor = c;
}
)";

// A cell takes 128 + 2 * 4 = 136 texels each way, so the atlas is 544 wide. The padding of 4 is
// one texel at mip level 2, the deepest level init allows; whoever changes one must check the
// other.
constexpr int kCell = 128, kPad = 4, kStride = kCell + 2 * kPad, kCols = 4;
// A sliced sprite's corners are drawn border x 100 pixels wide: made at 100 pixels, its corners
// and edges are drawn texel for texel, where the 128 cell would be minified and take the mip blend
// (about twice the per-pixel cost on a software rasteriser).
constexpr int kSlicedCell = 100;
constexpr float kPi = 3.14159265358979f;

// The middle of a sliced sprite, one texel past it on each side (what filtering reaches), when
// it is a single opaque colour: then it is drawn as a flat rect, no texture read, no blending.
std::optional<Color> uniformCentre(const Bitmap& img, float border) {
  // For a border of 0.25 on a 100 pixel sprite, lo is 25 - 1 = 24 and hi is 75 + 1 = 76. The same
  // range serves x and y, so the sprite must be square.
  int lo = std::max(0, int(std::floor(border * float(img.width))) - 1);
  int hi = std::min(img.width - 1, int(std::ceil((1 - border) * float(img.width))) + 1);
  if (lo >= hi) return std::nullopt;
  const uint8_t* ref = img.at(lo, lo);
  if (ref[3] != 255) return std::nullopt;
  for (int y = lo; y <= hi; ++y)
    for (int x = lo; x <= hi; ++x)
      if (!std::equal(ref, ref + 4, img.at(x, y))) return std::nullopt;
  return Color{float(ref[0]) / 255.f, float(ref[1]) / 255.f, float(ref[2]) / 255.f, 1.f};
}

Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// r less o: up to four rects (the bands above and below o, then its sides).
int subtract(const PixelRect& r, const PixelRect& o, PixelRect out[4]) {
  // Taking (20, 30, 40 x 50) from (0, 0, 100 x 100) gives x0 = 20, y0 = 30, x1 = 60, y1 = 80:
  // bands of 100 x 30 and 100 x 20, then sides of 20 x 50 and 40 x 50. That is 8000 pixels, the
  // 10000 less the 2000 removed. The pieces do not overlap, so a translucent rect can be cut
  // without blending twice.
  float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
  float x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
  int n = 0;
  if (r.y < y0) out[n++] = {r.x, r.y, r.w, y0 - r.y};
  if (y1 < r.y + r.h) out[n++] = {r.x, y1, r.w, r.y + r.h - y1};
  if (r.x < x0) out[n++] = {r.x, y0, x0 - r.x, y1 - y0};
  if (x1 < r.x + r.w) out[n++] = {x1, y0, r.x + r.w - x1, y1 - y0};
  return n;
}

// Rect p as two triangles, each corner a copy of `like` moved there.
template <class V> void appendRect(std::vector<V>& out, const V& like, const PixelRect& p) {
  // Same corner order as quad. UVs and colours are copied from one vertex to all six corners, so
  // this suits only rects of a single colour without a texture.
  const float xs[6] = {p.x, p.x + p.w, p.x + p.w, p.x, p.x + p.w, p.x};
  const float ys[6] = {p.y, p.y, p.y + p.h, p.y, p.y + p.h, p.y + p.h};
  for (int c = 0; c < 6; ++c) {
    V v = like;
    v.x = xs[c];
    v.y = ys[c];
    out.push_back(v);
  }
}

}  // namespace

Painter2D::~Painter2D() {
  if (!ready_) return;
  glDeleteTextures(1, &atlas_);
  glDeleteSamplers(1, &magnifySampler_);
  glDeleteSamplers(1, &exactSampler_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  for (GLuint p : programs_)
    if (p) glDeleteProgram(p);
}

bool Painter2D::init(std::string& error) {
  if (ready_) return true;
  if (!fonts_.init(error)) return false;
  // k is both the KIND the shader is compiled for and the value of Kind that end uses as an index,
  // so the enum's order must follow the #if chain in kFs.
  for (int k = 0; k < kKinds; ++k) {
    std::string defs = "#version 330 core\n#define KIND " + std::to_string(k) + "\n";
    std::string vs = defs + kVs, fs = defs + kFs;
    programs_[size_t(k)] = gl::buildProgram(vs.c_str(), fs.c_str(), error);
    if (!programs_[size_t(k)]) return false;
    glUseProgram(programs_[size_t(k)]);
    screenLoc_[size_t(k)] = glGetUniformLocation(programs_[size_t(k)], "uScreen");
    glUniform1i(glGetUniformLocation(programs_[size_t(k)], "uTex"), 0);
  }
  glUseProgram(0);

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  auto stride = GLsizei(sizeof(Vertex));
  auto attr = [&](GLuint loc, GLint n, size_t off) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off));
  };
  // Locations and sizes must match the inputs of kVs, and vertex fills the same fields in order.
  attr(0, 3, offsetof(Vertex, x));
  attr(1, 2, offsetof(Vertex, u));
  attr(2, 4, offsetof(Vertex, r));
  attr(3, 2, offsetof(Vertex, lx));
  attr(4, 4, offsetof(Vertex, hx));
  attr(5, 1, offsetof(Vertex, mode));
  glBindVertexArray(0);

  // Sprite atlas: one padded cell per sprite, and a white cell for plain shapes.
  const auto& names = spriteNames();
  int cells = int(names.size()) + 1;
  int rows = (cells + kCols - 1) / kCols;
  int aw = kCols * kStride, ah = rows * kStride;
  std::vector<uint8_t> px(size_t(aw) * size_t(ah) * 4, 0);
  auto blit = [&](const Bitmap& img, int cx, int cy) {
    // Edge texels repeat into the padding so filtering at a cell's border stays in the cell.
    for (int y = -kPad; y < kCell + kPad; ++y)
      for (int x = -kPad; x < kCell + kPad; ++x) {
        // Clamping also covers a sprite smaller than its cell: the last column of a 100 pixel
        // sliced sprite is repeated from texel 100 to 131.
        const uint8_t* s = img.at(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
        uint8_t* d = &px[(size_t(cy + kPad + y) * size_t(aw) + size_t(cx + kPad + x)) * 4];
        std::copy(s, s + 4, d);
      }
  };
  auto cellUv = [&](int cx, int cy, int size) {
    return std::make_pair(Vec2(float(cx + kPad) / float(aw), float(cy + kPad) / float(ah)),
                          Vec2(float(cx + kPad + size) / float(aw), float(cy + kPad + size) / float(ah)));
  };
  for (size_t i = 0; i < names.size(); ++i) {
    int cx = int(i % kCols) * kStride, cy = int(i / kCols) * kStride;
    float border = spriteBorder(names[i]);
    Bitmap img = makeSprite(names[i], border > 0 ? kSlicedCell : kCell);
    blit(img, cx, cy);
    auto [a, b] = cellUv(cx, cy, img.width);
    sprites_[names[i]] = {a, b, border, border > 0 ? uniformCentre(img, border) : std::nullopt};
  }
  {
    int i = int(names.size());
    int cx = (i % kCols) * kStride, cy = (i / kCols) * kStride;
    Bitmap white;
    white.width = white.height = kCell;
    white.rgba.assign(size_t(kCell) * kCell * 4, 255);
    blit(white, cx, cy);
    auto [a, b] = cellUv(cx, cy, kCell);
    // The middle of the cell, where the filtered neighbours are white too. quad takes this UV at
    // both corners as the mark of an untextured rect, while radialFill really samples it for
    // unknown sprites.
    whiteUv_ = (a + b) * 0.5f;
  }
  atlas_ = gl::uploadRgba(px.data(), aw, ah, false, true);
  atlasSize_ = Vec2(float(aw), float(ah));
  // Mip filtering costs a software rasteriser dearly; sprites drawn at or above their texel size
  // sample level 0 alone anyway, so they take this sampler, which skips the level choice.
  glGenSamplers(1, &magnifySampler_);
  glSamplerParameteri(magnifySampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(magnifySampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(magnifySampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(magnifySampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Filtering a texel-exact draw reads only the texel under each pixel centre anyway; the nearest
  // sampler skips the blend of four.
  glGenSamplers(1, &exactSampler_);
  glSamplerParameteri(exactSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(exactSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(exactSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(exactSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The atlas is still bound since uploadRgba; binding another texture in between would send this
  // setting to the wrong one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 2);  // deeper mips would blend cells
  std::string glErr = gl::errorText();
  if (!glErr.empty()) {
    error = "painter set-up: " + glErr;
    return false;
  }
  ready_ = true;
  return true;
}

// Only resets the recorded state, without GL calls. Sizes below 1 become 1, since the vertex
// shader divides by them. The statistics are cleared here and not in end, so they can be read
// after the frame.
void Painter2D::begin(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  verts_.clear();
  batches_.clear();
  flats_.clear();
  clips_.clear();
  depth_ = 0;
  depthTest_ = false;
  rotating_ = false;
  stats_ = {};
}

// Compares the texels spanned with the pixels covered: 100 texels on 50 pixels minify, 100 on 100
// do not. The slack absorbs rounding in the UV differences, and fabs allows for mirrored UVs.
bool Painter2D::minifies(Vec2 uv0, Vec2 uv1, float w, float h) const {
  // Level 0 alone is what mip filtering gives whenever a texel covers at least a pixel.
  constexpr float kSlack = 1e-4f;
  return std::fabs(uv1.x - uv0.x) * atlasSize_.x > w * (1 + kSlack) ||
         std::fabs(uv1.y - uv0.y) * atlasSize_.y > h * (1 + kSlack);
}

// Must come before the vertices it applies to, because vertex counts them into the last batch.
// That batch is reused when its full state matches and it ends at the current vertex; otherwise a
// new one starts. Earlier batches are not searched, as joining one would change the paint order.
void Painter2D::useTexture(GLuint tex, Kind kind, bool minified, bool blend, bool exact) {
  std::optional<PixelRect> clip;
  if (!clips_.empty()) clip = clips_.back();
  if (kind == Kind::Plain || kind == Kind::Shape) tex = atlas_;  // unsampled: never splits a batch
  if (kind != Kind::Sprite) minified = false;
  if (!batches_.empty()) {
    Batch& b = batches_.back();
    if (b.tex == tex && b.kind == kind && b.minified == minified && b.exact == exact && b.depth == depthTest_ &&
        b.blend == blend && b.clip == clip && b.first + b.count == verts_.size())
      return;
  }
  batches_.push_back({tex, kind, minified, exact, depthTest_, blend, clip, verts_.size(), 0});
}

void Painter2D::vertex(Vec2 p, Vec2 uv, const Color& c, const Shape& s, float mode) {
  // Measured before the rotation, so the rounded mask turns with its quad.
  Vec2 local = p - s.centre;
  if (rotating_) {
    // With y pointing down a positive angle turns clockwise: at 90 degrees an offset of (1, 0)
    // becomes (0, 1), from right to below.
    Vec2 d = p - rotCentre_;
    p = rotCentre_ + Vec2(d.x * rotCos_ - d.y * rotSin_, d.x * rotSin_ + d.y * rotCos_);
  }
  verts_.push_back({p.x, p.y, depth_, uv.x, uv.y, c.r, c.g, c.b, c.a, local.x, local.y, s.half.x, s.half.y, s.radius,
                    s.stroke, mode});
  batches_.back().count++;
}

void Painter2D::quad(const PixelRect& r, Vec2 uv0, Vec2 uv1, const Color& c0, const Color& c1, bool horizontal,
                     const Shape& s, float mode, GLuint tex) {
  // Empty rects end here; fills with amount 0 and the middle strips of small sliced sprites rely
  // on it.
  if (r.w <= 0 || r.h <= 0) return;
  // The order of the tests matters: glyphs are sorted out first by mode, then any radius of 0 or
  // more asks for the mask. Only an atlas quad with the white UV at both corners is left as plain.
  Kind kind = mode > 0.5f                                   ? Kind::Text
              : s.radius >= 0                               ? Kind::Shape
              : (tex == atlas_ && uv0 == whiteUv_ && uv1 == whiteUv_) ? Kind::Plain
                                                            : Kind::Sprite;
  // Only rects that can later be cut up or merged without a visible change count as flat: one
  // colour, upright, and not tested against depth.
  const bool flat = kind == Kind::Plain && c0 == c1 && !rotating_ && !depthTest_;
  const bool opaque = flat && c0.a >= 1.f;
  // Glyphs are laid on whole pixels at their bitmap's size: each pixel centre is a texel centre.
  const bool exact = kind == Kind::Text && !rotating_ && r.x == std::floor(r.x) && r.y == std::floor(r.y);
  useTexture(tex, kind, tex != atlas_ || minifies(uv0, uv1, r.w, r.h), !opaque, exact);
  if (flat) {
    PixelRect seen = r;
    if (!clips_.empty()) {  // what a clipped rect covers is its overlap with the clip
      const PixelRect& c = clips_.back();
      float x0 = std::max(c.x, r.x), y0 = std::max(c.y, r.y);
      float x1 = std::min(c.x + c.w, r.x + r.w), y1 = std::min(c.y + c.h, r.y + r.h);
      seen = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    // verts_.size() is the index of the first corner about to be added, so this has to precede the
    // vertex calls. An opaque rect is noted by its clipped area, as it hides nothing beyond that.
    flats_.push_back({verts_.size(), opaque ? seen : r, opaque, !clips_.empty()});
  }
  Vec2 p00(r.x, r.y), p10(r.x + r.w, r.y), p11(r.x + r.w, r.y + r.h), p01(r.x, r.y + r.h);
  const Color& ctl = c0;
  const Color& ctr = horizontal ? c1 : c0;
  const Color& cbr = c1;
  const Color& cbl = horizontal ? c0 : c1;
  // Two triangles sharing the diagonal from top left to bottom right. The rewriting passes step
  // over flat rects six vertices at a time, so this count is fixed.
  vertex(p00, uv0, ctl, s, mode);
  vertex(p10, {uv1.x, uv0.y}, ctr, s, mode);
  vertex(p11, uv1, cbr, s, mode);
  vertex(p00, uv0, ctl, s, mode);
  vertex(p11, uv1, cbr, s, mode);
  vertex(p01, {uv0.x, uv1.y}, cbl, s, mode);
}

void Painter2D::triangle(Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, const Color& col, GLuint tex,
                         bool minified) {
  useTexture(tex, Kind::Sprite, minified);
  Shape none;
  vertex(a, ua, col, none, 0);
  vertex(b, ub, col, none, 0);
  vertex(c, uc, col, none, 0);
}

void Painter2D::rect(const PixelRect& r, const Color& c) {
  if (!ready_) return;
  quad(r, whiteUv_, whiteUv_, c, c, false, Shape{}, 0, atlas_);
}

void Painter2D::roundedRect(const PixelRect& r, float radius, const Color& c) {
  if (!ready_) return;
  Shape s{{r.x + r.w / 2, r.y + r.h / 2}, {r.w / 2, r.h / 2}, std::clamp(radius, 0.f, std::min(r.w, r.h) / 2), 0};
  quad(r, whiteUv_, whiteUv_, c, c, false, s, 0, atlas_);
}

void Painter2D::roundedRectOutline(const PixelRect& r, float radius, float thickness, const Color& c) {
  if (!ready_) return;
  // In the mask d is the signed distance to the edge, negative inside. With a thickness of 3, d =
  // -1 gives 1 for both clamps and stays, while d = -5 gives 0.5 - 5 + 3 = -1.5 and vanishes. The
  // minimum of 0.5 matters because a stroke of 0 means a filled shape.
  Shape s{{r.x + r.w / 2, r.y + r.h / 2}, {r.w / 2, r.h / 2}, std::clamp(radius, 0.f, std::min(r.w, r.h) / 2),
          std::max(thickness, 0.5f)};
  quad(r, whiteUv_, whiteUv_, c, c, false, s, 0, atlas_);
}

void Painter2D::gradientRect(const PixelRect& r, const Color& from, const Color& to, bool horizontal, float radius) {
  if (!ready_) return;
  Shape s;
  if (radius > 0) s = {{r.x + r.w / 2, r.y + r.h / 2}, {r.w / 2, r.h / 2}, std::min(radius, std::min(r.w, r.h) / 2), 0};
  quad(r, whiteUv_, whiteUv_, from, to, horizontal, s, 0, atlas_);
}

void Painter2D::circle(Vec2 centre, float radius, const Color& c) {
  roundedRect({centre.x - radius, centre.y - radius, radius * 2, radius * 2}, radius, c);
}

void Painter2D::ring(Vec2 centre, float radius, float thickness, const Color& c) {
  roundedRectOutline({centre.x - radius, centre.y - radius, radius * 2, radius * 2}, radius, thickness, c);
}

// Draws a fan of triangles from the centre to the rect's edge. One triangle cannot follow a
// corner, so the sweep is split at each corner it passes. UVs follow position, so the sprite is
// uncovered and not bent.
void Painter2D::radialFill(const PixelRect& r, const SpriteCell& cell, const Color& c, const ImageOptions& opt) {
  float amount = std::clamp(opt.fillAmount, 0.f, 1.f);
  if (amount <= 0) return;
  // Screen y points down, so a growing angle turns clockwise.
  static const float kStart[4] = {kPi / 2, 0, -kPi / 2, kPi};  // bottom, right, top, left
  float a0 = kStart[std::clamp(opt.fillOrigin, 0, 3)];
  float dir = opt.clockwise ? 1.f : -1.f;
  float sweep = amount * 2 * kPi;
  Vec2 centre(r.x + r.w / 2, r.y + r.h / 2), half(r.w / 2, r.h / 2);
  // Walks from the centre until the nearer side is hit. With half (50, 25) and 45 degrees tx is
  // 70.7 and ty 35.4, so the point lies (25, 25) from the centre. The tiny-value tests avoid a
  // division by zero.
  auto edgePoint = [&](float a) {
    Vec2 d(std::cos(a), std::sin(a));
    float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
    float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
    return centre + d * std::min(tx, ty);
  };
  auto uvOf = [&](Vec2 p) {
    Vec2 t((p.x - r.x) / r.w, (p.y - r.y) / r.h);
    return cell.uv0 + (cell.uv1 - cell.uv0) * t;
  };
  // Steps along the sweep: the start, every corner passed, the end.
  std::vector<float> steps = {0};
  float corner[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x), std::atan2(-half.y, -half.x),
                     std::atan2(-half.y, half.x)};
  for (float ca : corner) {
    // rel is how far into the sweep the corner lies, from 0 to a full turn. A clockwise quarter
    // from the bottom of a square starts at 90 degrees and passes the corner at 135, so rel = 45
    // and the steps are 0, 45 and 90: two triangles.
    float rel = std::fmod((ca - a0) * dir, 2 * kPi);
    if (rel < 0) rel += 2 * kPi;
    if (rel > 1e-5f && rel < sweep - 1e-5f) steps.push_back(rel);
  }
  steps.push_back(sweep);
  std::sort(steps.begin(), steps.end());
  Vec2 uc = uvOf(centre);
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    Vec2 p = edgePoint(a0 + dir * steps[i]), q = edgePoint(a0 + dir * steps[i + 1]);
    triangle(centre, p, q, uc, uvOf(p), uvOf(q), c, atlas_, minifies(cell.uv0, cell.uv1, r.w, r.h));
  }
}

void Painter2D::image(std::string_view sprite, const PixelRect& rIn, const Color& tint, const ImageOptions& opt) {
  if (!ready_) return;
  auto it = sprites_.find(std::string(sprite));
  if (it == sprites_.end()) {
    if (!sprite.empty() && std::find(warned_.begin(), warned_.end(), sprite) == warned_.end()) {
      warned_.emplace_back(sprite);
      log::warn("unknown sprite '{}': drawn as a plain rectangle", sprite);
    }
    SpriteCell plain{whiteUv_, whiteUv_, 0};
    // Stored under the unknown name, so later calls find it at once and the warning comes a single
    // time. An empty name gets the plain cell without a warning.
    sprites_.emplace(std::string(sprite), plain);
    it = sprites_.find(std::string(sprite));
  }
  const SpriteCell& cell = it->second;
  PixelRect r = rIn;
  if (opt.preserveAspect && r.w > 0 && r.h > 0) {  // sprites are square
    float side = std::min(r.w, r.h);
    r = {r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side};
  }
  if (opt.rotationDeg != 0) {
    // vertex applies this to everything drawn until the flag is cleared at the end, so a return in
    // between would leave later drawing rotated.
    rotating_ = true;
    rotCentre_ = Vec2(r.x + r.w / 2, r.y + r.h / 2);
    rotCos_ = std::cos(glm::radians(opt.rotationDeg));
    rotSin_ = std::sin(glm::radians(opt.rotationDeg));
  }
  Shape none;
  float amount = std::clamp(opt.fillAmount, 0.f, 1.f);
  if (opt.fill == FillMode::Horizontal) {
    // Rect and UVs shrink by the same share, so the sprite is cropped, not squeezed: 0.25 of a 200
    // pixel bar shows the sprite's left quarter 50 pixels wide, or with fillOrigin 1 the right
    // quarter at the right end.
    float w = r.w * amount, du = (cell.uv1.x - cell.uv0.x) * amount;
    if (opt.fillOrigin == 1)
      quad({r.x + r.w - w, r.y, w, r.h}, {cell.uv1.x - du, cell.uv0.y}, cell.uv1, tint, tint, false, none, 0, atlas_);
    else
      quad({r.x, r.y, w, r.h}, cell.uv0, {cell.uv0.x + du, cell.uv1.y}, tint, tint, false, none, 0, atlas_);
  } else if (opt.fill == FillMode::Vertical) {
    float h = r.h * amount, dv = (cell.uv1.y - cell.uv0.y) * amount;
    if (opt.fillOrigin == 1)  // from the top
      quad({r.x, r.y, r.w, h}, cell.uv0, {cell.uv1.x, cell.uv0.y + dv}, tint, tint, false, none, 0, atlas_);
    else
      quad({r.x, r.y + r.h - h, r.w, h}, {cell.uv0.x, cell.uv1.y - dv}, cell.uv1, tint, tint, false, none, 0, atlas_);
  } else if (opt.fill == FillMode::Radial360) {
    radialFill(r, cell, tint, opt);
  } else if (opt.sliced && cell.border > 0) {
    // A border of 0.2 makes corners 20 pixels wide; on a 30 pixel high rect they shrink to 15, and
    // the middle row, now of height 0, is dropped by quad.
    float corner = std::min({cell.border * 100.f, r.w / 2, r.h / 2});
    float xs[4] = {r.x, r.x + corner, r.x + r.w - corner, r.x + r.w};
    float ys[4] = {r.y, r.y + corner, r.y + r.h - corner, r.y + r.h};
    float bu = (cell.uv1.x - cell.uv0.x) * cell.border, bv = (cell.uv1.y - cell.uv0.y) * cell.border;
    float us[4] = {cell.uv0.x, cell.uv0.x + bu, cell.uv1.x - bu, cell.uv1.x};
    float vs[4] = {cell.uv0.y, cell.uv0.y + bv, cell.uv1.y - bv, cell.uv1.y};
    // Nine quads, the corners at fixed size and the rest stretched. A single-coloured middle is
    // drawn flat, which lets it hide what lies under it; in a rotated sprite it stays textured,
    // since quad counts only upright rects as flat.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        if (x == 1 && y == 1 && cell.centre && !rotating_)
          quad({xs[1], ys[1], xs[2] - xs[1], ys[2] - ys[1]}, whiteUv_, whiteUv_, mul(tint, *cell.centre),
               mul(tint, *cell.centre), false, none, 0, atlas_);
        else
          quad({xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, tint, tint,
             false, none, 0, atlas_);
  } else {
    quad(r, cell.uv0, cell.uv1, tint, tint, false, none, 0, atlas_);
  }
  rotating_ = false;
}

Vec2 Painter2D::measureText(std::string_view text, float size, bool bold, float maxWidth) {
  if (!fonts_.ready()) return Vec2(0.f);
  TextLayout l = fonts_.layout(text, int(std::lround(size)), bold, maxWidth);
  return {l.width, l.height};
}

int Painter2D::fitTextSize(std::string_view text, const PixelRect& box, const TextStyle& style) {
  int size = int(std::lround(style.size));
  if (!style.autoSize || !fonts_.ready()) return std::max(size, 1);
  int lo = std::max(1, int(std::lround(style.minSize))), hi = std::max(lo, int(std::lround(style.maxSize)));
  auto fits = [&](int px) {
    TextLayout l = fonts_.layout(text, px, style.bold, style.wrap ? box.w : 0, style.lineSpacing);
    return l.width <= box.w + 0.5f && l.height <= box.h + 0.5f;
  };
  // Even the smallest size may be too big; it is used anyway and the text runs over the box.
  if (!fits(lo)) return lo;
  while (lo < hi) {  // largest size that fits
    // Rounded up, so that lo = mid makes progress: with lo 13 and hi 14 mid is 14, where rounding
    // down would give 13 again and never end. From 10 to 20 with 13 as the largest fit it tries
    // 15, 12, 13 and 14.
    int mid = (lo + hi + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

void Painter2D::drawLayout(const TextLayout& layout, const PixelRect& box, const TextStyle& style, const Color& color,
                           Vec2 offset) {
  float y = box.y;
  if (style.v == VAlign::Middle) y += (box.h - layout.height) / 2;
  if (style.v == VAlign::Bottom) y += box.h - layout.height;
  y += offset.y;
  for (const TextLine& line : layout.lines) {
    float x = box.x + offset.x;
    if (style.h == HAlign::Center) x += (box.w - line.width) / 2;
    if (style.h == HAlign::Right) x += box.w - line.width;
    // Rounded to whole pixels, which quad looks for before it uses the sampler without filtering.
    float pen = std::round(x), top = std::round(y);
    uint32_t prev = 0;
    for (uint32_t cp : line.codepoints) {
      pen += fonts_.kerning(prev, cp, layout.pixelSize, layout.bold);
      const Glyph& g = fonts_.glyph(cp, layout.pixelSize, layout.bold);
      if (g.width > 0) {
        PixelRect gr{pen + g.offsetX, top + g.offsetY, float(g.width), float(g.height)};
        quad(gr, g.uv0, g.uv1, color, color, false, Shape{}, 1, g.page);
      }
      pen += g.advance;
      prev = cp;
    }
    y += layout.lineAdvance;
  }
}

Vec2 Painter2D::text(std::string_view text, const PixelRect& box, const TextStyle& style) {
  if (!ready_ || text.empty()) return Vec2(0.f);
  int px = fitTextSize(text, box, style);
  TextLayout layout = fonts_.layout(text, px, style.bold, style.wrap ? box.w : 0, style.lineSpacing);
  // Goes first so that the text covers it; the returned size leaves the shadow out.
  if (style.shadow) drawLayout(layout, box, style, *style.shadow, style.shadowOffset);
  drawLayout(layout, box, style, style.color, Vec2(0.f));
  return {layout.width, layout.height};
}

namespace {

RichText markupAt(std::string_view markup, const TextStyle& style, int px, float sizeScale) {
  RichStyle base;
  base.bold = style.bold;
  base.color = style.color;
  base.px = px;
  return parseMarkup(markup, base, sizeScale);
}

}  // namespace

void Painter2D::drawRich(const RichText& text, const RichLayout& layout, const PixelRect& box, const TextStyle& style,
                         std::optional<Color> shadowColor, Vec2 offset) {
  float y0 = box.y + offset.y;
  if (style.v == VAlign::Middle) y0 += (box.h - layout.height) / 2;
  if (style.v == VAlign::Bottom) y0 += box.h - layout.height;
  for (const RichLine& line : layout.lines) {
    float x = box.x + offset.x;
    if (style.h == HAlign::Center) x += (box.w - line.width) / 2;
    if (style.h == HAlign::Right) x += box.w - line.width;
    float pen = std::round(x), baseline = std::round(y0 + line.top + line.ascent);
    const RichChar* prev = nullptr;
    for (const RichChar& c : line.chars) {
      const RichStyle& s = text.styles[c.style];
      // Only pairs of one style are kerned, since the lookup takes a single size and weight.
      if (prev && prev->style == c.style) pen += fonts_.kerning(prev->cp, c.cp, s.px, s.bold);
      const Glyph& g = fonts_.glyph(c.cp, s.px, s.bold);
      if (g.width > 0) {
        // Each glyph hangs from the line's shared baseline by its own font's ascent: with the
        // baseline at 100, ascents of 20 and 10 start at 80 and 90, before offsetY.
        float top = baseline - fonts_.metrics(s.px, s.bold).ascent + g.offsetY;
        PixelRect gr{pen + g.offsetX, top, float(g.width), float(g.height)};
        Color col = shadowColor ? *shadowColor : s.color;
        if (s.italic) {
          // Slanted by shearing the glyph about the baseline.
          useTexture(g.page, Kind::Text, false);
          Shape none;
          // Shifts by a fifth of the height over the baseline: an edge 20 pixels above moves 4 to
          // the right, one 5 below moves 1 to the left. The corners are added directly, as quad
          // has no slanted form.
          float kTop = (baseline - gr.y) * 0.2f, kBottom = (baseline - gr.y - gr.h) * 0.2f;
          Vec2 p00(gr.x + kTop, gr.y), p10(gr.x + gr.w + kTop, gr.y), p11(gr.x + gr.w + kBottom, gr.y + gr.h),
              p01(gr.x + kBottom, gr.y + gr.h);
          vertex(p00, g.uv0, col, none, 1);
          vertex(p10, {g.uv1.x, g.uv0.y}, col, none, 1);
          vertex(p11, g.uv1, col, none, 1);
          vertex(p00, g.uv0, col, none, 1);
          vertex(p11, g.uv1, col, none, 1);
          vertex(p01, {g.uv0.x, g.uv1.y}, col, none, 1);
        } else {
          quad(gr, g.uv0, g.uv1, col, col, false, Shape{}, 1, g.page);
        }
      }
      pen += g.advance;
      prev = &c;
    }
  }
}

Vec2 Painter2D::richText(std::string_view markup, const PixelRect& box, const TextStyle& style, float sizeScale) {
  if (!ready_ || markup.empty()) return Vec2(0.f);
  float maxW = style.wrap ? box.w : 0;
  int px = std::max(1, int(std::lround(style.size)));
  float scale = sizeScale;
  if (style.autoSize) {
    // The largest base size that fits; marked sizes follow it in proportion.
    int lo = std::max(1, int(std::lround(style.minSize))), hi = std::max(lo, int(std::lround(style.maxSize)));
    // At least 1, as it is divided by below. With size 20, trying 30 pixels scales marked sizes by
    // 30 / 20 = 1.5.
    float ref = std::max(style.size, 1.f);
    auto fits = [&](int p) {
      RichLayout l = fonts_.layoutRich(markupAt(markup, style, p, sizeScale * float(p) / ref), maxW, style.lineSpacing);
      return l.width <= box.w + 0.5f && l.height <= box.h + 0.5f;
    };
    if (fits(lo)) {
      while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (fits(mid))
          lo = mid;
        else
          hi = mid - 1;
      }
    }
    px = lo;
    scale = sizeScale * float(px) / ref;
  }
  RichText rich = markupAt(markup, style, px, scale);
  RichLayout layout = fonts_.layoutRich(rich, maxW, style.lineSpacing);
  if (style.shadow) drawRich(rich, layout, box, style, *style.shadow, style.shadowOffset);
  drawRich(rich, layout, box, style, std::nullopt, Vec2(0.f));
  return {layout.width, layout.height};
}

Vec2 Painter2D::textAt(std::string_view text, Vec2 anchor, const TextStyle& style) {
  if (!ready_ || text.empty()) return Vec2(0.f);
  TextStyle s = style;
  s.wrap = false;
  s.autoSize = false;
  Vec2 size = measureText(text, s.size, s.bold);
  // The box is exactly as large as the text, so the shifts below do the anchoring: centred text 80
  // wide at x = 200 gets a box from 160.
  PixelRect box{anchor.x, anchor.y, size.x, size.y};
  if (s.h == HAlign::Center) box.x -= size.x / 2;
  if (s.h == HAlign::Right) box.x -= size.x;
  if (s.v == VAlign::Middle) box.y -= size.y / 2;
  if (s.v == VAlign::Bottom) box.y -= size.y;
  return this->text(text, box, s);
}

float labelFadeBelow(float top, float bottom, float clearTop) {
  if (clearTop <= 0 || top >= clearTop) return 1.f;
  // From 100 to 140 with clearTop 110, 30 of 40 pixels are below the band: 0.75 * 2 - 1 = 0.5.
  // With clearTop 120 half is inside and the result is 0. The minimum height of 1 prevents a
  // division by zero.
  const float h = std::max(bottom - top, 1.f);
  // Fully shown with its whole box below the band, gone once half of it is inside.
  return std::clamp((bottom - clearTop) / h * 2.f - 1.f, 0.f, 1.f);
}

void Painter2D::prepareText(std::string_view text, int minPx, int maxPx, bool bold) {
  if (!ready_) return;
  // Tags are stripped so that their letters are not requested, and duplicates go because the loop
  // asks for every size: 40 characters from 12 to 20 pixels are 360 calls.
  std::vector<uint32_t> cps = decodeUtf8(stripMarkup(text));
  std::sort(cps.begin(), cps.end());
  cps.erase(std::unique(cps.begin(), cps.end()), cps.end());
  for (int px = std::max(1, minPx); px <= maxPx; ++px)
    for (uint32_t cp : cps) fonts_.glyph(cp, px, bold);
}

bool Painter2D::worldLabel(std::string_view text, const Vec3& world, const RenderView& view, const TextStyle& style,
                           const LabelOptions& opt) {
  if (!ready_ || text.empty()) return false;
  Vec4 clip = view.viewProjection() * Vec4(world, 1.f);
  if (clip.w <= 1e-4f) return false;
  auto p = view.project(world);
  if (!p || p->z < 0 || p->z > 1) return false;
  TextStyle s = style;
  if (opt.worldHeight > 0) {
    // A unit at distance w covers projection[1][1] / w of half the view's height. With a factor of
    // 1, height 720 and w = 10 that is 36 pixels, so a worldHeight of 0.5 gives size 18.
    float pixelsPerUnit = view.projection[1][1] * float(view.height) * 0.5f / clip.w;
    s.size = opt.worldHeight * pixelsPerUnit;
    if (s.size < 4) return false;  // too far to read
  }
  float pad = opt.padding;
  if (opt.maxPixels > 0 && s.size > opt.maxPixels) {
    pad *= opt.maxPixels / s.size;
    s.size = opt.maxPixels;
  }
  Vec2 size = measureText(text, s.size, s.bold);
  float fade = labelFadeBelow(p->y - size.y / 2 - pad, p->y + size.y / 2 + pad, opt.clearTop);
  if (fade <= 0.01f) return false;
  s.color.a *= fade;
  s.h = HAlign::Center;
  s.v = VAlign::Middle;
  s.wrap = false;
  s.autoSize = false;
  // project gives depth from 0 to 1, the vertex shader wants -1 to 1. This is set only after the
  // last early return and put back below, so later drawing is not placed in the scene.
  depth_ = p->z * 2 - 1;
  depthTest_ = opt.depthTest;
  if (opt.background) {
    Color bg = *opt.background;
    bg.a *= fade;
    // Panel and text share one depth; since end keeps depth writes off, the panel cannot block the
    // text.
    roundedRect({p->x - size.x / 2 - pad, p->y - size.y / 2 - pad, size.x + 2 * pad, size.y + 2 * pad}, pad * 2, bg);
  }
  textAt(text, Vec2(p->x, p->y), s);
  depth_ = 0;
  depthTest_ = false;
  return true;
}

void Painter2D::pushClip(const PixelRect& r) {
  // Nested clips can only get smaller, as the new one is cut to the current top. Without an
  // overlap its size becomes 0 and nothing shows.
  PixelRect c = r;
  if (!clips_.empty()) {
    const PixelRect& o = clips_.back();
    float x0 = std::max(o.x, r.x), y0 = std::max(o.y, r.y);
    float x1 = std::min(o.x + o.w, r.x + r.w), y1 = std::min(o.y + o.h, r.y + r.h);
    c = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  clips_.push_back(c);
}

void Painter2D::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void Painter2D::blendStackedDims() {
  // A popup over a popup: two translucent flat rects over the same area, and all drawn between
  // them inside an opaque rect also drawn between them (the lower popup's card). Outside that
  // card nothing comes between the two, so there the lower dim is blended into the upper one
  // (one pass with the colour and alpha of both) and left out; over the card the upper one stays.
  constexpr size_t kQuad = 6;
  struct Merge {
    size_t lower, upper, card;
  };
  std::vector<Merge> merges;
  std::vector<bool> used(flats_.size(), false);
  auto contains = [](const PixelRect& o, float x0, float y0, float x1, float y1) {
    return x0 >= o.x && y0 >= o.y && x1 <= o.x + o.w && y1 <= o.y + o.h;
  };
  for (size_t j = 0; j < flats_.size(); ++j) {
    const FlatQuad& up = flats_[j];
    if (up.opaque || up.clipped || used[j]) continue;
    for (size_t i = j; i-- > 0;) {
      const FlatQuad& low = flats_[i];
      if (low.opaque || low.clipped || used[i] || !(low.r == up.r)) continue;
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      // Bounding box of all vertices after the lower dim and before the upper one. The card must
      // contain all of it, or leaving out the lower dim would change what shows around the card.
      for (size_t v = low.first + kQuad; v < up.first; ++v) {
        x0 = std::min(x0, verts_[v].x), y0 = std::min(y0, verts_[v].y);
        x1 = std::max(x1, verts_[v].x), y1 = std::max(y1, verts_[v].y);
      }
      std::optional<size_t> card;
      for (size_t k = i + 1; k < j && !card; ++k)
        if (flats_[k].opaque && !flats_[k].clipped && contains(flats_[k].r, x0, y0, x1, y1)) card = k;
      if (!card) break;  // the nearest dim below decides; one further down is covered by it anyway
      merges.push_back({i, j, *card});
      used[i] = used[j] = true;
      break;
    }
  }
  if (merges.empty()) return;

  // Over a destination d: upper(lower(d)) = C*A + d*(1-A) with A = 1-(1-a1)(1-a2) and
  // C = (c2*a2 + c1*a1*(1-a2)) / A; the alpha channel's blend works out the same.
  std::vector<int> role(flats_.size(), 0);  // 1: left out, 2: drawn as the blend of two
  std::vector<size_t> cardOf(flats_.size(), 0), lowerOf(flats_.size(), 0);
  for (const Merge& m : merges) {
    role[m.lower] = 1;
    role[m.upper] = 2;
    cardOf[m.upper] = m.card;
    lowerOf[m.upper] = m.lower;
  }
  std::vector<Vertex> out;
  out.reserve(verts_.size() + 30);
  std::vector<FlatQuad> flats;
  flats.reserve(flats_.size() + 8);
  // The new rects are listed with their new vertex index, because cutHiddenAreas works on flats_
  // right after this and may cut them again.
  auto emit = [&](const Vertex& like, const PixelRect& p) {
    flats.push_back({out.size(), p, false, false});
    appendRect(out, like, p);
  };
  size_t f = 0;
  // Vertices move, so every batch gets a new start and count. flats_ is in vertex order, so f only
  // walks forward. A batch left empty keeps its place and end skips it.
  for (Batch& b : batches_) {
    size_t first = out.size();
    for (size_t v = b.first; v < b.first + b.count;) {
      while (f < flats_.size() && flats_[f].first < v) ++f;
      if (f < flats_.size() && flats_[f].first == v) {
        const FlatQuad& q = flats_[f];
        if (role[f] == 1) {
          v += kQuad;
          continue;
        }
        if (role[f] == 2) {
          const Vertex& up = verts_[v];
          const Vertex& lo = verts_[flats_[lowerOf[f]].first];
          Vertex both = up;
          // Two dims of alpha 0.5 give 1 - 0.5 * 0.5 = 0.75. A white upper over a black lower then
          // gets the colour 0.5 / 0.75 = 0.67.
          both.a = 1 - (1 - lo.a) * (1 - up.a);
          if (both.a > 0) {
            both.r = (up.r * up.a + lo.r * lo.a * (1 - up.a)) / both.a;
            both.g = (up.g * up.a + lo.g * lo.a * (1 - up.a)) / both.a;
            both.b = (up.b * up.a + lo.b * lo.a * (1 - up.a)) / both.a;
          }
          const PixelRect& c = flats_[cardOf[f]].r;
          PixelRect pieces[4];
          int n = subtract(q.r, c, pieces);
          for (int k = 0; k < n; ++k) emit(both, pieces[k]);
          float x0 = std::max(q.r.x, c.x), y0 = std::max(q.r.y, c.y);
          float x1 = std::min(q.r.x + q.r.w, c.x + c.w), y1 = std::min(q.r.y + q.r.h, c.y + c.h);
          float over = x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0.f;
          // Over the card the upper dim goes in unchanged, since the opaque card already covers
          // the lower one.
          if (over > 0) emit(up, {x0, y0, x1 - x0, y1 - y0});
          stats_.mergedPixels += q.r.w * q.r.h - over;  // the lower dim's pass outside the card
          v += kQuad;
          continue;
        }
        flats.push_back({out.size(), q.r, q.opaque, q.clipped});
      }
      out.push_back(verts_[v++]);
    }
    b.first = first;
    b.count = out.size() - first;
  }
  verts_.swap(out);
  flats_.swap(flats);
}

void Painter2D::cutHiddenAreas() {
  // Has to come first: it keeps flats_ in step with the moved vertices, while the cutting below
  // leaves the old indices behind.
  blendStackedDims();
  // A full-screen dim under a popup's card: the part under the card would be drawn over at once.
  // Each flat rect loses the largest overlap with an opaque rect drawn after it.
  constexpr float kMinArea = 64.f * 64.f;
  std::vector<size_t> cuts;  // per flat: the index of its occluder, or npos
  bool any = false;
  cuts.assign(flats_.size(), SIZE_MAX);
  for (size_t i = 0; i < flats_.size(); ++i) {
    const PixelRect& r = flats_[i].r;
    float best = kMinArea;
    for (size_t j = i + 1; j < flats_.size(); ++j) {
      const FlatQuad& o = flats_[j];
      // Only later rects count, as they paint on top. An occluder may itself be cut: what it loses
      // lies under a still later opaque rect.
      if (!o.opaque) continue;
      float w = std::min(r.x + r.w, o.r.x + o.r.w) - std::max(r.x, o.r.x);
      float h = std::min(r.y + r.h, o.r.y + o.r.h) - std::max(r.y, o.r.y);
      if (w > 0 && h > 0 && w * h >= best) {
        best = w * h;
        cuts[i] = j;
      }
    }
    any = any || cuts[i] != SIZE_MAX;
  }
  if (!any) return;
  std::vector<Vertex> out;
  out.reserve(verts_.size() + 24);
  size_t f = 0;
  for (Batch& b : batches_) {
    size_t first = out.size();
    for (size_t v = b.first; v < b.first + b.count;) {
      while (f < flats_.size() && flats_[f].first < v) ++f;
      if (f < flats_.size() && flats_[f].first == v && cuts[f] != SIZE_MAX) {
        const PixelRect& r = flats_[f].r;
        PixelRect pieces[4];
        int n = subtract(r, flats_[cuts[f]].r, pieces);
        float kept = 0;
        for (int k = 0; k < n; ++k) {
          const PixelRect& p = pieces[k];
          kept += p.w * p.h;
          appendRect(out, verts_[v], p);
        }
        stats_.hiddenPixels += r.w * r.h - kept;
        v += 6;
        continue;
      }
      out.push_back(verts_[v++]);
    }
    b.first = first;
    b.count = out.size() - first;
  }
  verts_.swap(out);
}

void Painter2D::end() {
  if (!ready_ || verts_.empty()) return;
  cutHiddenAreas();
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t bytes = verts_.size() * sizeof(Vertex);
  if (bytes > vboCapacity_) vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
  // Passing null gives the buffer fresh storage, so the driver need not wait for draws still
  // reading the last frame's data.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), verts_.data());

  glViewport(0, 0, width_, height_);
  for (size_t k = 0; k < programs_.size(); ++k) {
    glUseProgram(programs_[k]);
    glUniform2f(screenLoc_[k], float(width_), float(height_));
  }
  Kind bound = Kind(-1);
  GLuint boundSampler = 0;
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_CULL_FACE);
  // Depth is tested for labels but not written, so 2-D items never hide each other by depth.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  // Alpha has its own factors, so the target's alpha builds up as coverage: 0.5 over 0.5 gives
  // 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Batch& b : batches_) {
    if (b.count == 0) continue;
    if (b.blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    if (b.depth)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    if (b.clip) {
      glEnable(GL_SCISSOR_TEST);
      const PixelRect& c = *b.clip;
      // GL counts from the bottom edge: at height 720 a clip at y = 100 with height 50 starts at
      // 720 - 100 - 50 = 570.
      glScissor(GLint(std::floor(c.x)), GLint(std::floor(float(height_) - c.y - c.h)), GLsizei(std::ceil(c.w)),
                GLsizei(std::ceil(c.h)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    if (b.kind != bound) {
      glUseProgram(programs_[size_t(b.kind)]);
      bound = b.kind;
    }
    glBindTexture(GL_TEXTURE_2D, b.tex);
    // Sampler 0 means none, so the texture's own settings apply, for the atlas the mip filter.
    GLuint sampler = b.exact ? exactSampler_ : b.minified ? 0 : magnifySampler_;
    if (sampler != boundSampler) {
      glBindSampler(0, sampler);
      boundSampler = sampler;
    }
    glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
    stats_.drawCalls++;
  }
  // A bound sampler overrides the settings of whatever texture is used on unit 0 next, so it must
  // go.
  glBindSampler(0, 0);
  stats_.vertices = int(verts_.size());
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  // Emptied so that a second end without new drawing does nothing; the clip stack stays until
  // begin.
  verts_.clear();
  batches_.clear();
  flats_.clear();
}

}  // namespace ct
