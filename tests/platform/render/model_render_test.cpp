// Model meshes through the scene renderer: one GPU copy however many objects show a model, the
// skin bending the mesh on the GPU where its joints are, an image texture sampled as the file
// asks (skipped without a display).
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/model/model.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screenshot.h"
#include "tests/platform/model/glb_fixture.h"
#include "tests/platform/render/gfx_env.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

namespace {

using namespace ct;

class ModelRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gfx().window) GTEST_SKIP() << "no display";
    log::setConsoleEnabled(false);
    Screen::setSize(1280, 720);
    RenderSettings::reset();
    RenderSettings::setAmbientLight(Color::rgb(1, 1, 1));  // colours read back as they are
    GameObject& camObj = engine.createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({1, 0.6f, -5});
    cam = &camObj.addComponent<Camera>();
    cam->clearMode = ClearMode::SolidColor;
    cam->clearColor = Color::rgb(0, 0, 0);
  }
  ModelPtr load(fixture::Glb g) {
    std::string error;
    auto bytes = g.bytes();
    auto m = parseModel(bytes.data(), bytes.size(), "strip.glb", ModelBudget{}, error);
    EXPECT_TRUE(m) << error;
    return m;
  }
  Bitmap draw() {
    engine.tick(1.0 / 60);
    SceneRenderer scene(*gfx().renderer, *gfx().painter);
    scene.render(1280, 720);
    if (const char* dir = std::getenv("CT_RENDER_TEST_SHOTS"))
      Screenshot::save(std::string(dir) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    return Screenshot::capture();
  }
  Rgb at(const Bitmap& img, Vec3 world) const {
    Vec2 p = Vec2(cam->worldToScreenPoint(world, Vec2(1280, 720)));
    return pixel(img, int(p.x), int(p.y));
  }
  Engine engine;
  Camera* cam = nullptr;
};

fixture::Glb redStrip() {
  fixture::Glb g;
  g.material = R"({"name":"Red","doubleSided":true,"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}})";
  return g;
}

TEST_F(ModelRenderTest, TheSkinBendsTheMeshWhereItsJointsAreAndCopiesShareOneGpuMesh) {
  ModelPtr m = load(redStrip());
  ASSERT_TRUE(m);
  GameObject& holder = engine.createObject("Holder");
  holder.transform().setPosition({2, 0, 0});
  holder.transform().setLocalScale(Vec3(2.f));
  auto* inst = placeModel(holder, m).getComponent<ModelInstance>();
  // The strip in the world: a quad 0.2 tall from x 2 (its Bone0 end) to x -2 (its Bone1 end); the
  // joint between the bones at x 0.
  const Vec3 farEnd(-1.8f, 0.1f, 0), nearEnd(1.9f, 0.1f, 0);
  const Rgb red{255, 0, 0};
  const size_t meshesBefore = gfx().renderer->modelMeshes();
  Bitmap bind = draw();
  EXPECT_TRUE(near(at(bind, farEnd), red, 40));
  EXPECT_TRUE(near(at(bind, nearEnd), red, 40));

  // Bone1 turned a quarter turn about z: its end swings down to 2 m below the joint, the quad
  // stretched from the Bone0 end to there.
  inst->node("Bone1")->transform().setLocalRotation(eulerDeg(0, 0, 90));
  // Where the skin puts the Bone1 end (C, D) on the CPU; the GPU must draw it there.
  auto* skin = holder.getComponentInChildren<SkinnedMeshRenderer>();
  std::vector<Mat4> bones;
  skin->boneMatrices(bones);
  auto placed = [&](size_t v) { return Vec3(bones[1] * Vec4(skin->mesh->vertices[v].pos, 1.f)); };
  const Vec3 bentEnd = glm::mix(0.5f * (placed(2) + placed(3)), Vec3(2.f, 0.1f, 0.f), 0.04f);
  EXPECT_LT(bentEnd.y, -1.8f);
  Bitmap bent = draw();
  EXPECT_TRUE(near(at(bent, farEnd), Rgb{0, 0, 0}, 10)) << "the turned end left its place";
  EXPECT_TRUE(near(at(bent, bentEnd), red, 40)) << "and is drawn where the joint put it";
  EXPECT_TRUE(near(at(bent, nearEnd), red, 40)) << "the other bone's part stays";

  // An outline rims the bent skin where it is drawn, not where its bind pose was.
  Outline::add(holder).color = Color::rgb(1, 1, 0);
  Bitmap rimmed = draw();
  EXPECT_TRUE(near(at(rimmed, nearEnd), red, 60)) << "the strip shows inside its rim (both faces masked)";
  // Up from inside the strip to its edge: the next pixels are the rim.
  Vec2 inside = Vec2(cam->worldToScreenPoint(nearEnd, Vec2(1280, 720)));
  int y = int(inside.y);
  while (y > 0 && near(pixel(rimmed, int(inside.x), y), red, 60)) --y;
  int yellow = 0;
  for (int dy = 0; dy < 4; ++dy) yellow += near(pixel(rimmed, int(inside.x), y - dy), Rgb{255, 255, 0}, 60);
  EXPECT_GT(yellow, 0) << "a rim just above the strip's top edge";
  EXPECT_TRUE(near(at(rimmed, farEnd), Rgb{0, 0, 0}, 10)) << "no rim where the turned end was";
  Outline::remove(holder);

  // Forty more copies: still the one mesh on the GPU.
  for (int i = 0; i < 40; ++i) {
    GameObject& o = engine.createObject("Copy" + std::to_string(i));
    o.transform().setPosition({float(i % 8) - 4.f, 1.2f + float(i / 8) * 0.3f, 4.f});
    placeModel(o, m);
  }
  draw();
  EXPECT_EQ(gfx().renderer->modelMeshes(), meshesBefore + 1);
}

TEST_F(ModelRenderTest, AnImageTextureIsSampledAsTheFileAsks) {
  // Two texels, green then blue, sampled nearest: the strip's near half green, far half blue.
  const uint8_t px[8] = {0, 255, 0, 255, 0, 0, 255, 255};
  fixture::Glb g = redStrip();
  g.material = R"({"name":"Plain","doubleSided":true,"pbrMetallicRoughness":{"baseColorFactor":[1,1,1,1]}})";
  stbi_write_png_to_func([](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      }, &g.png, 2, 1, 4, px, 8);
  ModelPtr m = load(g);
  ASSERT_TRUE(m);
  ASSERT_TRUE(m->parts[0].material->mainTexture);
  EXPECT_EQ(m->parts[0].material->mainTexture->filter, TextureFilter::Nearest);
  GameObject& holder = engine.createObject("Holder");
  holder.transform().setPosition({2, 0, 0});
  holder.transform().setLocalScale(Vec3(2.f));
  placeModel(holder, m);
  Bitmap img = draw();
  EXPECT_TRUE(near(at(img, Vec3(1.f, 0.1f, 0)), Rgb{0, 255, 0}, 40));
  EXPECT_TRUE(near(at(img, Vec3(-1.5f, 0.1f, 0)), Rgb{0, 0, 255}, 40));
}

}  // namespace

namespace {

TEST_F(ModelRenderTest, APreparedSceneWithModelsBuildsNothingInItsFirstFrames) {
  // A combination no other test draws: skinned and static model meshes under fog and a lamp.
  RenderSettings::setFog(true);
  RenderSettings::setFogMode(FogMode::ExponentialSquared);
  RenderSettings::setFogDensity(0.05f);
  GameObject& lamp = engine.createObject("Lamp");
  lamp.transform().setPosition({0, 1, -1});
  lamp.addComponent<Light>().range = 6;
  ModelPtr m = load(redStrip());
  ASSERT_TRUE(m);
  placeModel(engine.createObject("Skinned"), m);
  GameObject& still = engine.createObject("Still");
  still.transform().setPosition({0, 1, 0});
  auto& r = still.addComponent<MeshRenderer>();
  r.mesh = m->parts[0].mesh;
  r.material = m->parts[0].material;
  engine.tick(1.0 / 60);
  SceneRenderer scene(*gfx().renderer, *gfx().painter);
  scene.prepare(1280, 720);
  const int variants = gfx().renderer->builtVariants();
  const size_t meshes = gfx().renderer->modelMeshes();
  for (int i = 0; i < 3; ++i) {
    engine.tick(1.0 / 60);
    scene.render(1280, 720);
  }
  EXPECT_EQ(gfx().renderer->builtVariants(), variants);
  EXPECT_EQ(gfx().renderer->modelMeshes(), meshes);
}

}  // namespace
