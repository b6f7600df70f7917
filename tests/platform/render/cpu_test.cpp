// Parts of the renderer that need no display: meshes, pictures, text decoding, frame figures.
#include "platform/render/font.h"
#include "platform/render/frame_stats.h"
#include "platform/render/mesh.h"
#include "platform/render/textures.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace ct;

// The painter goes with the window while the scenes, whose HUD measures its prompts as it is
// switched off, are torn down after it: the UI renderer takes its text measure back.
TEST(UIRendererMeasure, ItsTextMeasureGoesWithIt) {
  setTextMeasure({});
  const Vec2 estimate = measureText("Open / close the market", 26.f, true);
  Painter2D painter;  // never drawn with: measuring through it is what must not outlive it
  {
    UIRenderer ui(painter);
    ui.installTextMeasure();
  }
  const Vec2 after = measureText("Open / close the market", 26.f, true);
  EXPECT_EQ(after.x, estimate.x);
  EXPECT_EQ(after.y, estimate.y);
}

TEST(Mesh, EveryPrimitiveIsClosedOverItsNormalsAndSizedAsDocumented) {
  struct Case {
    PrimitiveShape shape;
    Vec3 min, max;
  };
  const Case cases[] = {
      {PrimitiveShape::Box, Vec3(-0.5f), Vec3(0.5f)},
      {PrimitiveShape::Sphere, Vec3(-0.5f), Vec3(0.5f)},
      {PrimitiveShape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveShape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveShape::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
      {PrimitiveShape::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (int detail = 0; detail < kMeshDetails; ++detail)
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << int(c.shape) << " detail " << detail);
    MeshData m = makePrimitive(c.shape, detail);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Coarse round shapes are inscribed polygons, a little inside the true surface.
    const float tolerance[] = {1e-3f, 0.08f, 0.08f, 0.2f};
    float tol = tolerance[detail];
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(m.boundsMin[i], c.min[i], tol);
      EXPECT_NEAR(m.boundsMax[i], c.max[i], tol);
    }
    for (const auto& v : m.vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-3f);
      EXPECT_GE(v.uv.x, -1e-4f);
      EXPECT_LE(v.uv.x, 1.0001f);
      EXPECT_GE(v.uv.y, -1e-4f);
      EXPECT_LE(v.uv.y, 1.0001f);
    }
    // The culling convention needs every face wound along its outward normal, and (for solids)
    // the normal pointing away from the centre.
    bool solid = c.shape != PrimitiveShape::Plane && c.shape != PrimitiveShape::Quad;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const auto& a = m.vertices[m.indices[t]];
      const auto& b = m.vertices[m.indices[t + 1]];
      const auto& d = m.vertices[m.indices[t + 2]];
      Vec3 face = glm::cross(b.pos - a.pos, d.pos - a.pos);
      ASSERT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.f) << "triangle " << t / 3;
      if (solid) {
        ASSERT_GT(glm::dot(face, (a.pos + b.pos + d.pos) / 3.f), 0.f) << "triangle " << t / 3;
      }
    }
  }
}

TEST(Mesh, CoarserDetailsHaveFewerTriangles) {
  for (auto shape : {PrimitiveShape::Sphere, PrimitiveShape::Capsule, PrimitiveShape::Cylinder}) {
    for (int d = 1; d < kMeshDetails; ++d)
      EXPECT_LT(makePrimitive(shape, d).indices.size(), makePrimitive(shape, d - 1).indices.size()) << d;
  }
}

TEST(Textures, KindsDifferTileAndRepeatForTheSameKey) {
  const PatternKind kinds[] = {PatternKind::Checker, PatternKind::Stripes, PatternKind::Noise, PatternKind::Grass,
                               PatternKind::Wood,    PatternKind::Tiles,   PatternKind::Fur,    PatternKind::Gradient};
  std::vector<Bitmap> seen;
  for (PatternKind k : kinds) {
    SCOPED_TRACE(int(k));
    PatternKey key{k, Color::rgb(0.9f, 0.8f, 0.6f), Color::rgb(0.2f, 0.3f, 0.1f), 64, 4};
    Bitmap img = makeTexture(key);
    ASSERT_EQ(img.width, 64);
    EXPECT_EQ(img.rgba, makeTexture(key).rgba);
    // Not one flat colour.
    int lo = 255, hi = 0;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
      lo = std::min<int>(lo, img.rgba[i]);
      hi = std::max<int>(hi, img.rgba[i]);
    }
    EXPECT_GT(hi - lo, 40);
    // Noise-based kinds meet at opposite edges without a seam: the step across the wrap is like
    // a step inside.
    bool smoothKind = k == PatternKind::Noise || k == PatternKind::Grass || k == PatternKind::Wood ||
                      k == PatternKind::Fur;
    double wrapStep = 0, innerStep = 0;
    for (int y = 0; y < img.height; ++y) {
      wrapStep += std::abs(int(img.at(0, y)[1]) - int(img.at(img.width - 1, y)[1]));
      innerStep += std::abs(int(img.at(1, y)[1]) - int(img.at(2, y)[1]));
    }
    if (smoothKind) {
      EXPECT_LE(wrapStep, innerStep * 3 + 64 * 16);
    }
    for (const auto& other : seen) EXPECT_NE(other.rgba, img.rgba);
    seen.push_back(img);
  }
  // A checker asked for an odd number of squares still alternates across the wrap.
  Bitmap odd = makeTexture({PatternKind::Checker, Color::rgb(1, 1, 1), Color::rgb(0, 0, 0), 30, 3});
  EXPECT_NE(odd.at(0, 0)[0], odd.at(29, 0)[0]);
  // The seed varies a noise-based picture.
  PatternKey grass{PatternKind::Grass, Color::rgb(0.3f, 0.6f, 0.2f), Color::rgb(0.1f, 0.3f, 0.1f), 32, 4};
  PatternKey grass2 = grass;
  grass2.seed = 7;
  EXPECT_NE(makeTexture(grass).rgba, makeTexture(grass2).rgba);
  // A different colour is a different key and a different picture.
  PatternKey a{PatternKind::Checker, Color::rgb(1, 0, 0), Color::rgb(0, 0, 1), 32, 4};
  PatternKey b = a;
  b.a = Color::rgb(0, 1, 0);
  EXPECT_FALSE(a == b);
  EXPECT_NE(makeTexture(a).rgba, makeTexture(b).rgba);
}

TEST(Sprites, EveryNamedSpriteHasAShapeAndUnknownNamesAreEmpty) {
  for (const auto& name : spriteNames()) {
    SCOPED_TRACE(name);
    Bitmap img = makeSprite(name, 64);
    ASSERT_EQ(img.width, 64);
    int covered = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) covered += img.rgba[i] > 128;
    EXPECT_GT(covered, 64 * 64 / 10);
    EXPECT_LT(covered, 64 * 64);
    // Transparent corners: every sprite is a shape on nothing.
    EXPECT_EQ(img.at(0, 0)[3], 0);
  }
  EXPECT_TRUE(isSprite("paw"));
  EXPECT_FALSE(isSprite("dragon"));
  EXPECT_EQ(makeSprite("dragon", 64).width, 0);
  // The tick is a stroke, not a blob: its top-left is empty, its right end is drawn.
  Bitmap tick = makeSprite("tick", 64);
  EXPECT_EQ(tick.at(8, 8)[3], 0);
  EXPECT_GT(tick.at(54, 14)[3], 128);
}

TEST(Utf8, DecodesMultiByteAndReplacesBrokenBytes) {
  struct Case {
    std::string in;
    std::vector<uint32_t> out;
  };
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"$ 4.50", {'$', ' ', '4', '.', '5', '0'}},
      {"\xC3\xA9", {0xE9}},                // é
      {"\xE2\x82\xAC", {0x20AC}},          // €
      {"\xF0\x9F\x90\xB6", {0x1F436}},     // a four-byte sign
      {"a\xFF" "b", {'a', 0xFFFD, 'b'}},   // stray byte
      {"\xE2\x82", {0xFFFD}},              // cut short
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.in;
}

TEST(Markup, StylesRunsAndLeavesUnknownTagsAsText) {
  RichStyle base{false, false, Color::rgb(1, 1, 1), 20};
  RichText r = parseMarkup("<b>Go</b> <color=#ff0000>now</color> <size=10>x</size><i>y", base, 2);
  std::string text;
  for (auto& c : r.chars) text += char(c.cp);
  ASSERT_EQ(text, "Go now xy");
  auto style = [&](size_t i) { return r.styles[r.chars[i].style]; };
  EXPECT_TRUE(style(0).bold);
  EXPECT_FALSE(style(2).bold);  // closed again
  EXPECT_EQ(style(3).color, Color::rgb(1, 0, 0));
  EXPECT_EQ(style(6).color, Color::rgb(1, 1, 1));
  EXPECT_EQ(style(7).px, 20);   // size 10 at scale 2
  EXPECT_TRUE(style(8).italic);  // left open to the end
  EXPECT_EQ(r.styles[0], base);

  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"<b>Level</b> <color=#00ff00aa>7</color>", "Level 7"},
      {"a < b and c > d", "a < b and c > d"},   // comparisons are not markup
      {"<blink>hi</blink>", "<blink>hi</blink>"},  // unknown tags stay
      {"<color=nope>x</color>", "<color=nope>x"},  // a bad colour is not a tag; its closer still is
      {"<size=12>$ 4.50", "$ 4.50"},
      {"caf\xC3\xA9 <b>ok", "caf\xC3\xA9 ok"},
      {"</b>stray close", "stray close"},
  };
  for (const auto& c : cases) EXPECT_EQ(stripMarkup(c.in), c.out) << c.in;
}

TEST(RenderScaler, LowersWhileFramesRunLongAndRisesOnceCalm) {
  RenderScaler fixed(0.75f, false);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(fixed.record(0.1), 0.75f);
  EXPECT_FALSE(RenderScaler::forSetting(0.6f).automatic());
  EXPECT_EQ(RenderScaler::forSetting(0.6f).scale(), 0.6f);
  EXPECT_TRUE(RenderScaler::forSetting(0).automatic());

  RenderScaler s(1.f, true, 1.0 / 60);
  EXPECT_EQ(s.scale(), 1.f);
  for (int i = 0; i < 19; ++i) s.record(i == 5 ? 0.2 : 0.010);  // one slow frame moves nothing
  EXPECT_EQ(s.record(0.010), 1.f);
  // Twice the budget: a quarter fewer pixels at least, never below the floor.
  for (int i = 0; i < 20; ++i) s.record(2.0 / 60);
  float lowered = s.scale();
  EXPECT_LT(lowered, 0.8f);
  EXPECT_GE(lowered, RenderScaler::kMin);
  for (int i = 0; i < 400; ++i) s.record(0.5);
  EXPECT_EQ(s.scale(), RenderScaler::kMin);
  // Frames inside the budget but not by much: it holds.
  for (int i = 0; i < 200; ++i) s.record(0.9 / 60);
  EXPECT_EQ(s.scale(), RenderScaler::kMin);
  // Well inside: back up to full, step by step.
  for (int i = 0; i < 2000; ++i) s.record(0.004);
  EXPECT_EQ(s.scale(), 1.f);

  // A tall window may go lower, so its world keeps about 360 rows; a small one stops at half.
  const struct { int height; float floor; } floors[] = {{0, 0.5f}, {480, 0.5f}, {720, 0.5f}, {1080, 1.f / 3}, {2160, 0.25f}};
  for (const auto& f : floors) EXPECT_FLOAT_EQ(RenderScaler::floorFor(f.height), f.floor) << f.height;
  RenderScaler tall(1.f, true, 1.0 / 60);
  tall.setFloor(RenderScaler::floorFor(1080));
  for (int i = 0; i < 400; ++i) tall.record(0.5);
  EXPECT_FLOAT_EQ(tall.scale(), 1.f / 3);
  tall.setFloor(RenderScaler::floorFor(720));  // the window got smaller
  EXPECT_EQ(tall.scale(), 0.5f);
}

TEST(FrameStats, PercentilesAndFps) {
  FrameStats s;
  EXPECT_EQ(s.fps(), 0);
  EXPECT_EQ(s.p99Ms(), 0);
  // 98 frames of 10 ms and two slow ones.
  for (int i = 0; i < 98; ++i) s.record(0.010);
  s.record(0.050);
  s.record(0.100);
  EXPECT_EQ(s.frames(), 100u);
  EXPECT_NEAR(s.totalSeconds(), 1.13, 1e-9);
  EXPECT_NEAR(s.fps(), 100 / 1.13, 1e-6);
  EXPECT_NEAR(s.p50Ms(), 10, 1e-9);
  EXPECT_NEAR(s.p95Ms(), 10, 1e-9);
  EXPECT_NEAR(s.p99Ms(), 50, 1e-9);
  EXPECT_NEAR(s.percentileMs(100), 100, 1e-9);
  s.record(-1);  // a clock step backwards is not a frame
  EXPECT_EQ(s.frames(), 100u);
  EXPECT_NE(s.summary().find("frames 100"), std::string::npos);
}

TEST(Window, OpenWithoutADisplayReturnsAMessage) {
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::string error;
  auto w = Window::open({}, error);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  EXPECT_EQ(w, nullptr);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

TEST(Fonts, TheSystemFontIsFound) {
  std::string searched;
  std::string path = FontCache::findFont(false, &searched);
  ASSERT_FALSE(path.empty()) << "looked in " << searched;
  EXPECT_NE(path.find(".ttf"), std::string::npos);
}
