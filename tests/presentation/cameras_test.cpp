/*
 * Tests camera switching and following, a turntable the player can fling, and a scroll menu that
 * snaps to its entries. Small fixtures build each scene and tick once so the components can start
 * before a test acts. Input is fed to the shared InputSystem and then ticked, and results are read
 * from transforms, scroll values and the log. Where motion is smoothed, a test runs for some
 * seconds and compares with a tolerance.
 */
#include "fixture.h"
#include "platform/fx/fx.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "presentation/cameras.h"

namespace {

using game::CameraIndexChange;

TEST_F(PresentationTest, CameraCyclerShowsOneCameraAndWrapsAround) {
  auto& rig = obj("Rig");
  auto& cycler = rig.addComponent<CameraIndexChange>();
  for (const char* n : {"Front", "Side", "Top"}) cycler.cameras.emplace_back(&obj(n).addComponent<ct::Camera>());
  engine.tick(kFrame);
  // Writes one digit per camera in list order, so "010" means that only the second is active.
  auto shown = [&] {
    std::string s;
    for (auto& c : cycler.cameras) s += c->gameObject().activeSelf() ? "1" : "0";
    return s;
  };
  EXPECT_EQ(shown(), "100");
  EXPECT_TRUE(ct::log::contains("Camera with name: Front, is now enabled"));

  auto& in = ct::InputSystem::get();
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    in.feedKey(ct::Key::C, true);
    engine.tick(kFrame);
    // The key is released for a frame between presses, so each round is a new press and moves on
    // by just one camera.
    in.feedKey(ct::Key::C, false);
    engine.tick(kFrame);
    seen.push_back(shown());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"010", "001", "100"}));
  EXPECT_EQ(ct::log::count("C button has been pressed. Switching to the next camera"), 3u);
  cycler.changeCamera();  // the button does the same
  EXPECT_EQ(shown(), "010");
  EXPECT_TRUE(ct::log::contains("Camera with name: Side, is now enabled"));

  auto& empty = obj("Empty").addComponent<CameraIndexChange>();
  engine.tick(kFrame);
  // With no cameras there is no next index to wrap to, so the call must return without touching
  // the list.
  empty.changeCamera();  // nothing to switch: no crash, index unchanged
  EXPECT_EQ(empty.currentIndex(), 0);
}

TEST_F(PresentationTest, FollowCamerasSettleAtTheirOffsets) {
  auto& target = obj("Target");
  target.transform().setPosition({10, 0, 0});
  target.transform().setRotation(ct::eulerDeg(0, 90, 0));  // looks along +x

  // Offset in the target's own axes: 5 m behind it (along -x), 2 m up.
  auto& cam = obj("FollowCam");
  auto& cc = cam.addComponent<game::CameraController>();
  // The offset is left at its default. Turned by the target's rotation, it puts the camera at x 10
  // - 5 = 5 and height 2.
  cc.target = &target;
  auto& chase = obj("ChaseCam");
  auto& sf = chase.addComponent<game::SmoothFollowCamera>();
  sf.target = &target;
  // Six units behind a target that faces +x and three above it gives (4, 3, 0).
  sf.distance = 6;
  sf.height = 3;
  auto& idle = obj("IdleCam");
  idle.transform().setPosition({1, 2, 3});
  idle.addComponent<game::SmoothFollowCamera>();  // no target: stays put
  auto& looker = obj("Looker");
  looker.transform().setPosition({10, 0, 10});
  looker.addComponent<game::SmoothLookAt>().target = &target;

  // The cameras ease towards their goals, so they get six seconds to come within the 0.05
  // tolerance.
  run(6);
  auto near = [](ct::Vec3 a, ct::Vec3 b) { return glm::length(a - b) < 0.05f; };
  EXPECT_TRUE(near(cam.transform().position(), {5, 2, 0})) << cam.transform().position().x;
  // A dot product above 0.9 allows up to about 25 degrees between the view direction and +x.
  EXPECT_GT(glm::dot(cam.transform().forward(), ct::Vec3(1, 0, 0)), 0.9f);
  EXPECT_TRUE(near(chase.transform().position(), {4, 3, 0})) << chase.transform().position().x << " "
                                                              << chase.transform().position().z;
  EXPECT_TRUE(near(idle.transform().position(), {1, 2, 3}));
  EXPECT_TRUE(near(looker.transform().forward(), {0, 0, -1}));

  cam.transform().setPosition({0, 50, 0});
  // Places the camera at once, with no frame run in between. It takes the follow position but
  // faces world +z, not the way the target faces.
  cc.SetMiningPosition();
  EXPECT_TRUE(near(cam.transform().position(), {5, 2, 0}));
  EXPECT_TRUE(near(cam.transform().forward(), {0, 0, 1}));
}

// A turntable under the main camera: drags reach it through the world picker.
class TurntableTest : public PresentationTest {
 protected:
  // The base setup runs first because obj() and the engine are used right after it. The camera
  // sits at the table's height and looks along +z, so the middle of the screen falls on the
  // collider. The automatic spin is set to zero speed, which leaves dragging as the only thing
  // that turns the table.
  void SetUp() override {
    PresentationTest::SetUp();
    auto& camObj = obj("Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0, 1, -5});
    camObj.addComponent<ct::Camera>();
    table = &obj("Ride");
    table->transform().setPosition({0, 1, 0});
    table->addComponent<ct::BoxCollider>(ct::Vec3(2.f));
    spin = &table->addComponent<game::AutoMoveAndRotate>();
    spin->rotateDegreesPerSecond = {0, 0, 0};
    touch = &table->addComponent<game::TouchControl>();
    engine.tick(kFrame);
  }
  // Zero when the table faces +z and positive when it turns towards +x. The result jumps at 180
  // degrees, so differences between readings only make sense for smaller turns.
  float yaw() const {
    const ct::Vec3 f = table->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  ct::GameObject* table = nullptr;
  game::AutoMoveAndRotate* spin = nullptr;
  game::TouchControl* touch = nullptr;
};

TEST_F(TurntableTest, AFlingKeepsTurningSlowerAndTheSpinWakesFourSecondsLater) {
  auto& in = ct::InputSystem::get();
  const ct::Vec2 mid(640, 360);
  in.feedMouseMove(mid);
  in.feedMouseButton(ct::mouse::Left, true);
  engine.tick(kFrame);
  // Grabbing the table switches the automatic spin off at the press, before any movement.
  EXPECT_FALSE(spin->enabled());
  for (int i = 1; i <= 5; ++i) {
    in.feedMouseMove(mid - ct::Vec2(20.f * i, 0));  // drag left: turns to positive yaw
    engine.tick(kFrame);
  }
  EXPECT_TRUE(touch->dragging());
  const float dragged = yaw();
  EXPECT_GT(dragged, 5.f);
  in.feedMouseButton(ct::mouse::Left, false);
  engine.tick(kFrame);
  EXPECT_FALSE(touch->dragging());

  // Each step is the turn made in one half second after the release. They must shrink but stay
  // above zero, so the fling slows down without stopping dead or reversing.
  std::vector<float> steps;
  float last = yaw();
  for (int i = 0; i < 3; ++i) {
    run(0.5);
    steps.push_back(yaw() - last);
    last = yaw();
  }
  EXPECT_GT(steps[0], 0.f);
  EXPECT_GT(steps[0], steps[1]);
  EXPECT_GT(steps[1], steps[2]);
  EXPECT_GT(steps[2], 0.f);

  EXPECT_FALSE(spin->enabled());  // 1.5 s after release
  // This reaches 3.9 s after the release, and the next run passes 4 s.
  run(2.4);
  EXPECT_FALSE(spin->enabled());
  run(0.2);
  EXPECT_TRUE(spin->enabled());
}

// Five entries over a scroll bar.
class SwipeTest : public PresentationTest {
 protected:
  // The entries exist before the menu component is added to their list, and the tick lets it work
  // out their positions. Buttons are stored in the same order, so an index here matches the menu's
  // selected index.
  void SetUp() override {
    PresentationTest::SetUp();
    auto& canvas = obj("Canvas");
    canvas.addComponent<ct::Canvas>();
    bar = &obj("Bar", &canvas).addComponent<ct::Scrollbar>();
    auto& list = obj("List", &canvas);
    for (int i = 0; i < 5; ++i) {
      auto& e = obj("Entry" + std::to_string(i), &list);
      e.addComponent<ct::UIRect>();
      buttons.push_back(&e.addComponent<ct::Button>());
    }
    menu = &list.addComponent<game::swipe>();
    menu->scrollbar = bar;
    engine.tick(kFrame);
  }
  float scale(int i) const { return buttons[static_cast<size_t>(i)]->gameObject().transform().localScale().x; }
  ct::Scrollbar* bar = nullptr;
  game::swipe* menu = nullptr;
  std::vector<ct::Button*> buttons;
};

TEST_F(SwipeTest, ReleasedBetweenEntriesItSnapsToTheNearestAndEnlargesIt) {
  // Five entries are spread evenly over the bar's range, so neighbours lie 1 / 4 = 0.25 apart.
  EXPECT_EQ(menu->slots(), (std::vector<float>{0.f, 0.25f, 0.5f, 0.75f, 1.f}));
  auto& in = ct::InputSystem::get();
  in.feedMouseButton(ct::mouse::Left, true);  // the player holds the bar and drags it to 0.3
  // The value 0.3 is 0.05 from the second entry and 0.2 from the third, so the release has to
  // settle on 0.25. The button is held meanwhile because the snap waits for it to be let go.
  bar->setValue(0.3f);
  engine.tick(kFrame);
  in.feedMouseButton(ct::mouse::Left, false);
  run(2);
  EXPECT_NEAR(bar->value(), 0.25f, 0.001f);
  EXPECT_EQ(menu->selectedIndex(), 1);
  EXPECT_NEAR(scale(1), 1.25f, 0.01f);
  for (int i : {0, 2, 3, 4}) EXPECT_NEAR(scale(i), 0.8f, 0.01f) << i;
  EXPECT_EQ(buttons[1]->gameObject().transform().localScale().z, 0.f);
  EXPECT_TRUE(ct::log::contains("Current Selected Level1"));
}

TEST_F(SwipeTest, AClickWithTheMouseActingAsTouchStillScrollsToTheEntry) {
  auto& in = ct::InputSystem::get();
  in.mouseAsTouch = true;
  in.feedMouseButton(ct::mouse::Left, true);
  engine.tick(kFrame);
  in.feedMouseButton(ct::mouse::Left, false);
  // Called after the release is fed but before the tick, so the menu handles the choice and the
  // end of the touch in the same frame. The choice must win over snapping back to the nearest
  // entry.
  menu->WhichBtnClicked(buttons[2]);  // the release frame, as the button fires
  engine.tick(kFrame);
  // The input system is shared between tests, so the flag is switched back off here.
  in.mouseAsTouch = false;
  run(3);
  EXPECT_NEAR(bar->value(), 0.5f, 0.001f);
  EXPECT_EQ(menu->selectedIndex(), 2);
}

TEST_F(SwipeTest, APressElsewhereWhileTheBarSnapsKeepsTheChosenEntry) {
  menu->WhichBtnClicked(buttons[3]);
  run(3);
  menu->WhichBtnClicked(buttons[1]);
  engine.tickFrames(3, kFrame);  // the bar is still near 0.75
  auto& in = ct::InputSystem::get();
  // The bar has barely left 0.75, so picking the nearest entry now would choose 3 again. The test
  // demands that the earlier choice of entry 1 survives this press and its release.
  in.feedMouseButton(ct::mouse::Left, true);  // e.g. the next button, pressed straight away
  engine.tickFrames(3, kFrame);
  in.feedMouseButton(ct::mouse::Left, false);
  run(3);
  EXPECT_EQ(menu->selectedIndex(), 1);
  EXPECT_NEAR(bar->value(), 0.25f, 0.001f);
}

TEST_F(SwipeTest, PressingAnEntryScrollsToItAndKeepsItsName) {
  menu->WhichBtnClicked(buttons[3]);
  // The object's name itself serves as the mark, so the menu must remember the real one and
  // restore it when the scroll is done.
  EXPECT_EQ(buttons[3]->gameObject().name(), ".");  // marked while the click animation runs
  run(3);
  EXPECT_NEAR(bar->value(), 0.75f, 0.001f);
  EXPECT_EQ(menu->selectedIndex(), 3);
  EXPECT_EQ(buttons[3]->gameObject().name(), "Entry3");
  menu->WhichBtnClicked(nullptr);  // ignored
  EXPECT_EQ(menu->selectedIndex(), 3);
}

}  // namespace
