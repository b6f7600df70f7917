/*
 * Checks materials, outlines, camera geometry, fog, particle effects and world labels by reading
 * their state back after each change. Objects belong to an Engine made anew for each test, while
 * the main camera, the fog settings and the random seed are reached through static calls. Most
 * checks take effect at once; only the particle test ticks frames, and only the fog test loads
 * scenes. The camera tests check the same mapping from two sides, once through rays and once
 * through matrices.
 */
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/fx/fx.h"

#include <gtest/gtest.h>

using namespace ct;

namespace {

// Length of one tick in seconds, so 60 ticks make one second of unscaled time.
constexpr double kFrame = 1.0 / 60;

class FxTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setConsoleEnabled(false); }
  Engine engine;
};

// Compares each component separately, so a failure shows which axis is off.
void expectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(FxTest, MaterialNamedProperties) {
  auto m = Material::create("Bowl", Color::rgb(1, 0, 0));
  EXPECT_FALSE(m->hasProperty("_EmissionColor"));
  // A colour that was not set reads as all zeros, alpha included, without being created;
  // hasProperty tells unset from set.
  EXPECT_EQ(m->getColor("_EmissionColor"), (Color{0, 0, 0, 0}));
  m->setColor("_EmissionColor", Color::rgb(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(m->hasProperty("_EmissionColor"));
  EXPECT_EQ(m->getColor("_EmissionColor"), Color::rgb(0.5f, 0.5f, 0.5f));

  // "_Color" and "_MainTex" are the plain fields under their property names.
  EXPECT_TRUE(m->hasProperty("_Color"));
  m->setColor("_Color", Color::rgb(0, 1, 0));
  EXPECT_EQ(m->color, Color::rgb(0, 1, 0));
  auto tex = Texture::make("Grass", TextureKind::Grass, Color::hex(0x3a7d2c));
  m->setTexture("_MainTex", tex);
  EXPECT_EQ(m->mainTexture, tex);

  m->setFloat("_Glossiness", 0.3f);
  EXPECT_FLOAT_EQ(m->getFloat("_Glossiness"), 0.3f);
  EXPECT_EQ(m->getFloat("_Metallic"), 0.f);

  // Enabling twice and disabling once leaves the keyword off, so keywords act as a set and not as
  // a counter.
  m->enableKeyword("_EMISSION");
  m->enableKeyword("_EMISSION");
  EXPECT_TRUE(m->isKeywordEnabled("_EMISSION"));
  m->disableKeyword("_EMISSION");
  EXPECT_FALSE(m->isKeywordEnabled("_EMISSION"));

  auto copy = m->clone();
  copy->setColor("_EmissionColor", Color::rgb(1, 1, 1));
  EXPECT_EQ(m->getColor("_EmissionColor"), Color::rgb(0.5f, 0.5f, 0.5f)) << "a clone is independent";
}

TEST_F(FxTest, OwnMaterialDetachesOneRendererFromTheSharedMaterial) {
  auto shared = Material::create("Wall", Color::rgb(1, 1, 1));
  auto& a = engine.createObject("A").addComponent<MeshRenderer>();
  auto& b = engine.createObject("B").addComponent<MeshRenderer>();
  a.material = b.material = shared;
  // The first call puts a private copy into this renderer's slot; later calls return that same
  // copy, so edits to it add up.
  MaterialPtr own = a.ownMaterial();
  EXPECT_EQ(a.ownMaterial(), own) << "made once";
  own->color = Color::rgb(1, 0, 0);
  EXPECT_EQ(b.material->color, Color::rgb(1, 1, 1));

  // A copy of a renderer shares its materials again and makes its own copy when asked.
  GameObject& c = engine.instantiate(a.gameObject());
  auto* cr = c.getComponent<MeshRenderer>();
  ASSERT_NE(cr, nullptr);
  cr->ownMaterial()->color = Color::rgb(0, 0, 1);
  // The copied renderer started from A's red material, so turning its own copy blue must leave A
  // red.
  EXPECT_EQ(a.material->color, Color::rgb(1, 0, 0));

  auto& multi = engine.createObject("M").addComponent<SkinnedMeshRenderer>();
  multi.materials = {Material::create("Body"), Material::create("Eyes")};
  EXPECT_EQ(multi.materialCount(), 2u);
  EXPECT_EQ(multi.materialAt(1)->name, "Eyes");
  // Valid slots here are 0 and 1. An index past the end gives null instead of failing, and
  // ownMaterial makes no copy for it.
  EXPECT_EQ(multi.materialAt(2), nullptr);
  EXPECT_EQ(multi.ownMaterial(5), nullptr);
}

TEST_F(FxTest, OutlineAddRemoveHasAreIdempotent) {
  auto& item = engine.createObject("Carton");
  EXPECT_FALSE(Outline::has(item));
  Outline::remove(item);  // nothing to remove
  Outline& o = Outline::add(item);
  Outline& again = Outline::add(item);
  EXPECT_EQ(&o, &again);
  // A second add returns the existing component instead of stacking another, so a single remove is
  // enough to clear the outline.
  EXPECT_EQ(item.getComponents<Outline>().size(), 1u);
  EXPECT_TRUE(Outline::has(item));
  Outline::remove(item);
  Outline::remove(item);
  EXPECT_FALSE(Outline::has(item));
  Outline::add(item);
  EXPECT_TRUE(Outline::has(item));
  EXPECT_EQ(item.getComponents<Outline>().size(), 1u);
}

TEST_F(FxTest, CentreRayIsTheCameraForwardAndPixelsRoundTrip) {
  // The poses cover no rotation, pure yaw, pure pitch and a mix with roll, on wide, 4:3 and
  // portrait screens, so a mistake in axis order or aspect ratio shows up.
  struct Pose {
    Vec3 pos, euler;
    Vec2 screen;
  } poses[] = {
      {{0, 0, 0}, {0, 0, 0}, {1280, 720}},
      {{3, 1.6f, -2}, {0, 90, 0}, {800, 600}},
      {{0, 2, 0}, {30, 0, 0}, {1920, 1080}},
      {{-4, 1, 7}, {-15, 220, 5}, {720, 1280}},
  };
  auto& cam = engine.createObject("Cam").addComponent<Camera>();
  for (const Pose& p : poses) {
    SCOPED_TRACE(testing::Message() << p.euler.x << "," << p.euler.y);
    cam.transform().setPosition(p.pos);
    cam.transform().setEulerAngles(p.euler);
    // Half the screen size is its middle, for example (640, 360) on 1280x720.
    Ray r = cam.screenPointToRay(p.screen * 0.5f, p.screen);
    expectVec(r.direction, cam.transform().forward());
    // The ray starts on the near plane, nearClip in front of the camera, and not at the camera's
    // own position.
    expectVec(r.origin, p.pos + cam.transform().forward() * cam.nearClip);

    // Top-left is left of and above the view axis.
    Ray tl = cam.screenPointToRay({0, 0}, p.screen);
    // Pixel (0, 0) is the top-left corner with y running down, so its ray leans against the
    // camera's right and along its up.
    EXPECT_LT(glm::dot(tl.direction, cam.transform().right()), 0.f);
    EXPECT_GT(glm::dot(tl.direction, cam.transform().up()), 0.f);

    // An off-centre pixel, (256, 504) on 1280x720, catches a swapped or flipped axis that the
    // centre would hide. The point 5 units along its ray must project back to the same pixel.
    Vec2 px(p.screen.x * 0.2f, p.screen.y * 0.7f);
    Vec3 back = cam.worldToScreenPoint(cam.screenPointToRay(px, p.screen).at(5), p.screen);
    EXPECT_NEAR(back.x, px.x, 0.05f);
    EXPECT_NEAR(back.y, px.y, 0.05f);
    EXPECT_GT(back.z, 0.f);
  }
}

TEST_F(FxTest, ViewProjectionAgreesWithScreenRays) {
  auto& cam = engine.createObject("Cam").addComponent<Camera>();
  cam.transform().setPosition({1, 2, 3});
  cam.transform().setEulerAngles({10, 40, 0});
  const Vec2 screen(1000, 500);
  Mat4 vp = cam.projection(screen.x / screen.y) * cam.viewMatrix();
  for (Vec2 px : {Vec2(500, 250), Vec2(100, 50), Vec2(900, 400)}) {
    Vec4 clip = vp * Vec4(cam.screenPointToRay(px, screen).at(10), 1.f);
    ASSERT_GT(clip.w, 0.f) << "in front of the camera";
    Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    // Normalized coordinates run from -1 to 1 with y up, while pixels run down from the top, hence
    // the flipped y. On this 1000x500 screen, pixel (100, 50) is (-0.8, 0.8), and (1 - 0.8) * 0.5
    // * 500 gives 50 back.
    EXPECT_NEAR((ndc.x + 1) * 0.5f * screen.x, px.x, 0.1f);
    EXPECT_NEAR((1 - ndc.y) * 0.5f * screen.y, px.y, 0.1f);
  }
}

TEST_F(FxTest, MainCameraIsTheEnabledTaggedOneWithLowestDepth) {
  auto make = [&](const char* name, const char* tag, float depth) -> Camera& {
    auto& o = engine.createObject(name);
    o.setTag(tag);
    auto& c = o.addComponent<Camera>();
    c.depth = depth;
    return c;
  };
  EXPECT_EQ(Camera::main(), nullptr);
  // Has the lowest depth of the three but not the tag, so it must not become the main camera.
  Camera& ui = make("UiCam", "Untagged", -5);
  Camera& far = make("Far", "MainCamera", 2);
  Camera& near = make("Near", "MainCamera", 1);
  EXPECT_EQ(Camera::main(), &near);
  EXPECT_TRUE(near.isMain());
  near.setEnabled(false);
  EXPECT_EQ(Camera::main(), &far);
  // An inactive object rules its camera out just as a disabled component does, which leaves no
  // tagged candidate.
  far.gameObject().setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  near.setEnabled(true);
  // This list ignores the tag but still drops the inactive Far camera; lower depth comes first, -5
  // before 1.
  EXPECT_EQ(Camera::allByDepth(), (std::vector<Camera*>{&ui, &near}));
}

TEST_F(FxTest, FogSettingsAndTheirResetOnSceneLoad) {
  engine.addScene("A", [](Scene&) {
    RenderSettings::setFog(true);
    RenderSettings::setFogStartDistance(10);
    RenderSettings::setFogEndDistance(20);
  });
  // Scene B sets up nothing, so any fog seen after loading it would be left over from A.
  engine.addScene("B", nullptr);
  engine.loadSceneNow(0);
  // The factor is the share of the object's own colour that remains: 1 is clear, 0 is full fog.
  // Linear fog from 10 to 20 gives (20 - 15) / (20 - 10) = 0.5 at 15, and is clamped to 1 before
  // the start and to 0 past the end.
  EXPECT_FLOAT_EQ(RenderSettings::fogFactor(5), 1.f);
  EXPECT_FLOAT_EQ(RenderSettings::fogFactor(15), 0.5f);
  EXPECT_FLOAT_EQ(RenderSettings::fogFactor(40), 0.f);
  RenderSettings::setFogMode(FogMode::Exponential);
  RenderSettings::setFogDensity(0.1f);
  // Density 0.1 over distance 10 gives an exponent of -1.
  EXPECT_NEAR(RenderSettings::fogFactor(10), std::exp(-1.f), 1e-5);
  engine.loadSceneNow(1);
  EXPECT_FALSE(RenderSettings::fog());
  EXPECT_FLOAT_EQ(RenderSettings::fogFactor(1000), 1.f);
}

TEST_F(FxTest, ParticleEffectEmitsForItsDurationOnScaledTime) {
  Random::seed(7);
  auto& root = engine.createObject("Hearts");
  auto& fx = root.addComponent<ParticleEffect>();
  fx.rate = 30;
  fx.duration = 0.5f;
  fx.lifetime = 0.4f;
  fx.burst = 3;
  auto& child = root.createChild("Sparkle").addComponent<ParticleEffect>();
  fx.play();
  EXPECT_TRUE(child.isPlaying()) << "play reaches child effects";
  // The burst appears inside play() itself, before any tick.
  EXPECT_EQ(fx.particles().size(), 3u);

  engine.setTimeScale(0);
  engine.tickFrames(60, kFrame);
  EXPECT_TRUE(fx.isPlaying()) << "a paused game holds the effect";
  EXPECT_EQ(fx.particles().size(), 3u);

  engine.setTimeScale(1);
  // 15 ticks are 0.25 s, half the duration. The burst lives 0.4 s and is still there, and a rate
  // of 30 per second has added about 7 more.
  engine.tickFrames(15, kFrame);
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_GT(fx.particles().size(), 3u);
  for (const Particle& p : fx.particles()) EXPECT_GT(p.position.y, 0.f) << "moves upward from the object";
  // 35 ticks in all are about 0.58 s, past the 0.5 s duration. Emission has ended, but the last
  // particles are younger than 0.4 s, so the effect is still alive.
  engine.tickFrames(20, kFrame);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_TRUE(fx.isAlive());
  engine.tickFrames(60, kFrame);
  EXPECT_FALSE(fx.isAlive());

  fx.loop = true;
  fx.play();
  // Two seconds are four times the duration, so only looping can keep it playing.
  engine.tickFrames(120, kFrame);
  EXPECT_TRUE(fx.isPlaying());
  fx.stop();
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_FALSE(child.isPlaying());
}

TEST_F(FxTest, WorldLabelShowsWithinItsDistance) {
  auto& o = engine.createObject("Station");
  o.transform().setPosition({0, 0, 10});
  auto& label = o.addComponent<WorldLabel>();
  label.text = "Kitchen";
  label.heightOffset = 2;
  expectVec(label.anchor(), {0, 2, 10});
  // The viewer is 10 units from the anchor here and 16 in the next check, so the default range
  // must lie between them.
  EXPECT_TRUE(label.visibleFrom({0, 2, 0}));
  EXPECT_FALSE(label.visibleFrom({0, 2, -6}));
  label.text.clear();
  // An empty label stays hidden even from the spot that saw it a moment ago.
  EXPECT_FALSE(label.visibleFrom({0, 2, 0}));
}

}  // namespace
