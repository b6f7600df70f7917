/*
 * Tests doors, level-end volumes and a hinged chain by moving kinematic bodies in and out of
 * trigger volumes, or by letting physics run. Trigger events come out of engine ticks, so each
 * move is followed by a tick before anything is checked. The door tests share a volume, a player
 * and three buttons from their fixture, and the level test stands in a game manager through its
 * static instance pointer.
 */
#include "fixture.h"
#include "platform/anim/animator.h"
#include "platform/physics/physics.h"
#include "presentation/props.h"
#include "shell/game_manager.h"

namespace {

// A door volume at the origin and a player body that walks in and out of it.
class DoorTest : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    volume = &obj("DoorVolume");
    volume->addComponent<ct::BoxCollider>(ct::Vec3(2.f)).isTrigger = true;
    player = &obj("Player");
    player->setTag("Player");
    player->addComponent<ct::SphereCollider>(0.3f);
    // Kinematic, so the body goes where the test puts it and does not fall between steps.
    player->addComponent<ct::Rigidbody>().isKinematic = true;
    // Moves the player out of the volume before the first tick and before a test attaches its
    // door, so the first entry a door sees is the one made by enter().
    leave();
    for (const char* n : {"OpenButton", "CloseButton", "PromptButton"}) {
      buttons.push_back(&obj(n));
      buttons.back()->setActive(false);
    }
  }
  void enter() {
    player->transform().setPosition({0, 0, 0});
    engine.tick(kFrame);
  }
  void leave() {
    player->transform().setPosition({10, 0, 0});
    engine.tick(kFrame);
  }
  // One digit per button in the order open, close, prompt: "010" means that only the close button
  // is active.
  std::string shown() const {
    std::string s;
    for (auto* b : buttons) s += b->activeSelf() ? "1" : "0";
    return s;
  }
  ct::GameObject* volume = nullptr;
  ct::GameObject* player = nullptr;
  std::vector<ct::GameObject*> buttons;
};

TEST_F(DoorTest, TheButtonShownIsChosenWhenThePlayerWalksIn) {
  auto& doorObj = obj("Door");
  auto& anim = doorObj.addComponent<ct::Animator>();
  // Held as the base type: the fields and the open and close calls used here belong to
  // DoorOpenInside.
  game::DoorOpenInside& door = volume->addComponent<game::MainDoorOpen>();
  door.AnimeObject = &doorObj;
  door.OpenButton = buttons[0];
  door.CloseButton = buttons[1];
  enter();
  EXPECT_EQ(shown(), "100");
  door.OpenDoor();
  engine.tick(kFrame);
  EXPECT_TRUE(door.opened);
  EXPECT_EQ(anim.currentState(), "OpenInwards");
  EXPECT_EQ(shown(), "100");  // still the open button while standing there
  leave();
  EXPECT_EQ(shown(), "000");
  // Only a new entry looks at the opened flag again, so the close button appears now and not when
  // the door was opened.
  enter();
  EXPECT_EQ(shown(), "010");
  door.CloseDoor();
  // Read without a tick in between: CloseDoor changes the animator state at once. The two state
  // names differ in their ending, Inwards and Inward, and have to match exactly.
  EXPECT_EQ(anim.currentState(), "CloseInward");
  EXPECT_FALSE(door.opened);
}

TEST_F(DoorTest, APromptDoorShowsItsButtonOnlyForThePlayer) {
  auto& door = volume->addComponent<game::DoorOpen>();
  door.DoorOpenButton = buttons[2];
  // The tag is changed only while the body is outside, because it is the entry that gets filtered
  // by it.
  player->setTag("Dog");
  enter();
  EXPECT_EQ(shown(), "000");
  leave();
  player->setTag("Player");
  enter();
  EXPECT_EQ(shown(), "001");
  // Using the door does not hide the prompt; only walking out does.
  door.DoorOpenFunc();
  EXPECT_EQ(shown(), "001");
  leave();
  EXPECT_EQ(shown(), "000");
}

TEST_F(PresentationTest, LevelVolumesEndTheLevelExceptTheFirstLevelsFinish) {
  struct Case {
    const char* tag;
    int level;
    game::GameStatus after;
    bool volumeStays;
  };
  // A finish volume on level 0 is switched off and play goes on, while on level 2 it completes the
  // level and stays. A fail volume ends the game even on level 0, and an untagged one does
  // nothing.
  const Case cases[] = {
      {"LevelComplete", 0, game::GameStatus::GamePlaying, false},
      {"LevelComplete", 2, game::GameStatus::LevelComplete, true},
      {"LevelFail", 0, game::GameStatus::GameOver, true},
      {"Untagged", 2, game::GameStatus::GamePlaying, true},
  };
  auto& gmObj = obj("GameManager");
  gmObj.setActive(false);  // its references are not needed here; only the outcome calls
  auto& gm = gmObj.addComponent<game::gameManager>();
  // Published by hand, since the manager's object is kept inactive.
  game::gameManager::instance = &gm;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.level));
    // One manager serves all cases, so the outcome of the previous case has to be wiped first.
    gm.gameStatus = game::GameStatus::GamePlaying;
    gm.IsCompleted = gm.isGameOver = false;
    gm.LevelNumber = c.level;
    auto& vol = obj(std::string("Volume") + c.tag);
    vol.setTag(c.tag);
    vol.addComponent<ct::BoxCollider>(ct::Vec3(2.f)).isTrigger = true;
    auto& ride = obj("Ride");
    ride.transform().setPosition({0, 0, 5});
    ride.addComponent<ct::SphereCollider>(0.3f);
    ride.addComponent<ct::Rigidbody>().isKinematic = true;
    ride.addComponent<game::CheckTriggers>();
    // The ride spends one tick outside, at z = 5, so that moving it to the origin counts as an
    // entry.
    engine.tick(kFrame);
    ride.transform().setPosition({0, 0, 0});
    engine.tick(kFrame);
    EXPECT_EQ(gm.gameStatus, c.after);
    EXPECT_EQ(vol.activeSelf(), c.volumeStays);
    // Every case puts its volume at the origin. The old pair must be gone, with a tick to finish
    // the removal, or the next ride would also touch the old volume.
    engine.destroy(vol);
    engine.destroy(ride);
    engine.tick(kFrame);
  }
  // The manager dies with the engine, and the static pointer must not outlive it.
  game::gameManager::instance = nullptr;
}

TEST_F(PresentationTest, AChainOfFourHangsEachLinkOnTheNext) {
  auto& chain = obj("Chain");
  chain.transform().setPosition({0, 4, 0});
  std::vector<ct::GameObject*> links;
  for (int i = 0; i < 4; ++i) {
    auto& l = obj("Link" + std::to_string(i + 1), &chain);
    l.transform().setLocalPosition({0.4f * static_cast<float>(i), -0.4f * static_cast<float>(i), 0});
    // Links 1 to 3 carry hinges and links 2 to 4 carry bodies, so each hinge has a body on the
    // next link to hold. The z axis lets the chain swing in the xy plane.
    if (i < 3) l.addComponent<ct::HingeJoint>().axis = {0, 0, 1};
    if (i > 0) l.addComponent<ct::Rigidbody>();
    links.push_back(&l);
  }
  auto& hjc = chain.addComponent<game::HingeJointConnection>();
  engine.tick(kFrame);
  ASSERT_EQ(hjc.Objects.size(), 4u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(links[size_t(i)]->getComponent<ct::HingeJoint>()->connectedBody.get(),
              links[size_t(i) + 1]->getComponent<ct::Rigidbody>())
        << i;
  EXPECT_EQ(links[3]->getComponent<ct::HingeJoint>(), nullptr);  // the free end

  // Neighbours start 0.4 apart in x and in y, so the distance to keep is sqrt(0.32), about 0.566.
  const float link = glm::length(ct::Vec2(0.4f, 0.4f));
  run(4);
  const ct::Vec3 top = links[0]->transform().position();
  // Exact comparison: the first link has no Rigidbody, so physics does not move it at all.
  EXPECT_EQ(top, ct::Vec3(0, 4, 0));  // the top link holds
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(glm::length(links[size_t(i) + 1]->transform().position() - links[size_t(i)]->transform().position()),
                link, 0.05f)
        << i;
  EXPECT_LT(links[3]->transform().position().y, top.y - 0.5f);  // swung down below the top
}

}  // namespace
