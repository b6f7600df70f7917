/*
 * Paints square RGBA bitmaps from formulas: surface patterns described by a key, and UI shapes
 * looked up by name. Both painters walk the pixels, sample a function inside each one, average
 * where there are several samples, and store bytes. Surface colours come from texel, which draws
 * its randomness from a chain of hash, lattice, value noise and summed octaves. Sprites come from
 * a function picked by spriteFn and built on distance and inside tests. Nothing but constant
 * tables outlives a call, so the same input gives the same picture.
 */
#include "platform/render/textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace ct {

namespace {

constexpr float kPi = 3.14159265358979f;

// The arithmetic is unsigned, so overflow wraps by definition. Changing a constant or a shift
// changes the look of the noise-based textures.
uint32_t hash2(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// The value at one lattice corner, 0 to 1 inclusive, from the low 16 bits of the hash. period is a
// divisor and must be above zero.
float lattice(int x, int y, int period, uint32_t seed) {
  // A C++ remainder keeps the sign, so the period is added and reduced again: with period 4, -1
  // gives 3 and 4 gives 0.
  auto wrap = [period](int v) { return static_cast<uint32_t>(((v % period) + period) % period); };
  return float(hash2(wrap(x), wrap(y), seed) & 0xffff) / 65535.f;
}

// Value noise that repeats every `period` lattice cells, so the texture tiles.
float valueNoise(float x, float y, int period, uint32_t seed) {
  // floor, not a cast, puts negatives in the cell to their left: -0.2 is cell -1 with fraction
  // 0.8.
  int ix = int(std::floor(x)), iy = int(std::floor(y));
  float fx = x - float(ix), fy = y - float(iy);
  // Eases the fraction so the slope is zero at cell borders; plain linear weights would show the
  // lattice as creases.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
  float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Sums octaves of value noise, each half as strong and twice as fine as the one before. The period
// grows with the frequency: from 4, the octaves use 4, 8, 16 and 32 cells, so each still wraps at
// u = 1.
float fbm(float u, float v, int basePeriod, uint32_t seed, int octaves = 4) {
  float sum = 0, amp = 0.5f, norm = 0;
  int p = basePeriod;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * valueNoise(u * float(p), v * float(p), p, seed + uint32_t(o));
    norm += amp;
    amp *= 0.5f;
    p *= 2;
  }
  // Four octaves weigh 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375; dividing by that brings the range
  // back to 0..1.
  return sum / norm;
}

// An S-curve from 0 at e0 to 1 at e1, flat outside. The two edges must differ, or the division has
// no meaning.
float smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The clamp comes first because the cast would wrap: 1.2 would round to 306 and be stored as 50.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// The caller must have sized rgba and keep x and y inside it. The index is computed in size_t so
// that large images do not overflow int.
void put(Bitmap& img, int x, int y, const Color& c) {
  uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
  p[3] = toByte(c.a);
}

Color texel(const PatternKey& k, float u, float v) {
  const int cells = std::max(1, k.cells);
  // Fine grain (wood, grass blades, fur strands) at most one cycle per two texels: finer than that
  // cannot be held by the texture and only crawls on screen as the view moves.
  auto fine = [&](int cycles) { return std::max(2, std::min(cycles, k.size / 2)); };
  switch (k.kind) {
    case PatternKind::Solid:
      return k.a;
    case PatternKind::Checker:
    {
      int even = cells + (cells & 1);  // an odd count would put two like squares side by side at the wrap
      return ((int(u * float(even)) + int(v * float(even))) & 1) ? k.b : k.a;
    }
    case PatternKind::Stripes: {
      // Position within one repeat: a up to 0.45, b from 0.5 to 0.95, then back to a by 1, so
      // neighbouring repeats meet in the same colour.
      float t = std::fmod(u * float(cells), 1.f);
      return mix(k.a, k.b, smooth(0.45f, 0.5f, t) * (1 - smooth(0.95f, 1.f, t)));
    }
    case PatternKind::Noise:
      // Summed noise gathers around the middle, so 0.25..0.75 is stretched to the full range to
      // let both colours show.
      return mix(k.a, k.b, smooth(0.25f, 0.75f, fbm(u, v, 4, 11 + k.seed * 101)));
    case PatternKind::Gradient:  // a at v = 0 (a face's bottom edge) to b at v = 1; does not tile
      return mix(k.a, k.b, v);
    case PatternKind::Grass: {
      float patches = fbm(u, v, 4, 21 + k.seed * 101);
      const int b = fine(64);
      // Many cells along u but only 8 along v stretch the noise into long thin streaks.
      float blades = valueNoise(u * float(b), v * 8, b, 23 + k.seed * 101);
      // The two parts can add up to 1.2, hence the clamp.
      float t = std::clamp(patches * 0.6f + smooth(0.55f, 0.9f, blades) * 0.6f, 0.f, 1.f);
      return mix(k.a, k.b, t);
    }
    case PatternKind::Wood: {
      // Shifts the ring phase by up to one and a half rings, which bends otherwise straight bands.
      float warp = fbm(u, v, 2, 31 + k.seed * 101) * 1.5f;
      float rings = std::fmod(u * float(cells) + warp, 1.f);
      const int g = fine(64);
      float grain = valueNoise(u * float(g), v * 4, g, 33 + k.seed * 101) * 0.25f;
      return mix(k.a, k.b, std::clamp(smooth(0.3f, 0.7f, rings) * 0.75f + grain, 0.f, 1.f));
    }
    case PatternKind::Tiles: {
      float tu = u * float(cells), tv = v * float(cells);
      float fu = tu - std::floor(tu), fv = tv - std::floor(tv);
      // Distance to the nearest side of the cell, as a fraction of the cell. With 8 cells on 128
      // texels a tile is 16 texels wide, so pure grout takes about half a texel on each side and
      // the blend ends just before one.
      float edge = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
      float shade = 0.92f + 0.08f * lattice(int(tu), int(tv), cells, 41 + k.seed * 101);
      Color tile = scale(k.a, shade);
      return mix(k.b, tile, smooth(0.03f, 0.06f, edge));
    }
    case PatternKind::Fur: {
      float clumps = fbm(u, v, 8, 51 + k.seed * 101, 3);
      const int f = fine(128);
      float strands = valueNoise(u * float(f), v * 16, f, 53 + k.seed * 101);
      // The 0.15 leans the mix towards a and can take it below zero, hence the clamp.
      return mix(k.a, k.b, std::clamp(clumps * 0.5f + strands * 0.5f - 0.15f, 0.f, 1.f));
    }
  }
  return k.a;
}

// ---- sprites: inside tests on [-1, 1]^2 (y up), supersampled ----

struct SpriteSample {
  float alpha;
  Color color;
};
using SpriteFn = std::function<SpriteSample(float x, float y)>;

// Signed distance to a rounded box: negative inside, zero on the edge. hx and hy are the outer
// half sizes with the corner radius r included, so (0.96, 0) lies on the edge when hx is 0.96.
float sdRoundBox(float x, float y, float hx, float hy, float r) {
  float qx = std::fabs(x) - hx + r, qy = std::fabs(y) - hy + r;
  float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// Projects the point on the segment and clamps to its ends, which gives strokes round caps. The
// ends must differ, or the division is 0 / 0.
float sdSegment(float px, float py, float ax, float ay, float bx, float by) {
  float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
  float h = std::clamp((pax * bax + pay * bay) / (bax * bax + bay * bay), 0.f, 1.f);
  float dx = pax - bax * h, dy = pay - bay * h;
  return std::sqrt(dx * dx + dy * dy);
}

// Even-odd test: each edge crossed to the right of the point flips the answer. The y comparison
// also drops horizontal edges, so the division never sees a zero height.
bool inPolygon(float x, float y, const std::vector<Vec2>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    if ((poly[i].y > y) != (poly[j].y > y) &&
        x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  }
  return in;
}

// Turns the point back by angle and tests it against an upright ellipse, so a positive angle leans
// the shape counter-clockwise.
bool inEllipse(float x, float y, float cx, float cy, float rx, float ry, float angle = 0) {
  float dx = x - cx, dy = y - cy;
  float c = std::cos(angle), s = std::sin(angle);
  float u = dx * c + dy * s, v = -dx * s + dy * c;
  return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1;
}

const Color kWhite = Color::rgb(1, 1, 1);

SpriteSample solid(bool in) { return {in ? 1.f : 0.f, kWhite}; }

// Ten corners 36 degrees apart, outer and inner in turn, starting at the top. The small drop
// balances the shape: the top tip is at 0.9 and the lowest tips near -0.82.
std::vector<Vec2> starPolygon() {
  std::vector<Vec2> p;
  for (int i = 0; i < 10; ++i) {
    float a = kPi / 2 + float(i) * kPi / 5;
    float r = (i % 2 == 0) ? 0.95f : 0.4f;
    p.emplace_back(std::cos(a) * r, std::sin(a) * r - 0.05f);
  }
  return p;
}

// Maps a name to its sampling function, or to an empty function if the name is unknown. A new
// sprite needs a branch here and an entry in spriteNames, since isSprite looks only at that list.
SpriteFn spriteFn(std::string_view name) {
  if (name == "panel")
    return [](float x, float y) -> SpriteSample {
      float d = sdRoundBox(x, y, 0.96f, 0.96f, 0.35f);
      if (d > 0) return {0, kWhite};
      // A faint rim so a panel on a plain backdrop still reads as a card.
      return {1, d > -0.06f ? Color::rgb(0.82f, 0.82f, 0.85f) : kWhite};
    };
  if (name == "button")
    return [](float x, float y) -> SpriteSample {
      float d = sdRoundBox(x, y, 0.96f, 0.96f, 0.4f);
      if (d > 0) return {0, kWhite};
      float shade = 0.86f + 0.14f * smooth(-1.f, 0.6f, y);  // lit from above
      if (y < 0 && sdRoundBox(x, y + 0.08f, 0.96f, 0.88f, 0.4f) > 0) shade = 0.7f;  // lower lip
      return {1, Color::rgb(shade, shade, shade)};
    };
  if (name == "circle") return [](float x, float y) { return solid(x * x + y * y <= 0.95f * 0.95f); };
  if (name == "star") {
    // Captured by value, because the returned function outlives this scope.
    auto poly = starPolygon();
    return [poly](float x, float y) { return solid(inPolygon(x, y, poly)); };
  }
  if (name == "lock")
    return [](float x, float y) -> SpriteSample {
      bool body = sdRoundBox(x, y + 0.3f, 0.7f, 0.55f, 0.12f) <= 0;
      float r = std::sqrt(x * x + (y - 0.25f) * (y - 0.25f));
      bool shackle = y > 0.2f && r > 0.32f && r < 0.5f;
      bool post = std::fabs(std::fabs(x) - 0.41f) < 0.09f && y > 0.1f && y <= 0.25f;
      bool hole = (x * x + (y + 0.2f) * (y + 0.2f) < 0.12f * 0.12f) ||
                  (std::fabs(x) < 0.05f && y < -0.2f && y > -0.5f);
      return solid(((body && !hole) || shackle || post));
    };
  if (name == "arrow")
    return [](float x, float y) {
      // Points right: a shaft and a head.
      static const std::vector<Vec2> poly = {{-0.9f, 0.22f}, {0.15f, 0.22f}, {0.15f, 0.6f}, {0.92f, 0.f},
                                             {0.15f, -0.6f}, {0.15f, -0.22f}, {-0.9f, -0.22f}};
      return solid(inPolygon(x, y, poly));
    };
  if (name == "tick")
    return [](float x, float y) {
      // Two strokes share the point (-0.2, -0.5), so the nearer distance joins them without a gap.
      float d = std::min(sdSegment(x, y, -0.7f, 0.05f, -0.2f, -0.5f), sdSegment(x, y, -0.2f, -0.5f, 0.75f, 0.6f));
      return solid(d < 0.16f);
    };
  if (name == "coin")
    return [](float x, float y) -> SpriteSample {
      float r = std::sqrt(x * x + y * y);
      if (r > 0.95f) return {0, kWhite};
      Color gold = Color::rgb(1.f, 0.8f, 0.2f), dark = Color::rgb(0.8f, 0.55f, 0.1f);
      if (r > 0.8f || (r > 0.6f && r < 0.66f)) return {1, dark};
      // Brightest where y - x is large, that is towards the upper left.
      float shine = 0.9f + 0.1f * smooth(-0.8f, 0.8f, y - x);
      return {1, scale(gold, shine)};
    };
  if (name == "joystick_bg")
    return [](float x, float y) -> SpriteSample {
      float r = std::sqrt(x * x + y * y);
      if (r > 0.95f) return {0, kWhite};
      return {r > 0.85f ? 0.9f : 0.3f, kWhite};
    };
  if (name == "joystick_knob")
    return [](float x, float y) -> SpriteSample {
      float r2 = x * x + y * y;
      if (r2 > 0.95f * 0.95f) return {0, kWhite};
      float shade = 1.f - 0.25f * std::sqrt((x + 0.3f) * (x + 0.3f) + (y - 0.3f) * (y - 0.3f));
      return {1, Color::rgb(shade, shade, shade)};
    };
  if (name == "heart")
    return [](float x, float y) {
      // Scaling the input by 1.15 shrinks the heart curve to fit the square, and the offset moves
      // it down.
      float hx = x * 1.15f, hy = y * 1.15f + 0.15f;
      float t = hx * hx + hy * hy - 1;
      return solid(t * t * t - hx * hx * hy * hy * hy <= 0);
    };
  if (name == "paw")
    return [](float x, float y) {
      bool pad = inEllipse(x, y, 0, -0.35f, 0.45f, 0.38f);
      bool toes = inEllipse(x, y, -0.62f, 0.12f, 0.17f, 0.23f, 0.4f) || inEllipse(x, y, -0.24f, 0.5f, 0.18f, 0.25f, 0.15f) ||
                  inEllipse(x, y, 0.24f, 0.5f, 0.18f, 0.25f, -0.15f) || inEllipse(x, y, 0.62f, 0.12f, 0.17f, 0.23f, -0.4f);
      return solid(pad || toes);
    };
  if (name == "loading_ad")
    return [](float x, float y) -> SpriteSample {
      // The game's own card while a level loads: a warm rounded tile with a paw and a heart.
      float ax = std::abs(x), ay = std::abs(y);
      float qx = std::max(ax - 0.75f, 0.f), qy = std::max(ay - 0.75f, 0.f);
      if (qx * qx + qy * qy > 0.2f * 0.2f) return {0, kWhite};
      Color top = Color::rgb(0.98f, 0.72f, 0.45f), bottom = Color::rgb(0.93f, 0.52f, 0.32f);
      float t = smooth(-0.9f, 0.9f, y);
      Color bg{bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t, bottom.b + (top.b - bottom.b) * t, 1};
      // The paw shape again, at 1 / 1.6 of its size and slightly lowered. It is tested before the
      // heart, so it would win where they overlap.
      float px = x * 1.6f, py = y * 1.6f + 0.15f;
      bool paw = inEllipse(px, py, 0, -0.35f, 0.45f, 0.38f) || inEllipse(px, py, -0.62f, 0.12f, 0.17f, 0.23f, 0.4f) ||
                 inEllipse(px, py, -0.24f, 0.5f, 0.18f, 0.25f, 0.15f) || inEllipse(px, py, 0.24f, 0.5f, 0.18f, 0.25f, -0.15f) ||
                 inEllipse(px, py, 0.62f, 0.12f, 0.17f, 0.23f, -0.4f);
      if (paw) return {1, Color::rgb(1.f, 0.97f, 0.9f)};
      float hx = (x - 0.55f) * 5.f, hy = (y - 0.55f) * 5.f + 0.15f;
      float h = hx * hx + hy * hy - 1;
      if (h * h * h - hx * hx * hy * hy * hy <= 0) return {1, Color::rgb(0.85f, 0.25f, 0.3f)};
      return {1, bg};
    };
  return {};
}

}  // namespace

// Covers the fields that the key's equality compares, so equal keys hash alike. The order of
// mixing matters: swapping a and b normally gives another hash.
size_t hashKey(const PatternKey& k) {
  auto h = std::hash<float>{};
  size_t out = std::hash<int>{}(int(k.kind));
  for (float f : {k.a.r, k.a.g, k.a.b, k.a.a, k.b.r, k.b.g, k.b.b, k.b.a})
    out = out * 1000003u ^ h(f);
  return ((out * 1000003u ^ size_t(k.size)) * 1000003u ^ size_t(k.cells)) * 1000003u ^ size_t(k.seed);
}

Bitmap makeTexture(const PatternKey& key) {
  Bitmap img;
  img.width = img.height = std::clamp(key.size, 1, 2048);
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  // Hard-edged kinds are box-filtered over each texel (4 x 4 samples): a sharp checker, stripe or
  // grout edge sampled once per texel steps by a whole texel and crawls as the camera moves.
  const bool edged = key.kind == PatternKind::Checker || key.kind == PatternKind::Stripes || key.kind == PatternKind::Tiles;
  // With one sample the point is the texel centre; with four per axis the offsets are 0.125,
  // 0.375, 0.625 and 0.875.
  const int n = edged ? 4 : 1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Color sum{0, 0, 0, 0};
      for (int sy = 0; sy < n; ++sy)
        for (int sx = 0; sx < n; ++sx) {
          Color c = texel(key, (float(x) + (float(sx) + 0.5f) / float(n)) / float(img.width),
                          (float(y) + (float(sy) + 0.5f) / float(n)) / float(img.height));
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
        }
      const float k = 1.f / float(n * n);
      put(img, x, y, {sum.r * k, sum.g * k, sum.b * k, sum.a * k});
    }
  return img;
}

const std::vector<std::string>& spriteNames() {
  static const std::vector<std::string> names = {"panel", "button", "circle", "star", "lock", "arrow",
                                                 "tick", "coin", "joystick_bg", "joystick_knob", "heart", "paw",
                                                 "loading_ad"};
  return names;
}

bool isSprite(std::string_view name) {
  const auto& n = spriteNames();
  return std::find(n.begin(), n.end(), name) != n.end();
}

// These follow the corner radii in spriteFn, whose square is 2 units wide. The button has radius
// 0.4 and margin 0.04, so (0.4 + 0.04) / 2 = 0.22; the panel needs 0.195. Change them together, or
// slicing would stretch the curved corners.
float spriteBorder(std::string_view name) {
  if (name == "panel") return 0.2f;
  if (name == "button") return 0.22f;
  return 0;
}

Bitmap makeSprite(std::string_view name, int size) {
  Bitmap img;
  SpriteFn fn = spriteFn(name);
  if (!fn || size <= 0) return img;
  img.width = img.height = size;
  img.rgba.resize(static_cast<size_t>(size) * size * 4);
  constexpr int kSub = 4;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float alpha = 0, r = 0, g = 0, b = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          float x = ((float(px) + (float(sx) + 0.5f) / kSub) / float(size)) * 2 - 1;
          // Rows run downwards while the shapes have y up, so y is flipped here.
          float y = 1 - ((float(py) + (float(sy) + 0.5f) / kSub) / float(size)) * 2;
          SpriteSample s = fn(x, y);
          alpha += s.alpha;
          // Weighting by alpha keeps empty samples out of the colour: with 8 of 16 white samples,
          // the pixel is still pure white at alpha 0.5.
          r += s.color.r * s.alpha;
          g += s.color.g * s.alpha;
          b += s.color.b * s.alpha;
        }
      }
      // Colour is kept un-premultiplied so edge pixels do not darken when blended.
      Color c = alpha > 0 ? Color{r / alpha, g / alpha, b / alpha, alpha / (kSub * kSub)} : Color{1, 1, 1, 0};
      put(img, px, py, c);
    }
  }
  return img;
}

}  // namespace ct
