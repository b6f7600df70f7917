/*
 * Builds small scenes in a headless engine, steps them frame by frame and checks what the visual
 * effect components do to materials, lights, text, transforms and fog. A typical test creates
 * objects, attaches the component, sets its public fields, ticks once so that it starts, then runs
 * a stretch of time and reads the result. Fields have to be set before that first tick where the
 * component reads them at start. Colours are read through materialAt(0), the material a renderer
 * really uses, which can differ from the one it was given. Tolerances are sized to forgive about a
 * frame of timing difference.
 */
#include "fixture.h"
#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/fx/fx.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "presentation/effects.h"
#include "base/keys.h"

namespace {

const ct::Color kGrey{0.5f, 0.5f, 0.5f, 1}, kWhite{1, 1, 1, 1};

// Adds a renderer that is given the passed material. Several renderers may receive the same one,
// which lets a test check that an effect on one object does not leak into the shared material.
ct::MeshRenderer& mesh(ct::GameObject& o, const ct::MaterialPtr& shared) {
  auto& r = o.addComponent<ct::MeshRenderer>();
  r.material = shared;
  return r;
}

TEST_F(PresentationTest, FadeOutReachesZeroInFiveSecondsAndOnlyTouchesItsOwnMaterials) {
  auto shared = ct::Material::create("Shared");
  auto& ghost = obj("Ghost");
  auto& a = obj("A", &ghost);
  auto& bare = obj("Bare", &ghost);  // no renderer: its slot stays empty
  auto& b = obj("B", &ghost);
  auto& deep = obj("Deep", &b);
  for (auto* o : {&a, &b, &deep}) mesh(*o, shared);
  auto& fade = ghost.addComponent<game::SetAlpha>();
  fade.fadeType = game::FadeType::FadeOut;
  fade.Offset = 1;
  auto& other = obj("Other");
  auto& extra = mesh(other, shared);
  fade.extraMeshes = game::ExtraMeshes::HaveExtraMeshes;
  // Other is not below Ghost, so this list is the only way the fade can reach its renderer.
  fade.customMeshes.push_back({&extra, {}});
  engine.tick(kFrame);

  // One entry per renderer below the object; the first ones are the children's, in order.
  ASSERT_EQ(fade.MeshRendererColor.size(), 3u);
  // Slots follow child order: A is 0, Bare is 1 and stays null, B is 2. Deep is a grandchild and
  // gets no slot, which is why its alpha is still 1 at the end.
  EXPECT_EQ(fade.MeshRendererColor[0].get(), a.getComponent<ct::MeshRenderer>());
  EXPECT_EQ(fade.MeshRendererColor[1].get(), nullptr);
  EXPECT_EQ(fade.MeshRendererColor[2].get(), b.getComponent<ct::MeshRenderer>());
  EXPECT_EQ(bare.getComponent<ct::MeshRenderer>(), nullptr);

  run(2.5);
  // With the first tick this is 126 frames or 2.52 s of a five second fade, so alpha is about 1 -
  // 2.52 / 5 = 0.496.
  EXPECT_NEAR(a.getComponent<ct::MeshRenderer>()->materialAt(0)->color.a, 0.5f, 0.02f);
  run(2.6);
  // By now 5.12 s have passed. The exact comparison with 0 holds only if the fade clamps instead
  // of overshooting below zero.
  for (auto* o : {&a, &b, &other}) EXPECT_EQ(o->getComponent<ct::MeshRenderer>()->materialAt(0)->color.a, 0.f);
  EXPECT_EQ(deep.getComponent<ct::MeshRenderer>()->materialAt(0)->color.a, 1.f);  // not a child's renderer
  // Every renderer started from this material, so an alpha of 1 here shows that the fade wrote to
  // per-renderer copies.
  EXPECT_EQ(shared->color.a, 1.f);
  run(3);
  EXPECT_EQ(fade.Offset, 0.f);

  // The same component is turned round while alive: from Offset 0 it needs five seconds to climb
  // back, and 5.1 s leaves room to clamp at 1.
  fade.fadeType = game::FadeType::FadeIn;
  run(5.1);
  EXPECT_EQ(fade.Offset, 1.f);
}

TEST_F(PresentationTest, ColorBlinkerGoesGreyToWhiteAndBackOneSecondPerLeg) {
  auto& o = obj("Marker");
  auto& r = mesh(o, ct::Material::create("M"));
  o.addComponent<game::ColorBlinker>();
  engine.tick(kFrame);
  auto colour = [&] { return r.materialAt(0)->color; };
  expectColor(colour(), kGrey);
  run(0.48);
  // Half a second into the leg the channels are midway: 0.5 + 0.5 * 0.5 = 0.75. A frame moves them
  // by 0.01, so the default tolerance of 0.02 forgives a frame either way.
  expectColor(colour(), {0.75f, 0.75f, 0.75f, 1});
  run(0.5);
  expectColor(colour(), kWhite);
  run(1.0);
  expectColor(colour(), kGrey);
  run(1.0);
  expectColor(colour(), kWhite);
}

// Runs one flasher on each of four objects that carry different parts, with a table of speed, time
// and expected values. The sprite and the text move between col1 and col2, while the mesh colour,
// light intensity and group alpha run between ends the test does not set: red to yellow, 0 to 2
// and 0.4 to 1. Halfway therefore gives intensity 1 and alpha 0.7.
TEST(Flasher, ReachesEveryPartItFinds) {
  ct::log::setConsoleEnabled(false);
  struct Case {
    float speed;
    double at;
    ct::Color sprite, mesh;
    float light, alpha;
  };
  const ct::Color col1{0, 0, 1, 1}, col2{0, 1, 0, 1};
  const Case cases[] = {
      {0.f, 3.3, col1, {1, 0, 0, 1}, 0.f, 0.4f},                                  // speed 0: first values
      {1.f, 0.5, {0, 0.5f, 0.5f, 1}, {1, 0.46f, 0.008f, 1}, 1.f, 0.7f},         // halfway
      {1.f, 1.0, col2, {1, 0.92f, 0.016f, 1}, 2.f, 1.f},                          // far end
  };
  for (const auto& c : cases) {
    // A new engine for each case makes its frames count from the start of its own flashers.
    ct::Engine e;
    auto& sprite = e.createObject("Sprite");
    sprite.addComponent<ct::SpriteRenderer>().material = ct::Material::create("S");
    auto& box = e.createObject("Box");
    mesh(box, ct::Material::create("B"));
    auto& lamp = e.createObject("Lamp");
    auto& light = lamp.addComponent<ct::Light>();
    auto& ui = e.createObject("Label");
    auto& group = ui.addComponent<ct::CanvasGroup>();
    auto& text = ui.addComponent<ct::Text>();
    // Label holds both a CanvasGroup and a Text, so its single flasher has to drive the two
    // together.
    for (auto* o : {&sprite, &box, &lamp, &ui}) {
      auto& f = o->addComponent<game::flasher>();
      f.speed = c.speed;
      f.col1 = col1;
      f.col2 = col2;
    }
    // Rounded, not truncated, because a quotient such as 3.3 / 0.02 may land just below 165 and
    // lose a frame.
    e.tickFrames(static_cast<int>(std::lround(c.at / kFrame)), kFrame);
    SCOPED_TRACE(c.at);
    expectColor(sprite.getComponent<ct::SpriteRenderer>()->materialAt(0)->color, c.sprite, 0.03f);
    expectColor(box.getComponent<ct::MeshRenderer>()->materialAt(0)->color, c.mesh, 0.03f);
    // At speed 1 the intensity changes by 0.04 a frame, hence the wider tolerance here.
    EXPECT_NEAR(light.intensity, c.light, 0.05f);
    EXPECT_NEAR(group.alpha, c.alpha, 0.02f);
    expectColor(text.color, c.sprite, 0.03f);
  }
}

TEST_F(PresentationTest, TweeningTurnsOutAndBackEveryTwelveSecondsUntilStopped) {
  auto& sign = obj("Sign");
  auto& tw = sign.addComponent<game::Tweening>();
  tw.SecondPosition = {0, 90, 0};
  // Heading taken from the forward vector: 0 when facing +z, 90 when facing +x.
  auto yaw = [&] {
    const ct::Vec3 f = sign.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  };
  // (time, turning, yaw when still)
  struct Probe {
    double t;
    bool turning;
    float yaw;
  };
  // The probes bracket each turn without fixing its exact length. The turn out starts between 0.9
  // and 2.0 and is over by 3.5; the turn back starts between 5.9 and 7.0 and is over by 8.5. The
  // later probes are mostly the same moments 12 s on, such as 2.0 + 12 = 14.0 and 7.0 + 12 = 19.0.
  const Probe probes[] = {{0.9, false, 0},  {2.0, true, 0},   {3.5, false, 90}, {5.9, false, 90}, {7.0, true, 0},
                          {8.5, false, 0},  {12.9, false, 0}, {14.0, true, 0},  {15.5, false, 90},
                          {19.0, true, 0},  {20.5, false, 0}};
  double now = 0;
  for (const auto& p : probes) {
    // Probe times are absolute, so only the difference is run. All are multiples of 0.1 s, five
    // frames, so no rounding error builds up.
    run(p.t - now);
    now = p.t;
    SCOPED_TRACE(p.t);
    EXPECT_EQ(tw.turning(), p.turning);
    if (!p.turning) {
      EXPECT_NEAR(yaw(), p.yaw, 0.5f);
    }
  }

  run(5.0);  // 25.5: out again since 25
  ASSERT_TRUE(tw.turning());
  tw.StopMove();
  const float frozen = yaw();
  // Longer than a whole 12 s cycle, so a turn that was still scheduled would show up as a changed
  // heading.
  run(20);
  EXPECT_FLOAT_EQ(yaw(), frozen);
  EXPECT_TRUE(tw.turning());  // the paused turn never ends
}

TEST_F(PresentationTest, EmissionPulsesOnceASecondAfterTheFirst) {
  auto& o = obj("Lamp");
  auto& r = mesh(o, ct::Material::create("Glow"));
  auto& em = o.addComponent<game::Emission>();
  em.meshType = game::MeshType::Mesh;
  run(0.9);
  // The property does not exist on the material until the first pulse writes it.
  EXPECT_FALSE(r.materialAt(0)->hasProperty("_EmissionColor"));
  run(0.2);  // at 1 s: ping-pong(3, 3) = 3, clamped to white
  expectColor(r.materialAt(0)->getColor("_EmissionColor"), kWhite);
  run(1.0);  // at 2 s: ping-pong(6, 3) = 0
  // Read at 2.1 s, where a value that followed time continuously would be ping-pong(6.3, 3) = 0.3
  // and miss the 0.1 tolerance. The colour of the last pulse has to be held until the next.
  expectColor(r.materialAt(0)->getColor("_EmissionColor"), {0, 0, 0, 1}, 0.1f);
}

TEST_F(PresentationTest, TextureScrollsWithPhysicsStepsAndHoldsWhilePaused) {
  auto& track = obj("Track");
  auto& r = mesh(track, ct::Material::create("Gravel"));
  auto& scroll = track.addComponent<game::OffsetMaterial>();
  run(1);
  // One second is 50 physics steps of 0.00025 each, 0.0125 in all. The tolerance is far below one
  // step, so a single step too many or too few fails.
  EXPECT_NEAR(r.materialAt(0)->mainTextureOffset.x, 50 * 0.00025f, 1e-5f);
  // Frames still run at time scale 0 but no physics steps do, so the offset has to stay at 0.0125.
  engine.setTimeScale(0);
  run(1);
  EXPECT_NEAR(scroll.offset(), 50 * 0.00025f, 1e-5f);
}

TEST(FogController, SetsFogEnvironmentAndMusic) {
  ct::log::setConsoleEnabled(false);
  ct::MemoryPrefs store;
  ct::usePrefs(&store);
  for (int music : {1, 0}) {
    ct::Engine e;
    store.setInt(game::keys::Music, music);
    auto& o = e.createObject("Fog");
    auto& src = o.addComponent<ct::AudioSource>();
    // With automatic play off, isPlaying() can only become true through the controller.
    src.playOnAwake = false;
    auto& fog = o.addComponent<game::FogController>();
    fog.BGM = &src;
    fog.SuggestedBgm = std::make_shared<ct::AudioClip>(ct::AudioClip{"Birds", std::vector<float>(22050, 0.1f)});
    fog.fogStartDistance = 12;
    fog.fogEndDistance = 60;
    fog.fogColor = {0.8f, 0.85f, 0.9f, 1};
    fog.environment = game::EnvironmentType::Subway;
    for (int i = 0; i < 4; ++i) {
      auto& env = e.createObject("Env" + std::to_string(i));
      env.setActive(false);
      fog.Env_.emplace_back(&env);
    }
    e.tick(kFrame);
    EXPECT_TRUE(ct::RenderSettings::fog());
    EXPECT_EQ(ct::RenderSettings::fogMode(), ct::FogMode::Linear);
    EXPECT_EQ(ct::RenderSettings::fogStartDistance(), 12.f);
    EXPECT_EQ(ct::RenderSettings::fogEndDistance(), 60.f);
    EXPECT_EQ(ct::RenderSettings::fogColor(), fog.fogColor);
    // Subway selects index 2; the other three stay inactive as they were created.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fog.Env_[size_t(i)]->activeSelf(), i == 2) << i;
    // The clip is assigned with music on or off; the stored setting decides only whether it plays.
    EXPECT_EQ(src.clip, fog.SuggestedBgm);
    EXPECT_EQ(src.isPlaying(), music == 1);
  }
  // The preference store is a local of this test, so the global pointer to it must be cleared
  // before it goes out of scope.
  ct::usePrefs(nullptr);
}

TEST_F(PresentationTest, FogShaderDrawsTheCameraThroughItsMaterial) {
  auto& o = obj("Camera");
  auto& cam = o.addComponent<ct::Camera>();
  auto& fs = o.addComponent<game::FogShader>();
  fs._mat = ct::Material::create("Fog", kWhite, ct::ShaderKind::FullScreenFog);
  fs._fogColor = {0.2f, 0.3f, 0.4f, 1};
  engine.tick(kFrame);
  EXPECT_TRUE(cam.depthTextureMode & ct::DepthTexture);
  EXPECT_EQ(cam.fullScreenPass, fs._mat);
  EXPECT_EQ(fs._mat->getColor("_FogColor"), fs._fogColor);
  // Changed after start to show that the colour is copied to the material on later frames too, not
  // just once.
  fs._fogColor = kGrey;
  engine.tick(kFrame);
  EXPECT_EQ(fs._mat->getColor("_FogColor"), kGrey);
}

TEST_F(PresentationTest, RandomTextureAndMaterialAlphaAtStart) {
  ct::Random::seed(3);
  auto a = ct::Texture::make("A", ct::TextureKind::Checker, kWhite), b = ct::Texture::make("B", ct::TextureKind::Wood, kWhite);
  auto& pick = obj("Crate");
  auto& r = mesh(pick, ct::Material::create("Crate"));
  pick.addComponent<game::RandomTexture>().textures = {a, b};
  auto& none = obj("Plain");
  auto& plain = mesh(none, ct::Material::create("Plain"));
  none.addComponent<game::RandomTexture>();  // nothing to pick from: left alone
  auto& ghost = obj("Ghost");
  auto& skin = ghost.addComponent<ct::SkinnedMeshRenderer>();
  skin.material = ct::Material::create("Ghost");
  ghost.addComponent<game::MaterialAlpha>();
  engine.tick(kFrame);
  const auto chosen = r.materialAt(0)->mainTexture;
  EXPECT_TRUE(chosen == a || chosen == b);
  EXPECT_EQ(plain.materialAt(0)->mainTexture, nullptr);
  run(1);
  // Alpha is about half after one second; two seconds later it has to be exactly 1, so the ramp
  // ends clamped.
  EXPECT_NEAR(skin.materialAt(0)->color.a, 0.5f, 0.02f);
  run(2);
  EXPECT_EQ(skin.materialAt(0)->color.a, 1.f);
}

TEST_F(PresentationTest, ScalePunchKeepsPunchingAroundItsStartScale) {
  auto& coin = obj("Coin");
  coin.transform().setLocalScale(ct::Vec3(2.f));
  coin.addComponent<game::ScalePunch>();
  // Starting bounds outside any expected scale, so the first frame replaces both.
  float lo = 99, hi = 0;
  for (int i = 0; i < 500; ++i) {  // 10 s: five punches
    engine.tick(kFrame);
    lo = std::min(lo, coin.transform().localScale().x);
    hi = std::max(hi, coin.transform().localScale().x);
  }
  EXPECT_GT(hi, 2.3f);
  // From a start scale of 2 a punch may reach 2.5 at most, and it also swings below the start,
  // under 1.9.
  EXPECT_LE(hi, 2.5f + 1e-3f);
  EXPECT_LT(lo, 1.9f);
  // Stops at 10.98 s, about halfway through the sixth two-second punch. At a boundary between
  // punches the scale could equal the start value and the check would prove nothing.
  run(1.0 - kFrame);
  EXPECT_NE(coin.transform().localScale().x, 2.f);  // still going
}

}  // namespace
