// Drawing into a real window (Xvfb in CI): skipped when there is no display.
#include "platform/core/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/painter.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"
#include "tests/platform/render/gfx_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace ct;

namespace {

// Coverage of pixels different from a background colour inside and outside a rect.
struct Ink {
  // Both counts start at zero, and a pixel that matches the background adds to neither.
  int inside = 0, outside = 0;
};
// Checks every pixel of the image and skips those within 8 of the background. The margin widens
// the rect on all four sides, so soft letter edges just past it still count as inside.
Ink ink(const Bitmap& img, Rgb bg, const PixelRect& r, int margin = 2) {
  Ink out;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (near(pixel(img, x, y), bg, 8)) continue;
      bool in = x >= r.x - margin && x < r.x + r.w + margin && y >= r.y - margin && y < r.y + r.h + margin;
      (in ? out.inside : out.outside)++;
    }
  return out;
}

// Uses the mean of the squares minus the square of the mean, over all colour values together.
// Values half 0 and half 100 give 5000 - 2500 = 2500. The image needs at least one pixel, since n
// divides.
double variance(const Bitmap& img) {
  double sum = 0, sum2 = 0;
  size_t n = 0;
  // Pixels take four bytes; the inner loop reads three of them and leaves alpha out.
  for (size_t i = 0; i < img.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c) {
      double v = img.rgba[i + size_t(c)];
      sum += v;
      sum2 += v * v;
      ++n;
    }
  double mean = sum / double(n);
  return sum2 / double(n) - mean * mean;
}

}  // namespace

// Draws straight through the renderer and painter, with no engine, and checks the captured pixels.
// A test calls the renderer's begin, submit and end, then the painter's begin and end if it uses
// it, and captures last. The window and both drawing objects are shared between tests, so each
// test starts with a renderer begin to clear what the one before it drew.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!window) GTEST_SKIP() << "no display";
    window->pump(events);
  }
  // These are borrowed from gfx() and must not be deleted. The window is null without a display,
  // which SetUp turns into a skip.
  ct::Window* window = gfx().window;
  GLRenderer* renderer = gfx().renderer;
  Painter2D* painter = gfx().painter;

  // Turns the camera first and then moves it to eye. The two points must differ, because their
  // difference gives the viewing direction. The view is 60 degrees high and reaches from 0.1 to
  // 200 units.
  RenderView camera(Vec3 eye, Vec3 target) const {
    Mat4 pose = glm::translate(Mat4(1.f), eye) * glm::mat4_cast(lookRotation(target - eye));
    return RenderView::perspective(pose, 60, 0.1f, 200, window->width(), window->height());
  }

  // Scales first and then moves, so pos stays the centre whatever the size: a box of scale 1.5 at
  // z = 6 has its front at 5.25.
  static DrawItem item(PrimitiveShape shape, Vec3 pos, Vec3 scale, Color c) {
    DrawItem d;
    d.shape = shape;
    d.model = glm::scale(glm::translate(Mat4(1.f), pos), scale);
    d.color = c;
    return d;
  }

  WindowEvents events;
};

TEST_F(WindowTest, OpensAt1280x720WithACoreContext) {
  EXPECT_EQ(window->width(), 1280);
  EXPECT_EQ(window->height(), 720);
  EXPECT_NE(window->glInfo().find("3."), std::string::npos) << window->glInfo();
  EXPECT_FALSE(window->vsync());
}

TEST_F(WindowTest, SceneWithPrimitivesAndALabelLandsInTheScreenshot) {
  RenderView view = camera({0, 1, -6}, {0, 1, 0});
  // The cache is shared with earlier tests, so only the growth during this test says anything.
  size_t texturesBefore = renderer->cachedTextures();
  SkyGradient sky;
  sky.top = Color::rgb(0.1f, 0.2f, 0.9f);
  renderer->begin(view, Color::rgb(0, 0, 0), sky);
  renderer->submit(item(PrimitiveShape::Plane, {0, 0, 0}, Vec3(20), Color::rgb(0.3f, 0.6f, 0.3f)));
  renderer->submit(item(PrimitiveShape::Box, {0, 1, 0}, Vec3(1.5f), Color::rgb(0.9f, 0.1f, 0.1f)));
  renderer->submit(item(PrimitiveShape::Sphere, {-2.5f, 1, 0}, Vec3(1), Color::rgb(0.1f, 0.1f, 0.9f)));
  DrawItem capsule = item(PrimitiveShape::Capsule, {2.5f, 1, 0}, Vec3(0.6f), Color::rgb(1, 1, 1));
  capsule.texture = PatternKey{PatternKind::Checker, Color::rgb(1, 1, 0), Color::rgb(0, 0, 0), 64, 8};
  renderer->submit(capsule);
  // The move is applied inside the capsule's own scale of 0.6, so 4 becomes 2.4 units in the
  // world.
  capsule.model = glm::translate(capsule.model, Vec3(0, 0, 4));
  renderer->submit(capsule);  // the same texture key again
  Lighting light;
  light.sun = DirectionalLight{glm::normalize(Vec3(0.2f, -0.6f, 1.f)), Color::rgb(1, 1, 1), 0.8f};
  renderer->end(light);
  EXPECT_EQ(renderer->stats().instances, 5);
  // Sky + one batch per shape; the far capsule may take a coarser mesh and a batch of its own.
  EXPECT_GE(renderer->stats().drawCalls, 5);
  EXPECT_LE(renderer->stats().drawCalls, 6);
  // Two capsules with equal keys add one texture, which shows that the second submit reused the
  // first one's.
  EXPECT_EQ(renderer->cachedTextures(), texturesBefore + 1);

  // The painter starts after the renderer's end, so the label lies on top of the finished scene.
  painter->begin(window->width(), window->height());
  TextStyle ts;
  ts.size = 28;
  ts.color = Color::rgb(1, 1, 1);
  EXPECT_TRUE(painter->worldLabel("Food Bowl", {0, 2.6f, 0}, view, ts, {0, false, Color{0, 0, 0, 1}}));
  painter->end();

  Bitmap shot = Screenshot::capture();
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 720);
  EXPECT_GT(variance(shot), 300);

  Rgb centre = pixel(shot, 640, 360);  // the box faces the camera
  EXPECT_GT(centre.r, 120);
  EXPECT_LT(centre.g, 60);
  EXPECT_LT(centre.b, 60);
  Rgb top = pixel(shot, 640, 2);  // sky overhead is the top colour, blue
  EXPECT_GT(top.b, top.r + 80);
  Rgb ground = pixel(shot, 640, 700);
  EXPECT_GT(ground.g, ground.r);
  EXPECT_GT(ground.g, ground.b);
  // At 6 units away one unit covers about 360 / (6 * tan 30) = 104 pixels. The sphere's centre is
  // therefore some 260 pixels left of the middle, and 300 still lies on it.
  Rgb sphere = pixel(shot, 640 - 300, 360);
  EXPECT_GT(sphere.b, sphere.r + 60);

  // The label sits above the box on its black plate, with white letters on it.
  auto p = view.project({0, 2.6f, 0});
  // Project gives no value for some points, so stop here before p is dereferenced.
  ASSERT_TRUE(p.has_value());
  // Counts within a box of 120 by 24 pixels around the label's projected point.
  int whiteish = 0, black = 0;
  for (int y = int(p->y) - 12; y < int(p->y) + 12; ++y)
    for (int x = int(p->x) - 60; x < int(p->x) + 60; ++x) {
      Rgb c = pixel(shot, x, y);
      whiteish += c.r > 200 && c.g > 200 && c.b > 200;
      black += c.r < 20 && c.g < 20 && c.b < 20;
    }
  EXPECT_GT(whiteish, 40);
  EXPECT_GT(black, 400);

  std::string path = (std::filesystem::temp_directory_path() / "ct_render_shot.png").string();
  std::string error;
  ASSERT_TRUE(Screenshot::save(path, &error)) << error;
  std::ifstream f(path, std::ios::binary);
  // A PNG starts with 8 signature bytes, then the first chunk's length and type at 4 bytes each.
  // Width and height follow at bytes 16 and 20, so 24 bytes are enough.
  unsigned char head[24] = {};
  f.read(reinterpret_cast<char*>(head), 24);
  EXPECT_EQ(head[1], 'P');
  EXPECT_EQ(head[2], 'N');
  // PNG stores numbers with the highest byte first, so they are put together by shifts and do not
  // depend on the machine's byte order.
  EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), 1280);  // IHDR width
  EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), 720);
  std::filesystem::remove(path);
  window->swap();
}

TEST_F(WindowTest, FogTurnsFarObjectsToTheFogColourAndLeavesNearOnes) {
  RenderView view = camera({0, 0, 0}, {0, 0, 1});
  renderer->begin(view, Color::rgb(0, 0, 0));
  renderer->submit(item(PrimitiveShape::Box, {-1.5f, 0, 4}, Vec3(1), Color::rgb(1, 0, 0)));
  // Scaled by 30 around z = 100, this box has its front at z = 85, where the far sample is taken.
  renderer->submit(item(PrimitiveShape::Box, {60, 0, 100}, Vec3(30), Color::rgb(1, 0, 0)));
  Lighting light;
  light.sun.reset();
  // Full white ambient and no sun show each box in its plain colour, so fog is the one thing that
  // can change it.
  light.ambient = Color::rgb(1, 1, 1);
  // Fog runs from 5 to 50 units. The near sample is about 3.8 away and keeps its red; the far one
  // is about 104 away and is all fog.
  light.fog = {FogFalloff::Linear, Color::rgb(0, 1, 0), 5, 50, 0};
  renderer->end(light);
  Bitmap shot = Screenshot::capture();
  auto nearPx = view.project({-1.5f, 0, 3.5f}), farPx = view.project({60, 0, 85});
  ASSERT_TRUE(nearPx && farPx);
  EXPECT_TRUE(near(pixel(shot, int(nearPx->x), int(nearPx->y)), {255, 0, 0}, 3));
  EXPECT_TRUE(near(pixel(shot, int(farPx->x), int(farPx->y)), {0, 255, 0}, 3));
}

TEST_F(WindowTest, PointLightBrightensWhatIsNearIt) {
  RenderView view = camera({0, 0, 0}, {0, 0, 1});
  renderer->begin(view, Color::rgb(0, 0, 0));
  renderer->submit(item(PrimitiveShape::Box, {-2, 0, 6}, Vec3(1.5f), Color::rgb(1, 1, 1)));
  renderer->submit(item(PrimitiveShape::Box, {2, 0, 6}, Vec3(1.5f), Color::rgb(1, 1, 1)));
  Lighting light;
  light.sun.reset();
  light.ambient = Color::rgb(0.1f, 0.1f, 0.1f);
  // The light hangs 0.75 in front of the left box and reaches 3 units. The right box begins more
  // than 3 units to the side, so it gets none.
  light.points.push_back({{-2, 0, 4.5f}, Color::rgb(1, 0.5f, 0), 2, 3});
  renderer->end(light);
  Bitmap shot = Screenshot::capture();
  auto lit = view.project({-2, 0, 5.25f}), dark = view.project({2, 0, 5.25f});
  Rgb l = pixel(shot, int(lit->x), int(lit->y)), d = pixel(shot, int(dark->x), int(dark->y));
  EXPECT_GT(l.r, 150);
  // The light has no blue, so the box's blue stays at the ambient level while its red rises.
  EXPECT_GT(l.r, l.b + 100);  // the light's colour
  // Ambient 0.1 * 255 is 25.5, which rounds to 26.
  EXPECT_TRUE(near(d, {26, 26, 26}, 3));  // ambient only
}

TEST_F(WindowTest, EachObjectTakesOnlyTheLightsThatReachIt) {
  // The first light reaches the left box only, the second the right one only: each box keeps
  // its own light's colour, and a light reaching neither leaves both alone.
  RenderView view = camera({0, 0, 0}, {0, 0, 1});
  renderer->begin(view, Color::rgb(0, 0, 0));
  renderer->submit(item(PrimitiveShape::Box, {-2, 0, 6}, Vec3(1.5f), Color::rgb(1, 1, 1)));
  renderer->submit(item(PrimitiveShape::Box, {2, 0, 6}, Vec3(1.5f), Color::rgb(1, 1, 1)));
  Lighting light;
  light.sun.reset();
  light.ambient = Color::rgb(0.1f, 0.1f, 0.1f);
  light.points.push_back({{-2, 0, 4.5f}, Color::rgb(1, 0, 0), 2, 3});
  // This light is 38 units from the nearer box and reaches 3. It stands between the other two in
  // the list, so the right box's light comes after one that has to be passed over.
  light.points.push_back({{40, 0, 6}, Color::rgb(1, 1, 1), 5, 3});
  light.points.push_back({{2, 0, 4.5f}, Color::rgb(0, 0, 1), 2, 3});
  renderer->end(light);
  Bitmap shot = Screenshot::capture();
  auto left = view.project({-2, 0, 5.25f}), right = view.project({2, 0, 5.25f});
  ASSERT_TRUE(left && right);
  Rgb l = pixel(shot, int(left->x), int(left->y)), r = pixel(shot, int(right->x), int(right->y));
  EXPECT_GT(l.r, 150);
  // Packs the two channels that should hold only ambient light into one colour, with a zero third,
  // so that near can compare them together.
  EXPECT_TRUE(near({l.g, l.b, 0}, {26, 26, 0}, 3)) << l.g << "," << l.b;
  EXPECT_GT(r.b, 150);
  EXPECT_TRUE(near({r.r, r.g, 0}, {26, 26, 0}, 3)) << r.r << "," << r.g;
  // Same light strength where the two lights sit alike.
  EXPECT_NEAR(l.r, r.b, 3);
}

TEST_F(WindowTest, OutlineRimsTheHighlightedObjectOnly) {
  RenderView view = camera({0, 0, -5}, {0, 0, 0});
  renderer->begin(view, Color::rgb(0, 0, 0));
  DrawItem box = item(PrimitiveShape::Box, {0, 0, 0}, Vec3(1), Color::rgb(0.5f, 0.5f, 0.5f));
  DrawItem other = item(PrimitiveShape::Box, {2, 0, 0}, Vec3(1), Color::rgb(0.5f, 0.5f, 0.5f));
  // Unlit items show their own colour, so the grey is 0.5 * 255, about 128, whatever the default
  // lighting holds.
  box.unlit = other.unlit = true;
  renderer->submit(box);
  renderer->submit(other);
  // The rim is submitted in addition to the box itself, which still needs its own submit to be
  // drawn.
  renderer->submitOutline(box, Color::rgb(1, 1, 0), 0.08f);
  renderer->end(Lighting{});
  Bitmap shot = Screenshot::capture();
  auto edge = view.project({0.5f, 0, -0.5f});  // right edge of the front face
  auto otherEdge = view.project({2.5f, 0, -0.5f});
  ASSERT_TRUE(edge && otherEdge);
  int ex = int(edge->x), ey = int(edge->y);
  EXPECT_TRUE(near(pixel(shot, ex - 4, ey), {128, 128, 128}, 2));  // the box itself is untouched
  EXPECT_TRUE(near(pixel(shot, ex + 4, ey), {255, 255, 0}, 2));    // a yellow rim just outside
  // The second box was submitted without an outline, so the same step past its edge must find the
  // background.
  EXPECT_TRUE(near(pixel(shot, int(otherEdge->x) + 4, int(otherEdge->y)), {0, 0, 0}, 2));
}

TEST_F(WindowTest, BlendedItemsShowWhatIsBehindThem) {
  RenderView view = camera({0, 0, -5}, {0, 0, 0});
  renderer->begin(view, Color::rgb(0, 0, 0));
  DrawItem back = item(PrimitiveShape::Box, {0, 0, 2}, Vec3(3), Color::rgb(0, 0, 1));
  DrawItem glass = item(PrimitiveShape::Quad, {0, 0, -1}, Vec3(2), Color{1, 0, 0, 0.5f});
  back.unlit = glass.unlit = true;
  renderer->submit(glass);  // submitted first, still drawn after the opaque box
  renderer->submit(back);
  renderer->end(Lighting{});
  Bitmap shot = Screenshot::capture();
  // Half red over full blue gives 128 in both channels. Blended before the box was drawn, the
  // glass would have had only black beneath it.
  EXPECT_TRUE(near(pixel(shot, 640, 360), {128, 0, 128}, 3));
}

TEST_F(WindowTest, PainterShapesFillsAndClipping) {
  // A renderer pass without items clears the window, giving the painter a known black background.
  renderer->begin(camera({0, 0, 0}, {0, 0, 1}), Color::rgb(0, 0, 0));
  renderer->end(Lighting{});
  painter->begin(1280, 720);
  painter->rect({10, 10, 100, 50}, Color::rgb(1, 0, 0));
  // The sample at 202,12 is about 39 pixels from the corner arc's centre at 230,40, which is
  // outside the radius of 30.
  painter->roundedRect({200, 10, 100, 100}, 30, Color::rgb(0, 1, 0));
  painter->gradientRect({400, 10, 100, 100}, Color::rgb(1, 1, 1), Color::rgb(0, 0, 0));
  painter->rect({600, 10, 100, 100}, Color{1, 1, 1, 0.5f});
  // Half a radial fill from the bottom, clockwise: the left half of the circle.
  ImageOptions half;
  half.fill = FillMode::Radial360;
  half.fillAmount = 0.5f;
  painter->image("circle", {800, 10, 100, 100}, Color::rgb(0, 0, 1), half);
  ImageOptions bar;
  bar.fill = FillMode::Horizontal;
  // A quarter of 400 is 100 pixels, so the bar ends at x = 110, between the samples at 60 and 200.
  bar.fillAmount = 0.25f;
  painter->image("panel", {10, 200, 400, 40}, Color::rgb(1, 1, 0), bar);
  // Only x from 1000 to 1050 may be painted. The rect reaches from 950 to 1150, so it is sampled
  // once inside the clip and once on each side.
  painter->pushClip({1000, 0, 50, 720});
  painter->rect({950, 10, 200, 100}, Color::rgb(1, 0, 1));
  painter->popClip();
  painter->image("no_such_sprite", {10, 300, 20, 20}, Color::rgb(0, 1, 1));
  painter->end();
  Bitmap shot = Screenshot::capture();

  EXPECT_TRUE(near(pixel(shot, 60, 35), {255, 0, 0}, 1));
  EXPECT_TRUE(near(pixel(shot, 250, 60), {0, 255, 0}, 1));
  EXPECT_TRUE(near(pixel(shot, 202, 12), {0, 0, 0}, 1));  // rounded corner left out
  // The samples are taken close to the two ends of the gradient, where it is almost pure white and
  // almost pure black.
  Rgb gTop = pixel(shot, 450, 12), gBottom = pixel(shot, 450, 108);
  EXPECT_GT(gTop.r, 240);
  EXPECT_LT(gBottom.r, 15);
  EXPECT_TRUE(near(pixel(shot, 650, 60), {128, 128, 128}, 2));
  EXPECT_TRUE(near(pixel(shot, 830, 60), {0, 0, 255}, 2));  // left half filled
  EXPECT_TRUE(near(pixel(shot, 870, 60), {0, 0, 0}, 2));    // right half empty
  EXPECT_TRUE(near(pixel(shot, 60, 220), {255, 255, 0}, 2));
  EXPECT_TRUE(near(pixel(shot, 200, 220), {0, 0, 0}, 2));   // beyond a quarter of the bar
  EXPECT_TRUE(near(pixel(shot, 1025, 60), {255, 0, 255}, 1));
  EXPECT_TRUE(near(pixel(shot, 980, 60), {0, 0, 0}, 1));    // clipped away
  EXPECT_TRUE(near(pixel(shot, 1100, 60), {0, 0, 0}, 1));
  EXPECT_TRUE(near(pixel(shot, 20, 310), {0, 255, 255}, 1));  // unknown sprite: plain rect
  EXPECT_TRUE(log::containsSubstring("no_such_sprite"));
}

TEST_F(WindowTest, TextMeasuresSensiblyAndStaysInItsBox) {
  FontCache& f = painter->fonts();
  Vec2 one = painter->measureText("Adopt", 24);
  Vec2 two = painter->measureText("Adopt Adopt", 24);
  Vec2 big = painter->measureText("Adopt", 48);
  Vec2 bold = painter->measureText("Adopt", 24, true);
  // The bounds are wide, 36 to 120 pixels for five letters, so they do not tie the test to exact
  // glyph widths.
  EXPECT_GT(one.x, 24 * 1.5f);
  EXPECT_LT(one.x, 24 * 5.f);
  EXPECT_NEAR(one.y, f.metrics(24, false).height, 0.01f);
  // The second text also has a space between the words, so it must be more than twice as wide.
  EXPECT_GT(two.x, one.x * 2);
  EXPECT_NEAR(big.x / one.x, 2.f, 0.25f);
  EXPECT_GT(bold.x, one.x);
  EXPECT_EQ(painter->measureText("", 24), Vec2(0.f));

  // Wrapping: lines no wider than the box, more of them.
  const char* sentence = "Pick Inky and take him to the walking track";
  TextLayout wrapped = f.layout(sentence, 24, false, 200);
  EXPECT_GT(wrapped.lines.size(), 2u);
  for (const auto& l : wrapped.lines) EXPECT_LE(l.width, 200.01f);
  // The closing newline starts a third, empty line.
  EXPECT_EQ(f.layout("a\nb\n", 24, false, 0).lines.size(), 3u);
  // A word longer than the box is broken by letters rather than overflowing.
  for (const auto& l : f.layout("Supercalifragilistic", 24, false, 60).lines) EXPECT_LE(l.width, 60.01f);

  // Auto-size picks the largest size that fits and never exceeds the box.
  TextStyle fit;
  fit.autoSize = true;
  fit.minSize = 8;
  fit.maxSize = 90;
  PixelRect box{0, 0, 300, 60};
  int px = painter->fitTextSize("$ 1250.00", box, fit);
  Vec2 at = painter->measureText("$ 1250.00", float(px));
  // One size up must break the width or the height, which proves that px was the largest fit. This
  // works while the box sets the limit; if maxSize did, the next size could still fit.
  Vec2 above = painter->measureText("$ 1250.00", float(px + 1));
  EXPECT_LE(at.x, box.w + 0.5f);
  EXPECT_LE(at.y, box.h + 0.5f);
  EXPECT_TRUE(above.x > box.w + 0.5f || above.y > box.h + 0.5f);

  // Marked-up colours land where their words are.
  renderer->begin(camera({0, 0, 0}, {0, 0, 1}), Color::rgb(0, 0, 0));
  renderer->end(Lighting{});
  painter->begin(1280, 720);
  TextStyle plainStyle;
  plainStyle.size = 40;
  Vec2 richSize = painter->richText("<color=#ff0000>RED</color> <b><color=#0000ff>BLUE</color></b>", {100, 100, 800, 60},
                                    plainStyle);
  painter->end();
  Bitmap colours = Screenshot::capture();
  // The first word and its space are in the plain style, so their width from x = 100 marks where
  // the blue word starts.
  float split = 100 + f.layout("RED ", 40, false, 0).width;
  int redLeft = 0, blueLeft = 0, redRight = 0, blueRight = 0;
  for (int y = 100; y < 160; ++y)
    for (int x = 100; x < 100 + int(richSize.x) + 2; ++x) {
      Rgb c = pixel(colours, x, y);
      // Red needs a red value above 150 and blue needs one below 60, so no pixel counts as both;
      // soft edges may count as neither.
      bool red = c.r > 150 && c.b < 60, blue = c.b > 150 && c.r < 60;
      (float(x) < split ? redLeft : redRight) += red;
      (float(x) < split ? blueLeft : blueRight) += blue;
    }
  EXPECT_GT(redLeft, 100);
  EXPECT_GT(blueRight, 100);
  EXPECT_EQ(redRight, 0);
  EXPECT_EQ(blueLeft, 0);

  // Drawn letters land inside the aligned box and nowhere else.
  renderer->begin(camera({0, 0, 0}, {0, 0, 1}), Color::rgb(0, 0, 0));
  renderer->end(Lighting{});
  painter->begin(1280, 720);
  TextStyle centred;
  centred.size = 32;
  centred.h = HAlign::Center;
  centred.v = VAlign::Middle;
  PixelRect area{340, 200, 600, 300};
  Vec2 drawn = painter->text("LEVEL COMPLETE", area, centred);
  painter->end();
  Bitmap shot = Screenshot::capture();
  // Centring splits the spare room evenly. If the text measured 300 by 40, the box would start at
  // 340 + 150 = 490 and 200 + 130 = 330.
  PixelRect expect{area.x + (area.w - drawn.x) / 2, area.y + (area.h - drawn.y) / 2, drawn.x, drawn.y};
  Ink i = ink(shot, {0, 0, 0}, expect);
  EXPECT_GT(i.inside, 500);
  EXPECT_EQ(i.outside, 0);
}

TEST_F(WindowTest, ItemsOutsideTheViewAreCulledBeforeDrawing) {
  RenderView view = camera({0, 0, 0}, {0, 0, 1});
  renderer->begin(view, Color::rgb(0, 0, 0));
  renderer->submit(item(PrimitiveShape::Box, {0, 0, 5}, Vec3(1), Color::rgb(1, 1, 1)));     // ahead
  renderer->submit(item(PrimitiveShape::Box, {0, 0, -5}, Vec3(1), Color::rgb(1, 1, 1)));    // behind
  // At depth 5 the view reaches about 5 * tan 30 * 16 / 9 = 5.1 units to the side, so x = 50 is
  // far outside.
  renderer->submit(item(PrimitiveShape::Sphere, {50, 0, 5}, Vec3(1), Color::rgb(1, 1, 1))); // far right
  renderer->submit(item(PrimitiveShape::Box, {0, 0, 500}, Vec3(1), Color::rgb(1, 1, 1)));   // past the far plane
  // Straddling the view's edge: kept.
  renderer->submit(item(PrimitiveShape::Plane, {0, -1, 5}, Vec3(100), Color::rgb(1, 1, 1)));
  renderer->end(Lighting{});
  // All five submits are accounted for: three culled and two drawn.
  EXPECT_EQ(renderer->stats().culled, 3);
  EXPECT_EQ(renderer->stats().instances, 2);
}

TEST_F(WindowTest, SkyFollowsTheViewRayHeightAndStaysBehindObjects) {
  RenderView view = camera({0, 0, 0}, {0, 0, 1});
  SkyGradient sky;
  sky.top = Color::rgb(0, 0, 1);
  sky.horizon = Color::rgb(1, 1, 1);
  sky.bottom = Color::rgb(0, 0, 0);
  // The magenta clear colour appears nowhere in the sky, so a pixel the sky missed would stand
  // out.
  renderer->begin(view, Color::rgb(1, 0, 1), sky);
  DrawItem box = item(PrimitiveShape::Box, {0, 0, 5}, Vec3(1), Color::rgb(1, 0, 0));
  box.unlit = true;
  renderer->submit(box);
  renderer->end(Lighting{});
  Bitmap shot = Screenshot::capture();
  EXPECT_TRUE(near(pixel(shot, 640, 360), {255, 0, 0}, 1));
  // Half of the 60 degree view that camera sets up; change both together.
  float tanHalf = std::tan(glm::radians(30.f));
  // Rows on both sides of the horizon at 360, so both branches of the gradient are tried.
  for (int y : {2, 150, 300, 420, 560, 717}) {
    // Aims at the pixel's centre and turns the axis over, since row 0 is at the top: row 2 gives
    // about 0.993.
    float ndcY = 1.f - 2.f * (float(y) + 0.5f) / 720.f;
    // Column 100 is well to the left of the box in the middle, so only sky is read there.
    float ndcX = 2.f * 100.5f / 1280.f - 1.f;
    // The ray through the pixel at depth 1. The camera is level, so its y is also the height in
    // the world.
    Vec3 ray(ndcX * tanHalf * 1280.f / 720.f, ndcY * tanHalf, 1);
    float h = ray.y / glm::length(ray);
    // Repeats the sky's own formula, with powers of 0.6 above the horizon and 0.5 below, so a
    // change to the gradient has to be made here too. For row 2, h is about 0.398, which gives
    // roughly 108,108,255.
    Vec3 c = h >= 0 ? glm::mix(Vec3(1), Vec3(0, 0, 1), std::pow(h, 0.6f)) : glm::mix(Vec3(1), Vec3(0), std::pow(-h, 0.5f));
    Rgb want{int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
    Rgb got = pixel(shot, 100, y);
    EXPECT_TRUE(near(got, want, 2)) << "row " << y << ": " << got.r << "," << got.g << "," << got.b << " want "
                                    << want.r << "," << want.g << "," << want.b;
  }
}

TEST_F(WindowTest, EachFogFalloffReachesItsShareAtADistance) {
  struct Case {
    FogFalloff mode;
    float expected;  // share of the object's own colour at 9 units
  };
  // Linear fog from 5 to 50 leaves (50 - 9) / (50 - 5) of the colour at 9 units. With density 0.1
  // the others use 0.1 * 9 = 0.9 as the exponent, plain or squared to 0.81.
  const Case cases[] = {{FogFalloff::Linear, 41.f / 45.f},
                        {FogFalloff::Exponential, std::exp(-0.9f)},
                        {FogFalloff::ExponentialSquared, std::exp(-0.81f)}};
  RenderView view = camera({0, 0, 0}, {0, 0, 1});
  for (const Case& c : cases) {
    renderer->begin(view, Color::rgb(0, 0, 0));
    // A box of size 2 around z = 10 puts its front face at exactly 9.
    DrawItem box = item(PrimitiveShape::Box, {0, 0, 10}, Vec3(2), Color::rgb(1, 0, 0));
    box.unlit = true;
    renderer->submit(box);
    Lighting light;
    // One setting serves all three modes: 5 and 50 are for the linear one and 0.1 is the density
    // for the other two.
    light.fog = {c.mode, Color::rgb(0, 1, 0), 5, 50, 0.1f};
    renderer->end(light);
    Bitmap shot = Screenshot::capture();
    // The object's colour and the fog share 255 between them: an expected 0.407 gives about 104
    // red and 151 green.
    Rgb want{int(std::lround(255 * c.expected)), int(std::lround(255 * (1 - c.expected))), 0};
    // The middle pixel looks straight ahead, so distance and depth are both 9 there; towards the
    // edges the distance would be longer.
    Rgb got = pixel(shot, 640, 360);  // the front face, 9 units away
    EXPECT_TRUE(near(got, want, 3)) << int(c.mode) << ": " << got.r << "," << got.g << "," << got.b;
  }
}

TEST_F(WindowTest, OpaqueRectsLeaveOutWhatTheyCoverWithTheSamePicture) {
  renderer->begin(camera({0, 0, 0}, {0, 0, 1}), Color::rgb(0, 0, 0));
  renderer->end(Lighting{});
  painter->begin(1280, 720);
  painter->rect({0, 0, 1280, 720}, Color{1, 1, 1, 0.5f});     // the dim
  painter->rect({100, 100, 400, 300}, Color::rgb(0, 0, 1));    // an opaque card over it
  painter->rect({450, 150, 200, 100}, Color{1, 0, 0, 0.5f});   // translucent, partly over the card
  painter->image("panel", {700, 100, 400, 300}, Color::rgb(0, 1, 0));  // sliced, flat middle
  // The clip lets through x from 0 to 200 and y from 500 to 720, so the rect's top strip and right
  // part are cut away.
  painter->pushClip({0, 500, 200, 220});
  painter->rect({0, 450, 300, 270}, Color::rgb(1, 1, 0));      // covers only what the clip lets through
  painter->popClip();
  painter->end();
  // The card alone hides 400 by 300 pixels of the dim beneath it, so the count must reach at least
  // that.
  EXPECT_GE(painter->stats().hiddenPixels, 400.f * 300.f);
  Bitmap shot = Screenshot::capture();
  EXPECT_TRUE(near(pixel(shot, 50, 50), {128, 128, 128}, 2));
  EXPECT_TRUE(near(pixel(shot, 300, 250), {0, 0, 255}, 1));
  EXPECT_TRUE(near(pixel(shot, 475, 200), {128, 0, 128}, 2));  // red over the card
  // Half of 255 plus half of the dim's 128 gives about 191 red, and the other channels halve to
  // 64.
  EXPECT_TRUE(near(pixel(shot, 600, 200), {191, 64, 64}, 2));  // red over the dim
  EXPECT_TRUE(near(pixel(shot, 900, 250), {0, 255, 0}, 1));
  EXPECT_TRUE(near(pixel(shot, 100, 600), {255, 255, 0}, 1));
  // Inside the yellow rect but beside its clip. Leaving out the dim for the whole rect would show
  // the black background here.
  EXPECT_TRUE(near(pixel(shot, 250, 600), {128, 128, 128}, 2));  // dim kept beside the clip
  EXPECT_TRUE(near(pixel(shot, 100, 480), {128, 128, 128}, 2));  // and above it
}

TEST_F(WindowTest, StackedPopupDimsBlendAsOneWithTheSamePicture) {
  // A popup over a popup: dim, card with its text, dim, smaller card. Then the same with a mark
  // drawn between the dims outside the lower card, which keeps the dims apart.
  for (bool markOutside : {false, true}) {
    // Adds the loop's value to failure messages, so it is clear which of the two passes failed.
    SCOPED_TRACE(markOutside);
    renderer->begin(camera({0, 0, 0}, {0, 0, 1}), Color::rgb(1, 1, 1));
    renderer->end(Lighting{});
    painter->begin(1280, 720);
    painter->rect({0, 0, 1280, 720}, Color{0, 0, 0, 0.5f});
    painter->rect({200, 100, 800, 500}, Color::rgb(0, 0, 1));
    TextStyle style;
    style.size = 30;
    painter->text("Welcome", {250, 150, 400, 60}, style);
    // The mark is outside the lower card and under the second dim. If the dims were joined, it
    // could not lie over one and under the other.
    if (markOutside) painter->rect({50, 50, 40, 40}, Color::rgb(0, 1, 0));
    painter->rect({0, 0, 1280, 720}, Color{1, 0, 0, 0.5f});
    painter->rect({400, 250, 400, 200}, Color::rgb(1, 1, 0));
    painter->end();
    if (markOutside) {
      // Exactly zero, since no pixels may be merged in this pass.
      EXPECT_EQ(painter->stats().mergedPixels, 0.f);
    } else {
      // The dims can be joined wherever the lower card does not come between them: 921600 - 400000
      // = 521600 pixels.
      EXPECT_GE(painter->stats().mergedPixels, 1280.f * 720.f - 800.f * 500.f);
    }
    Bitmap shot = Screenshot::capture();
    // white, then half black, then half red: (191, 64, 64)
    EXPECT_TRUE(near(pixel(shot, 1100, 650), {191, 64, 64}, 2));
    // The opaque card hides the first dim, so its blue is halved by the second dim alone.
    EXPECT_TRUE(near(pixel(shot, 250, 500), {128, 0, 128}, 2));  // the lower card under the upper dim
    EXPECT_TRUE(near(pixel(shot, 600, 350), {255, 255, 0}, 1));  // the upper card
    if (markOutside) {
      // The mark also lies above the first dim, so it is halved once: 128 green with 128 red
      // added.
      EXPECT_TRUE(near(pixel(shot, 70, 70), {128, 128, 0}, 2));  // green mark under the red dim
    }
  }
}
