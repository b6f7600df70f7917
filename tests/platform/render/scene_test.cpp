// The scene and UI renderers over real components (skipped without a display).
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/input_pump.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/ui.h"
#include "tests/platform/render/gfx_env.h"

#include <gtest/gtest.h>

using namespace ct;

// Builds a small engine scene, draws it into the shared test window and reads back the pixels
// where chosen world points land. SetUp places a camera, a test adds objects with box, draw ticks
// the engine and captures the frame, and at projects a world point through the same camera to find
// its pixel. Each test has its own Engine, but window, renderer and painter come from gfx() and
// outlive the test, as do static settings such as Screen and RenderSettings. SetUp therefore puts
// those settings back to known values first.
class SceneRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, so cam stays null; gtest then leaves the test body
    // out.
    if (!gfx().window) GTEST_SKIP() << "no display";
    log::setConsoleEnabled(false);
    Screen::setSize(1280, 720);
    // The settings are static, so fog or sky from an earlier test would otherwise tint this one.
    RenderSettings::reset();
    GameObject& camObj = engine.createObject("Main Camera");
    camObj.setTag("MainCamera");
    // The camera looks along +z from z = -6. A unit box at z = 0 has its front face at z = -0.5,
    // which is why the checks sample at that depth.
    camObj.transform().setPosition({0, 1, -6});
    cam = &camObj.addComponent<Camera>();
    cam->clearMode = ClearMode::SolidColor;
    // With a black background, a pixel that nothing was drawn on reads 0,0,0; the checks for
    // disabled and culled boxes depend on it.
    cam->clearColor = Color::rgb(0, 0, 0);
  }

  // Takes the material by value and moves it in, so a caller can keep its own handle and give one
  // material to several boxes. The returned object lets the test scale, hide or relayer the box
  // before drawing.
  GameObject& box(const char* name, Vec3 pos, MaterialPtr m, Shape shape = Shape::Box) {
    GameObject& o = engine.createObject(name);
    o.transform().setPosition(pos);
    auto& r = o.addComponent<MeshRenderer>();
    r.shape = shape;
    r.material = std::move(m);
    return o;
  }
  // The size must match the one given to Screen::setSize and to render, or the samples miss their
  // targets. It uses the camera's present pose, so the camera must not move between drawing and
  // sampling.
  Vec2 screenOf(Vec3 world) const { return Vec2(cam->worldToScreenPoint(world, Vec2(1280, 720))); }
  // Reads one pixel, with the position cut to whole numbers. Pick points well inside a visible
  // face: a nearer object on the same line of sight would be read instead.
  Rgb at(const Bitmap& img, Vec3 world) const {
    Vec2 p = screenOf(world);
    return pixel(img, int(p.x), int(p.y));
  }
  Bitmap draw(float renderScale = 1) {
    // The tick comes first so that components are up to date when drawn. Each call advances the
    // scene by a sixtieth of a second, so two draws in one test show two moments.
    engine.tick(1.0 / 60);
    SceneRenderer scene(*gfx().renderer, *gfx().painter);
    scene.setRenderScale(renderScale);
    scene.render(1280, 720);
    // The scene renderer ends with this method, so its counts are copied out for the test to read.
    stats = scene.stats();
    return shot();
  }

  // Set CT_RENDER_TEST_SHOTS to a folder to keep each test's frame as a PNG.
  static Bitmap shot() {
    // An unset variable gives null and nothing is saved. The file name holds just the test's name,
    // so repeated draws in one test all go to the same file.
    if (const char* dir = std::getenv("CT_RENDER_TEST_SHOTS"))
      Screenshot::save(std::string(dir) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    return Screenshot::capture();
  }

  Engine engine;
  // Points at a component owned by the engine's camera object; do not delete it.
  Camera* cam = nullptr;
  // Counts from the latest draw call. Code that uses its own SceneRenderer has to read that
  // renderer's stats instead.
  SceneRenderStats stats;
};

// Each object has its own patch of the picture, so one pixel tells whether one feature works.
// Eight objects with renderers are made and two must not appear, which leaves the six that the
// count expects.
TEST_F(SceneRenderTest, MaterialsShadersLayersAndSwitchesShowAtTheCamerasPixels) {
  GameObject& sun = engine.createObject("Sun");
  sun.transform().setRotation(eulerDeg(50, 0, 0));  // shining forward and down onto the boxes' fronts
  sun.addComponent<Light>().type = LightType::Directional;

  box("Lit", {-2, 1, 0}, Material::create("red", Color::rgb(0.9f, 0.1f, 0.1f)));
  // The base colour is black, so white at this box's pixel can come only from the emission colour
  // set next.
  auto glow = Material::create("glow", Color::rgb(0, 0, 0), ShaderKind::Unlit);
  glow->setColor("_EmissionColor", Color::rgb(1, 1, 1));
  box("Glow", {0, 1, 0}, glow);
  // Scaled by 3 around z = 3, this box has its front at z = 1.5, behind the glass box, which ends
  // at z = 0.5.
  box("Backdrop", {2, 1, 3}, Material::create("blue", Color::rgb(0, 0, 1), ShaderKind::Unlit))
      .transform()
      .setLocalScale(Vec3(3));
  box("Glass", {2, 1, 0}, Material::create("glass", Color{1, 0, 0, 0.5f}, ShaderKind::Unlit));
  box("Off", {-2, 2.5f, 0}, Material::create("white", Color::rgb(1, 1, 1), ShaderKind::Unlit))
      .getComponent<MeshRenderer>()->setEnabled(false);
  GameObject& hidden = box("Hidden layer", {0, 2.5f, 0}, Material::create("white", Color::rgb(1, 1, 1), ShaderKind::Unlit));
  hidden.setLayer(17);
  // Clears bit 17 and leaves every other layer visible, so the box moved to layer 17 is the one
  // left out.
  cam->cullingMask = ~(1u << 17);
  auto striped = Material::create("striped", Color::rgb(1, 1, 1), ShaderKind::Unlit);
  striped->mainTexture = Texture::make("stripe", TextureKind::Stripes, Color::rgb(1, 1, 0), Color::rgb(0, 0, 0), 1);
  GameObject& tex = box("Textured", {0, -0.8f, 0}, striped);
  // The face spans x from -1 to 1 and lies at z = -0.1, so samples at x = -0.5 and 0.5 fall in the
  // middle of the two halves.
  tex.transform().setLocalScale({2, 1, 0.2f});

  GameObject& heart = engine.createObject("Heart");
  heart.transform().setPosition({-2, -0.8f, -1});
  auto& sprite = heart.addComponent<SpriteRenderer>();
  sprite.sprite = "heart";
  sprite.material = Material::create("sprite", Color::rgb(1, 1, 1), ShaderKind::Unlit);
  // The material is white, so the magenta read at the centre has to come from the sprite's own
  // tint.
  sprite.color = Color::rgb(1, 0, 1);

  Bitmap img = draw();
  EXPECT_EQ(stats.renderers, 6);  // the switched-off one and the hidden layer are left out
  Rgb lit = at(img, {-2, 1, -0.5f});
  // Shading changes the exact value, so the lit box is checked by range: strong red and little
  // green.
  EXPECT_GT(lit.r, 100);
  EXPECT_LT(lit.g, 40);
  EXPECT_TRUE(near(at(img, {0, 1, -0.5f}), {255, 255, 255}, 2));   // emission on black
  // Half of 255 red plus half of 255 blue gives 128,0,128. Blending the glass box's back face as
  // well would raise red to about 191.
  EXPECT_TRUE(near(at(img, {2, 1, -0.5f}), {128, 0, 128}, 3));     // half red over blue
  EXPECT_TRUE(near(at(img, {-2, 2.5f, -0.5f}), {0, 0, 0}, 2));     // disabled renderer
  EXPECT_TRUE(near(at(img, {0, 2.5f, -0.5f}), {0, 0, 0}, 2));      // culled layer
  // One stripe across the face: the texture's left half (yellow) on the face's left.
  EXPECT_TRUE(near(at(img, {-0.5f, -0.8f, -0.1f}), {255, 255, 0}, 3));
  EXPECT_TRUE(near(at(img, {0.5f, -0.8f, -0.1f}), {0, 0, 0}, 3));
  // The sprite shows its shape in its tint: filled centre, empty corner.
  EXPECT_TRUE(near(at(img, {-2, -0.8f, -1}), {255, 0, 255}, 3));
  // This point is 0.45 left of and 0.45 above the centre: inside the sprite's unit square but
  // outside the heart.
  EXPECT_TRUE(near(at(img, {-2.45f, -0.35f, -1}), {0, 0, 0}, 3));
}

TEST_F(SceneRenderTest, FogSkyLabelsOutlinesAndParticles) {
  cam->clearMode = ClearMode::Skybox;
  RenderSettings::setSky(Color::rgb(0, 0, 1), Color::rgb(1, 1, 1));
  RenderSettings::setFog(true);
  RenderSettings::setFogMode(FogMode::Linear);
  // Distances are from the camera at z = -6. The near box's front is 5.5 away, short of the start
  // at 10, and the far box's front is 56 away, past the end at 30.
  RenderSettings::setFogStartDistance(10);
  RenderSettings::setFogEndDistance(30);
  RenderSettings::setFogColor(Color::rgb(0, 1, 0));
  // Despite the variable's name the colour is red, which keeps both boxes distinct from the green
  // fog and the blue and white sky.
  auto white = Material::create("white", Color::rgb(1, 0, 0), ShaderKind::Unlit);
  GameObject& nearBox = box("Near", {0, 1, 0}, white);
  box("Far", {0, 1, 60}, white).transform().setLocalScale(Vec3(20));

  auto& label = nearBox.addComponent<WorldLabel>();
  label.text = "Water Bowl";
  label.heightOffset = 1.2f;
  label.size = 0.35f;
  label.background = Color{0, 0, 0, 1};
  Outline::add(nearBox).color = Color::rgb(1, 1, 0);

  GameObject& sparks = engine.createObject("Sparks");
  sparks.transform().setPosition({3, 1, 0});
  auto& fx = sparks.addComponent<ParticleEffect>();
  fx.burst = 30;
  // After one tick a particle has moved about 0.2 / 60 = 0.003 units, so the burst is still packed
  // around its origin when the frame is taken.
  fx.speed = 0.2f;
  fx.lifetime = 5;
  fx.size = 0.3f;
  fx.color = Color::rgb(0, 1, 1);
  fx.play();

  Bitmap img = draw();
  EXPECT_EQ(stats.labels, 1);
  EXPECT_EQ(stats.outlines, 1);
  EXPECT_GT(stats.particles, 0);
  EXPECT_TRUE(near(at(img, {0, 1, -0.5f}), {255, 0, 0}, 2));     // near: no fog
  // The point is on the far box's front face, low and to the left, where the near box does not
  // hide it.
  EXPECT_TRUE(near(at(img, {-7, -5, 50}), {0, 255, 0}, 2));      // far: all fog
  EXPECT_GT(pixel(img, 640, 3).b, 200);                           // the sky's top colour overhead
  // Outline: yellow just right of the near box's silhouette.
  Vec2 edge = screenOf({0.5f, 1, -0.5f});
  EXPECT_TRUE(near(pixel(img, int(edge.x) + 2, int(edge.y)), {255, 255, 0}, 3));
  // Label: a black plate with light letters, centred over its anchor.
  Vec2 a = screenOf(label.anchor());
  // Adding a bool counts one for each match. The box searched is 101 by 17 pixels around the
  // label's anchor.
  int plate = 0, letters = 0;
  for (int y = int(a.y) - 8; y <= int(a.y) + 8; ++y)
    for (int x = int(a.x) - 50; x <= int(a.x) + 50; ++x) {
      Rgb c = pixel(img, x, y);
      plate += c.r < 10 && c.g < 10 && c.b < 10;
      letters += c.r > 200 && c.g > 200 && c.b > 200;
    }
  EXPECT_GT(plate, 300);
  EXPECT_GT(letters, 30);
  // Particles: cyan near the effect.
  Vec2 s = screenOf({3, 1, 0});
  int cyan = 0;
  for (int y = int(s.y) - 40; y <= int(s.y) + 40; ++y)
    for (int x = int(s.x) - 40; x <= int(s.x) + 40; ++x) {
      Rgb c = pixel(img, x, y);
      // Sky between blue and white has equal red and green, so it cannot pass both the green and
      // the red limit; fogged green lacks the blue.
      cyan += c.g > 150 && c.b > 150 && c.r < 100;
    }
  EXPECT_GT(cyan, 50);
}

// At half scale the world is drawn into a quarter of the pixels and stretched to the window; the
// picture stays the same away from edges and world labels keep their full-resolution letters.
TEST_F(SceneRenderTest, ReducedRenderScaleStretchesTheWorldAndKeepsLabelsSharp) {
  GameObject& red = box("Red", {0, 1, 0}, Material::create("red", Color::rgb(1, 0, 0), ShaderKind::Unlit));
  box("Blue", {-3, 1, 2}, Material::create("blue", Color::rgb(0, 0, 1)));
  auto& label = red.addComponent<WorldLabel>();
  label.text = "Water Bowl";
  label.heightOffset = 1.2f;
  label.size = 0.35f;
  label.background = Color{0, 0, 0, 1};
  // Counts near-white pixels in the same box around the anchor for either image, so the two counts
  // can be compared directly.
  auto lettersOf = [&](const Bitmap& img) {
    Vec2 a = screenOf(label.anchor());
    int letters = 0;
    for (int y = int(a.y) - 8; y <= int(a.y) + 8; ++y)
      for (int x = int(a.x) - 50; x <= int(a.x) + 50; ++x) {
        Rgb c = pixel(img, x, y);
        letters += c.r > 200 && c.g > 200 && c.b > 200;
      }
    return letters;
  };
  Bitmap full = draw(1);
  // Nothing in this scene moves, so the extra tick in the second draw adds no difference of its
  // own.
  Bitmap half = draw(0.5f);
  ASSERT_EQ(half.width, 1280);
  ASSERT_EQ(half.height, 720);
  EXPECT_TRUE(near(at(half, {0, 1, -0.5f}), {255, 0, 0}, 2));
  EXPECT_TRUE(near(at(half, {-3, 1, 1.5f}), at(full, {-3, 1, 1.5f}), 4));
  double diff = 0;
  for (int y = 0; y < 720; y += 3)
    for (int x = 0; x < 1280; x += 3) {
      Rgb a = pixel(full, x, y), b = pixel(half, x, y);
      diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
  // Every third column and row gives 427 by 240 samples with three channels each, so this is the
  // mean difference per channel.
  EXPECT_LT(diff / (427.0 * 240 * 3), 3.0) << "only edges may differ";
  int sharp = lettersOf(full);
  EXPECT_GT(sharp, 30);
  // The slack grows with the count: 60 letter pixels at full scale allow 7 either way.
  EXPECT_NEAR(lettersOf(half), sharp, sharp / 10 + 1) << "labels are drawn at the window's resolution";
}

TEST_F(SceneRenderTest, APreparedSceneDrawsWithoutBuildingShadersOrTextures) {
  // What start steps switch on later counts too: a textured floor and a lamp, both off at first,
  // a blended pane, fog on the far box and particles.
  RenderSettings::setFog(true);
  RenderSettings::setFogMode(FogMode::Linear);
  RenderSettings::setFogStartDistance(10);
  RenderSettings::setFogEndDistance(30);
  GameObject& sun = engine.createObject("Sun");
  sun.addComponent<Light>().type = LightType::Directional;
  box("Lit", {0, 1, 0}, Material::create("white", Color::rgb(1, 1, 1)), Shape::Sphere);
  box("Far", {0, 1, 50}, Material::create("grey", Color::rgb(0.5f, 0.5f, 0.5f))).transform().setLocalScale(Vec3(10));
  box("Pane", {1.5f, 1, -2}, Material::create("glass", Color{0.5f, 0.8f, 1, 0.4f}, ShaderKind::Transparent), Shape::Quad);
  auto tiles = Material::create("tiles", Color::rgb(1, 1, 1));
  tiles->mainTexture = Texture::make("tiles", TextureKind::Tiles, Color::rgb(1, 1, 1), Color::rgb(0.3f, 0.3f, 0.3f), 4);
  GameObject& floor = box("Floor", {0, 0, 0}, tiles, Shape::Plane);
  floor.transform().setLocalScale(Vec3(10, 1, 10));
  GameObject& lampObj = engine.createObject("Lamp");
  lampObj.transform().setPosition({0, 2, -1});
  auto& lamp = lampObj.addComponent<Light>();
  lamp.type = LightType::Point;
  lamp.range = 6;
  auto& fx = engine.createObject("Sparks").addComponent<ParticleEffect>();
  fx.burst = 10;
  fx.lifetime = 5;
  fx.play();
  // Both objects are off while prepare runs, so the counts can stay equal later only if prepare
  // also covers inactive objects.
  floor.setActive(false);
  lampObj.setActive(false);
  engine.tick(1.0 / 60);

  GLRenderer fresh;  // its own shaders, so what earlier tests built does not count
  std::string error;
  ASSERT_TRUE(fresh.init(error)) << error;
  SceneRenderer scene(fresh, *gfx().painter);
  EXPECT_GT(scene.prepare(1280, 720), 0);
  // Taken after prepare and compared after render: a shader or texture built on demand while
  // drawing would raise one of them.
  const int variants = fresh.builtVariants();
  const size_t textures = fresh.cachedTextures();
  floor.setActive(true);
  lampObj.setActive(true);
  engine.tick(1.0 / 60);
  scene.render(1280, 720);
  Bitmap img = shot();
  EXPECT_EQ(fresh.builtVariants(), variants);
  EXPECT_EQ(fresh.cachedTextures(), textures);
  // The sphere, far box and pane make three, so a higher count shows that the floor switched on
  // again was drawn.
  EXPECT_GT(scene.stats().renderers, 3);
  // Prepared again, nothing is left to do; the warm-up's pixel (bottom left) leaves no trace.
  EXPECT_EQ(scene.prepare(1280, 720), 0);
  // There is no tick before this render, so both captures show the same moment and can be
  // compared.
  scene.render(1280, 720);
  Bitmap again = Screenshot::capture();
  Rgb a = pixel(img, 0, 719), b = pixel(again, 0, 719);
  EXPECT_TRUE(near(a, b, 2)) << a.r << "," << a.g << "," << a.b << " then " << b.r << "," << b.g << "," << b.b;
}

// The window is shared, so without a camera the renderer still has to clear it, or an older
// picture would remain.
TEST_F(SceneRenderTest, NoCameraClearsToBlack) {
  cam->setEnabled(false);
  box("Box", {0, 1, 0}, Material::create("white", Color::rgb(1, 1, 1), ShaderKind::Unlit));
  Bitmap img = draw();
  EXPECT_EQ(stats.cameras, 0);
  // The box stands at the camera's height straight ahead, so this middle pixel would be white if
  // it were drawn. The tolerance of 0 asks for exact black.
  EXPECT_TRUE(near(pixel(img, 640, 360), {0, 0, 0}, 0));
}

// Adds a canvas and widget helpers to the scene fixture and draws the UI over the black scene.
// Unpainted places therefore read 0,0,0, and half-transparent white reads 128.
class UIRenderTest : public SceneRenderTest {
 protected:
  void SetUp() override {
    SceneRenderTest::SetUp();
    // The skip in the base class leaves only the base SetUp, so this one has to check for it and
    // stop too.
    if (IsSkipped()) return;
    canvasObj = &engine.createObject("Canvas");
    canvasObj->addComponent<Canvas>();
  }
  // The position is an offset from the rect's default anchor. Checks ask rectOf where the widget
  // ended up instead of working it out from these numbers.
  GameObject& widget(GameObject& parent, const char* name, Vec2 pos, Vec2 size) {
    GameObject& o = parent.createChild(name);
    auto& r = o.addComponent<UIRect>();
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return o;
  }
  Bitmap drawAll() {
    engine.tick(1.0 / 60);
    SceneRenderer scene(*gfx().renderer, *gfx().painter);
    // The scene has to come first because it clears the window; the UI is then painted on top.
    scene.render(1280, 720);
    UIRenderer ui(*gfx().painter);
    ui.render(1280, 720);
    uiStats = ui.stats();
    return shot();
  }
  static Vec2 centre(const GameObject& o) { return rectOf(o).center(); }
  // This hides the base class's overload for world points, so UI tests sample by window position.
  static Rgb at(const Bitmap& img, Vec2 p) { return pixel(img, int(p.x), int(p.y)); }

  GameObject* canvasObj = nullptr;
  UIRenderStats uiStats;
};

TEST_F(UIRenderTest, WidgetsDrawInOrderWithStateTintsFillsAndGroupAlpha) {
  GameObject& panel = widget(*canvasObj, "Panel", {-400, 0}, {300, 300});
  panel.addComponent<ct::Image>().color = Color::rgb(0, 0, 1);
  GameObject& over = widget(panel, "Over", {0, 0}, {100, 100});  // child draws over its parent
  over.addComponent<ct::Image>().color = Color::rgb(1, 0, 0);

  GameObject& off = widget(*canvasObj, "Disabled", {0, 200}, {200, 80});
  off.addComponent<ct::Image>().color = Color::rgb(1, 1, 1);
  auto& b = off.addComponent<Button>();
  b.interactable = false;
  b.colors.disabled = Color{0.5f, 0.5f, 0.5f, 1};

  GameObject& bar = widget(*canvasObj, "Bar", {0, 0}, {400, 40});
  auto& fill = bar.addComponent<ct::Image>();
  fill.color = Color::rgb(0, 1, 0);
  fill.type = ImageType::Filled;
  fill.fillMethod = FillMethod::Horizontal;
  fill.fillAmount = 0.25f;

  GameObject& faded = widget(*canvasObj, "Faded", {400, 0}, {200, 200});
  // The group sits on the same object as the image: white at half alpha over black gives 128.
  faded.addComponent<CanvasGroup>().alpha = 0.5f;
  faded.addComponent<ct::Image>().color = Color::rgb(1, 1, 1);

  GameObject& title = widget(*canvasObj, "Title", {0, -200}, {600, 100});
  auto& t = title.addComponent<StyledText>();
  t.text = "<b>Level</b> Complete";
  t.fontSize = 40;
  t.color = Color::rgb(1, 1, 0);

  GameObject& top = engine.createObject("Top");  // a later canvas with a higher order covers the first
  top.addComponent<Canvas>().sortingOrder = 5;
  GameObject& cover = widget(top, "Cover", {-400, 0}, {50, 50});
  cover.addComponent<ct::Image>().color = Color::rgb(0, 1, 1);
  // The orders are set after both canvases exist: 1 here and 5 on the covering one, so drawing has
  // to follow sortingOrder.
  canvasObj->getComponent<Canvas>()->sortingOrder = 1;

  Bitmap img = drawAll();
  EXPECT_EQ(uiStats.canvases, 2);
  Rect pr = rectOf(panel);
  EXPECT_TRUE(near(at(img, {pr.x + 10, pr.y + 10}), {0, 0, 255}, 1));
  // The red child reaches 50 from its centre and the cover on the same centre reaches 25, so an
  // offset of 35 hits red beside the cover.
  EXPECT_TRUE(near(at(img, centre(over) + Vec2(35, 35)), {255, 0, 0}, 1));
  EXPECT_TRUE(near(at(img, centre(cover)), {0, 255, 255}, 1));
  EXPECT_TRUE(near(at(img, centre(off)), {128, 128, 128}, 2));  // disabled tint
  Rect br = rectOf(bar);
  EXPECT_TRUE(near(at(img, {br.x + br.w * 0.1f, br.y + br.h / 2}), {0, 255, 0}, 1));
  // The fill stops at a quarter of the width, so the middle of the bar shows the black scene.
  EXPECT_TRUE(near(at(img, {br.x + br.w * 0.5f, br.y + br.h / 2}), {0, 0, 0}, 1));
  EXPECT_TRUE(near(at(img, centre(faded)), {128, 128, 128}, 2));
  // The styled label drew its text styled by the markup, not the markup itself: yellow ink only
  // within the width of "Level" in bold and " Complete" in regular.
  Rect tr = rectOf(title);
  int ink = 0;
  for (int y = int(tr.y); y < int(tr.y + tr.h); ++y)
    for (int x = int(tr.x); x < int(tr.x + tr.w); ++x) {
      Rgb c = pixel(img, x, y);
      ink += c.r > 200 && c.g > 200 && c.b < 60;
    }
  EXPECT_GT(ink, 300);
  FontCache& f = gfx().painter->fonts();
  float styledW = f.layoutRich(parseMarkup(t.text, {false, false, t.color, 40}, 1), 0).width;
  // The markup closes the bold part before the space, so the space is measured with the regular
  // word.
  float boldW = f.layout("Level", 40, true, 0).width + f.layout(" Complete", 40, false, 0).width;
  EXPECT_NEAR(styledW, boldW, 1.f);
  // Shows that the two weights differ in width, so the match above means the bold tag was applied.
  EXPECT_GT(f.layout("Level", 40, true, 0).width, f.layout("Level", 40, false, 0).width);
  // Centred text leaves (box width - text width) / 2 on each side: a 400 wide text in a 600 wide
  // box starts 100 in. Three pixels of slack allow for soft letter edges.
  int left = int(tr.x + (tr.w - styledW) / 2) - 3, right = int(tr.x + (tr.w + styledW) / 2) + 3;
  int outside = 0;
  for (int y = int(tr.y); y < int(tr.y + tr.h); ++y)
    for (int x = int(tr.x); x < int(tr.x + tr.w); ++x)
      if (x < left || x > right) outside += pixel(img, x, y).r > 200 && pixel(img, x, y).b < 60;
  EXPECT_EQ(outside, 0);
}

TEST_F(UIRenderTest, PointerStateTintsTheButtonItHovers) {
  GameObject& o = widget(*canvasObj, "Play", {0, 0}, {200, 80});
  o.addComponent<ct::Image>().color = Color::rgb(1, 1, 1);
  auto& b = o.addComponent<Button>();
  b.colors.highlighted = Color{1, 0, 0, 1};
  b.colors.pressed = Color{0, 0, 1, 1};
  InputPump pump(InputSystem::get());
  Vec2 c = centre(o);
  // The pump hands events to the input system, and the tick inside drawAll turns them into the
  // button's state. Events must therefore come before the draw that checks them.
  pump.onMouseMotion(c, Vec2(0.f));
  EXPECT_TRUE(near(at(drawAll(), c), {255, 0, 0}, 1));
  pump.onMouseButton(MouseButton::Left, true, c, 1);
  EXPECT_TRUE(near(at(drawAll(), c), {0, 0, 255}, 1));
  pump.onMouseButton(MouseButton::Left, false, c, 1);
  // Releasing alone would leave the pointer over the button and so highlighted; moving it to the
  // corner brings back the normal white.
  pump.onMouseMotion({5, 5}, Vec2(0.f));
  EXPECT_TRUE(near(at(drawAll(), c), {255, 255, 255}, 1));
}

// Needs no window, so it stands outside the fixtures and also runs without a display.
TEST(InputPump, MapsKeysAndKeepsTheScreenSize) {
  struct Case {
    int sdl;
    Key key;
  };
  // SDL uses the character code for printable keys and sets bit 30 on the others, so 0x40000050 is
  // that bit plus 0x50. Two codes lead to Escape, and an unmapped character gives None.
  const Case cases[] = {{'a', Key::A}, {'z', Key::Z}, {'0', Key::Num0}, {'7', Key::Num7},
                        {0x1B, Key::Escape}, {'\r', Key::Enter}, {' ', Key::Space}, {0x4000003A, Key::F1},
                        {0x40000050, Key::Left}, {0x400000E1, Key::Shift}, {0x4000010E, Key::Escape},
                        {'!', Key::None}};
  for (const auto& c : cases) EXPECT_EQ(keyFromSdl(c.sdl), c.key) << c.sdl;

  Engine engine;
  InputPump pump(InputSystem::get());
  pump.onKey('w', "W", true, false);
  // Key queries answer for the current frame, so a tick has to take in the event before they are
  // asked.
  engine.tick(1.0 / 60);
  EXPECT_TRUE(Input::getKeyDown(Key::W));
  pump.onFocus(false);  // leaving the window lets go of held keys
  engine.tick(1.0 / 60);
  EXPECT_FALSE(Input::getKey(Key::W));
  pump.onResize(800, 600);
  EXPECT_EQ(Screen::width(), 800);
  EXPECT_EQ(Screen::height(), 600);
  // Screen is static, so the size is put back for the tests that follow.
  Screen::setSize(1280, 720);
  pump.onQuit();
  EXPECT_TRUE(engine.quitRequested());
}

// Close up a label keeps its on-screen size; one that would sit in the HUD's top band fades out.
TEST_F(SceneRenderTest, WorldLabelsStayReadableSizeAndKeepOutOfTheTopBand) {
  // These limits are static and are restored at the end. Keep to EXPECT in between: a failing
  // ASSERT would return early and leave the changed values for other tests.
  const float oldMax = WorldLabel::maxScreenFraction, oldTop = WorldLabel::clearTopFraction;
  WorldLabel::maxScreenFraction = 0.045f;
  WorldLabel::clearTopFraction = 0.25f;
  GameObject& post = engine.createObject("Post");
  post.transform().setPosition({0, 1, -5});  // one metre in front of the camera
  auto& label = post.addComponent<WorldLabel>();
  label.text = "Food Rack";
  label.heightOffset = 0;
  label.size = 0.3f;  // would be about a fifth of the screen this close
  label.background = Color{0, 0, 0, 1};
  // The dark plate is counted by its low red value, so the background must be bright here.
  cam->clearColor = Color::rgb(1, 1, 1);
  Bitmap img = draw();
  EXPECT_EQ(stats.labels, 1);
  // The dark plate's height in the middle column is capped near 4.5% of 720 (plus padding).
  int plate = 0;
  for (int y = 0; y < 720; ++y) plate += pixel(img, 640, y).r < 40;
  // The cap is 0.045 * 720 = 32.4 pixels. The range leaves room for padding above it and for light
  // letters that cross the column below it.
  EXPECT_GT(plate, 20);
  EXPECT_LT(plate, 60);

  post.transform().setPosition({0, 1.9f, -4});  // about 80 px from the top of the view
  // A band of zero height hides nothing, which shows that the label is in view before the band is
  // tried.
  WorldLabel::clearTopFraction = 0.f;
  draw();
  EXPECT_EQ(stats.labels, 1);  // on screen
  // A quarter of 720 is 180 pixels, so a label 80 pixels from the top falls inside the band.
  WorldLabel::clearTopFraction = 0.25f;
  draw();
  EXPECT_EQ(stats.labels, 0);  // but inside the band the HUD uses
  WorldLabel::maxScreenFraction = oldMax;
  WorldLabel::clearTopFraction = oldTop;
}

// A label names what it stands over: something solid between the eye and the text hides it; the
// labelled object itself, the viewer's own body and volumes do not.
TEST_F(SceneRenderTest, WorldLabelsBehindSolidThingsAreHidden) {
  GameObject& rack = engine.createObject("Rack");
  rack.transform().setPosition({0, 0, 4});
  rack.addComponent<BoxCollider>(Vec3(2, 4, 1));  // the label's own object: never in the way
  auto& label = rack.addComponent<WorldLabel>();
  label.text = "Snack Rack";
  label.heightOffset = 1.f;
  GameObject& body = cam->gameObject().createChild("Body");
  body.addComponent<BoxCollider>(Vec3(1, 2, 1));  // around the eye
  GameObject& volume = engine.createObject("Volume");
  volume.transform().setPosition({0, 1, 0});
  volume.addComponent<BoxCollider>(Vec3(3, 3, 1)).isTrigger = true;
  draw();
  EXPECT_EQ(stats.labels, 1);

  GameObject& wall = engine.createObject("Wall");
  wall.transform().setPosition({0, 1, 1});
  auto& solid = wall.addComponent<BoxCollider>(Vec3(6, 4, 0.2f));
  draw();
  EXPECT_EQ(stats.labels, 0);
  wall.transform().setPosition({4, 1, 1});  // beside the line of sight
  draw();
  EXPECT_EQ(stats.labels, 1);
  wall.transform().setPosition({0, 1, 1});
  solid.setEnabled(false);
  draw();
  EXPECT_EQ(stats.labels, 1);
}
