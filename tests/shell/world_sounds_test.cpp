#include "platform/audio/audio.h"
#include "platform/audio/clips.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fpkit/fpkit.h"
#include "platform/fx/fx.h"
#include "shell/world_sounds.h"

#include <gtest/gtest.h>

using game::AnimalVoice;
using game::Footsteps;

namespace {

// Grounds as the game lays them: grass everywhere, a gravel path over it, a wooden deck, a
// tiled room, a wooden table (not a floor) and a wooden floor switched off.
class WorldSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    floor("Ground", {0, -0.25f, 0}, {90, 0.5f, 70}, "Grass");
    floor("Path", {-20, 0.015f, 0}, {3, 0.03f, 30}, "Gravel");
    floor("Deck", {10, 0.0f, -10}, {12, 0.12f, 4}, "Wood");
    floor("ShelterFloor", {10, 0.0f, 10}, {18, 0.12f, 5}, "Tiles");
    floor("Table", {10, 0.75f, 10}, {1.2f, 0.05f, 0.8f}, "DarkWood");
    floor("Unused", {30, 0.01f, 30}, {6, 0.02f, 6}, "Wood").setActive(false);
  }
  ct::GameObject& floor(const char* name, ct::Vec3 at, ct::Vec3 size, const char* material) {
    auto& o = engine.createObject(name);
    o.transform().setPosition(at);
    o.transform().setLocalScale(size);
    auto& r = o.addComponent<ct::MeshRenderer>();
    r.shape = ct::Shape::Box;
    r.material = ct::Material::create(material);
    return o;
  }
  size_t played(std::string_view clip) { return engine.system<ct::AudioSystem>().playCount(clip); }

  ct::Engine engine;
};

TEST_F(WorldSoundsTest, TheSurfaceUnderfootIsTheHighestFloorBelowTheFeet) {
  struct Case {
    ct::Vec3 feet;
    std::string_view surface;
  } cases[] = {
      {{0, 0, 0}, "grass"},       {{-20, 0.03f, 5}, "gravel"}, {{10, 0.06f, -10}, "wood"},
      {{10, 0.06f, 10}, "tiles"},  // under the table, still the room's floor
      {{30, 0.02f, 30}, "grass"},  // the floor switched off is not there
      {{200, 0, 0}, "tiles"},      // off every floor
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.feet.x << ", " << k.feet.z);
    EXPECT_EQ(game::surfaceUnder(k.feet), k.surface);
  }
  EXPECT_EQ(game::footstepClip("gravel"), "FootstepGravel");
  for (const char* s : {"wood", "tiles", "grass", "gravel"})
    EXPECT_TRUE(ct::ClipLibrary::shared().has(game::footstepClip(s))) << s;
}

TEST_F(WorldSoundsTest, StepsFollowTheDistanceWalkedAndTheGround) {
  auto& player = engine.createObject("Player");
  auto& steps = player.addComponent<Footsteps>();
  engine.tick(1.0 / 60);
  // Four metres across the grass at a walk.
  for (int i = 0; i < 120; ++i) {
    player.transform().setPosition({0, 0, i * (4.f / 120)});
    engine.tick(1.0 / 60);
  }
  EXPECT_GE(played("FootstepGrass"), 4u);
  EXPECT_LE(played("FootstepGrass"), 5u) << "a step every " << steps.stride << " m";
  // Put at a start marker far away: no step for it.
  player.transform().setPosition({-20, 0.03f, -10});
  engine.tick(1.0 / 60);
  EXPECT_EQ(played("FootstepGravel") + played("FootstepTiles"), 0u);
  // Down the gravel path.
  for (int i = 1; i <= 60; ++i) {
    player.transform().setPosition({-20, 0.03f, -10 + i * (2.f / 60)});
    engine.tick(1.0 / 60);
  }
  EXPECT_EQ(played("FootstepGravel"), 2u);
  // Standing still: silence.
  engine.tickFrames(120, 1.0 / 60);
  EXPECT_EQ(played("FootstepGravel"), 2u);
}

TEST_F(WorldSoundsTest, AnimalsCallNowAndThenFromWhereTheyStandWhileThePlayerIsNear) {
  auto& player = engine.createObject("Player");
  // Standing still where it is (no ground here to stand on).
  player.addComponent<ct::FirstPersonController>().setEnabled(false);
  auto& near = engine.createObject("Tobby");
  near.transform().setPosition({0, 0, 8});
  auto& tobby = game::giveVoice(near, "BarkTobby");
  auto& far = engine.createObject("Blaze");
  far.transform().setPosition({0, 0, 60});
  game::giveVoice(far, "Neigh");
  auto& other = engine.createObject("Inky");
  other.transform().setPosition({3, 0, 5});
  game::giveVoice(other, "BarkInky");

  engine.tickFrames(60 * 40, 1.0 / 60);
  const size_t tobbyCalls = played("BarkTobby");
  EXPECT_GE(tobbyCalls, 40 / static_cast<size_t>(tobby.maxGap));
  EXPECT_LE(tobbyCalls, 40 / static_cast<size_t>(tobby.minGap) + 1);
  EXPECT_EQ(played("Neigh"), 0u) << "too far to be heard";
  EXPECT_GE(played("BarkInky"), 1u);
  // Heard from the dog: its voice is placed in the world.
  const auto* rec = engine.system<ct::AudioSystem>().lastPlayed("BarkTobby");
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->source, "Voice");
  EXPECT_EQ(near.findChild("Voice")->getComponent<ct::AudioSource>()->spatialBlend, 1.f);
  // Two dogs do not bark in step.
  const auto* inky = engine.system<ct::AudioSystem>().lastPlayed("BarkInky");
  EXPECT_NE(rec->startFrame, inky->startFrame);
  // An event makes it call at once.
  tobby.speak();
  EXPECT_EQ(played("BarkTobby"), tobbyCalls + 1);
}

TEST_F(WorldSoundsTest, ADoorSoundsWhenItStartsToSwingAndACartonFromWhereItIs) {
  auto& hinge = engine.createObject("Door");
  auto& door = hinge.addComponent<ct::SwingDoor>();
  hinge.addComponent<game::DoorSounds>();
  door.openAngle = 90.f;
  door.setOpenImmediate(true);  // laid open by the level: no sound for that
  engine.tickFrames(10, 1.0 / 60);
  EXPECT_EQ(played("DoorOpen") + played("DoorClose"), 0u);
  door.operate();
  engine.tickFrames(120, 1.0 / 60);  // the whole swing shut: one sound, not one a frame
  EXPECT_EQ(played("DoorClose"), 1u);
  door.operate();
  engine.tickFrames(120, 1.0 / 60);
  EXPECT_EQ(played("DoorOpen"), 1u);
  EXPECT_EQ(played("DoorClose"), 1u);

  auto& carton = engine.createObject("Carton");
  engine.tickFrames(1, 1.0 / 60);
  game::playAt(carton, "Carton");
  game::playAt(carton, "NoSuchClip");  // plays nothing, and says nothing at this level
  EXPECT_EQ(played("Carton"), 1u);
  EXPECT_EQ(carton.findChild("WorldSound")->getComponent<ct::AudioSource>()->spatialBlend, 1.f);
}

}  // namespace
