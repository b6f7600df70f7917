#include "fpkit_fixture.h"

using namespace ct;

namespace {
std::string label(const GameObject& o) { return o.name() + ":" + o.tag(); }
}  // namespace

TEST_F(FpTest, PickUpPutDownPutBackAndTossReportTheObjectAndItsTag) {
  GameObject& food = box("FoodBag", {0, 0.25f, 1.5f}, Vec3(0.5f), true);
  food.setTag("Food");
  auto* rb = food.getComponent<Rigidbody>();
  auto* col = food.getComponent<BoxCollider>();
  std::vector<std::string> picked, put;
  manager->onPickedUp.addListener([&](GameObject& o) { picked.push_back(label(o)); });
  manager->onPutDown.addListener([&](GameObject& o) { put.push_back(label(o)); });
  frames(5);

  lookAt(food.transform().position());
  EXPECT_EQ(manager->currentHit(), food.getComponent<Interactable>());
  EXPECT_EQ(manager->currentHint(), "Pick up");
  EXPECT_TRUE(Outline::has(food));
  press(Key::E);
  EXPECT_EQ(picked, std::vector<std::string>{"FoodBag:Food"});
  ASSERT_EQ(manager->heldObject(), &food);
  EXPECT_EQ(food.parent(), &player->handAnchor());
  EXPECT_TRUE(col->isTrigger);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_FALSE(Outline::has(food));

  // It follows the hand while the player walks.
  holdKey(Key::W, 0.5);
  EXPECT_LT(glm::distance(food.transform().position(), player->handAnchor().transform().position()), 1e-3f);

  // Put down on the floor where the player looks: resting on it, body and collider restored.
  const Vec3 aim = feet() + Vec3(0, 0, 1.5f);
  lookAt(aim);
  EXPECT_EQ(manager->currentHint(), "Put down");
  press(Key::E);
  EXPECT_EQ(put, std::vector<std::string>{"FoodBag:Food"});
  EXPECT_EQ(manager->heldObject(), nullptr);
  EXPECT_EQ(food.parent(), nullptr);
  EXPECT_FALSE(col->isTrigger);
  EXPECT_FALSE(rb->isKinematic);
  seconds(0.5);
  EXPECT_NEAR(food.transform().position().y, 0.25f, 0.02f);
  EXPECT_NEAR(food.transform().position().x, aim.x, 0.05f);
  EXPECT_NEAR(food.transform().position().z, aim.z, 0.3f);

  // Put back: its own spot wins when looked at, even in mid-air above a shelf.
  GameObject& shelf = box("Shelf", feet() + Vec3(1, 0.4f, 1.2f), Vec3(0.8f));
  GameObject& spot = engine.createObject("FoodSpot");
  spot.transform().setPosition(shelf.transform().position() + Vec3(0, 0.65f, 0));
  spot.transform().setRotation(eulerDeg(0, 30, 0));
  food.getComponent<PickUpObject>()->putBackSpot = &spot;
  lookAt(food.transform().position());
  press(Key::E);
  ASSERT_EQ(manager->heldObject(), &food);
  lookAt(spot.transform().position());
  EXPECT_EQ(manager->currentHint(), "Put down");
  press(Key::E);
  EXPECT_LT(glm::distance(food.transform().position(), spot.transform().position()), 1e-3f);
  EXPECT_GT(std::abs(glm::dot(food.transform().rotation(), spot.transform().rotation())), 0.9999f);
  EXPECT_EQ(put.size(), 2u);
  seconds(0.3);

  // Tossed with Q, then with a long press of E: it leaves the hand flying along the view.
  struct Throw {
    const char* how;
    bool longPress;
  };
  for (const Throw& t : {Throw{"Q", false}, Throw{"long E", true}}) {
    SCOPED_TRACE(t.how);
    food.transform().setPosition(feet() + Vec3(0, 0.25f, 1.5f));
    rb->velocity = Vec3(0.f);
    frames(2);
    lookAt(food.transform().position());
    press(Key::E);
    ASSERT_EQ(manager->heldObject(), &food);
    player->setYawPitch(0, -10);
    frames(1);
    const float z0 = food.transform().position().z;
    if (t.longPress) holdKey(Key::E, manager->tossHoldSeconds + 0.1);
    else press(Key::Q);
    EXPECT_EQ(manager->heldObject(), nullptr);
    EXPECT_FALSE(rb->isKinematic);
    EXPECT_FALSE(col->isTrigger);
    seconds(0.3);
    EXPECT_GT(food.transform().position().z - z0, 1.f);
    seconds(2);  // lands
  }
  EXPECT_EQ(put.size(), 4u);
  EXPECT_EQ(picked.size(), 4u);
}

TEST_F(FpTest, PickUpDecisionCanTakeOverAndTheGameCanHandOverItself) {
  GameObject& item = box("Item", {0, 0.25f, 1.5f}, Vec3(0.5f), true);
  std::vector<GameObject*> asked;
  int picked = 0;
  manager->onPickUpDecision = [&](GameObject& o) {
    asked.push_back(&o);
    return true;  // e.g. into the basket instead of the hand
  };
  manager->onPickedUp.addListener([&](GameObject&) { ++picked; });
  frames(5);
  const Vec3 at = item.transform().position();
  lookAt(at);
  press(Key::E);
  EXPECT_EQ(asked, std::vector<GameObject*>{&item});
  EXPECT_EQ(manager->heldObject(), nullptr);
  EXPECT_EQ(picked, 0);
  EXPECT_EQ(item.parent(), nullptr);
  EXPECT_FALSE(item.getComponent<BoxCollider>()->isTrigger);
  EXPECT_LT(glm::distance(item.transform().position(), at), 1e-3f);

  // The kit's own operation, called by the game.
  manager->moveObjectToHand(item);
  EXPECT_EQ(manager->heldObject(), &item);
  EXPECT_EQ(picked, 1);
  EXPECT_EQ(item.parent(), &player->handAnchor());
  // Cleared by the game (it disposed of the object): the hand is empty, the object untouched.
  manager->clearHeldObject();
  EXPECT_EQ(manager->heldObject(), nullptr);
  EXPECT_EQ(item.parent(), &player->handAnchor());
}

TEST_F(FpTest, RayUsesEachObjectsOwnDistanceAndHighlightsOnlyTheOneInRange) {
  auto target = [&](const char* name, Vec3 pos, float range) -> Interactable& {
    GameObject& o = box(name, pos, Vec3(0.4f));
    auto& it = o.addComponent<Interactable>();
    it.interactionDistance = range;
    return it;
  };
  const Vec3 eye = player->eyePosition();
  Interactable& ahead = target("Ahead", eye + Vec3(0, 0, 2), 1.5f);         // 1.8 m to its face
  Interactable& left = target("Left", eye + Vec3(-4, 0, 0), 5.f);
  Interactable& right = target("Right", eye + Vec3(4, 0, 0), 3.5f);
  Interactable& behindWall = target("BehindWall", eye + Vec3(0, 0, -3), 10.f);
  GameObject& wall = box("Wall", eye + Vec3(0, 0, -1.5f), Vec3(2, 2, 0.2f));
  GameObject& volume = box("RoomTrigger", eye + Vec3(-2, 0, 0), Vec3(1));
  volume.getComponent<BoxCollider>()->isTrigger = true;  // volumes do not block the view
  Outline::add(left.gameObject());                        // the game's own guidance outline
  (void)wall;
  frames(2);

  struct Case {
    Interactable* look;
    Interactable* expect;
    const char* hint;  // out of reach: greyed, with "Move closer"
  };
  const Case cases[] = {
      {&ahead, nullptr, "Use - Move closer"},  // 1.8 m away, reaches 1.5
      {&left, &left, "Use"},                   // 3.8 m, reaches 5
      {&right, nullptr, "Use - Move closer"},  // 3.8 m, reaches 3.5
      {&behindWall, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look->gameObject().name());
    lookAt(c.look->transform().position());
    EXPECT_EQ(manager->currentHit(), c.expect);
    EXPECT_EQ(manager->currentHint(), c.hint);
    EXPECT_EQ(manager->hintOutOfReach(), c.expect == nullptr && *c.hint != 0);
    EXPECT_EQ(manager->hud->greyed(), manager->hintOutOfReach());
    press(Key::E);  // out of reach, the key does nothing
    if (!c.expect) {
      EXPECT_EQ(manager->currentHit(), nullptr);
    }
    for (Interactable* o : {&ahead, &right, &behindWall})
      EXPECT_EQ(Outline::has(o->gameObject()), o == c.expect) << o->gameObject().name();
  }
  // The outline the game put on Left survives the kit's highlight coming and going.
  EXPECT_TRUE(Outline::has(left.gameObject()));
  // A long greyed prompt widens its band instead of spilling out of it; a short one keeps the band.
  auto bandWidth = [&] { return manager->hud->promptObject->getComponent<UIRect>()->sizeDelta.x; };
  const std::string longHint = "Open / close the market - Move closer";
  manager->hud->showHint(longHint, false, true);
  EXPECT_GE(bandWidth(), measureText(longHint, manager->hud->prompt->fontSize, true).x + 24.f);
  manager->hud->showHint("Use", true);
  EXPECT_EQ(bandWidth(), InteractionHud::kPromptWidth);

  ahead.interactionDistance = 3.f;
  lookAt(ahead.transform().position());
  EXPECT_EQ(manager->currentHit(), &ahead);
  EXPECT_TRUE(Outline::has(ahead.gameObject()));
  EXPECT_EQ(manager->currentHint(), "Use");
  lookAt(right.transform().position());
  EXPECT_FALSE(Outline::has(ahead.gameObject()));
  ahead.interactable = false;
  lookAt(ahead.transform().position());
  EXPECT_EQ(manager->currentHit(), nullptr);
}

TEST_F(FpTest, DoorOperatedTwiceReturnsToClosed) {
  GameObject& hinge = engine.createObject("DoorHinge");
  hinge.transform().setPosition({0, 0, 1.8f});
  GameObject& panel = hinge.createChild("Panel");
  panel.transform().setLocalPosition({0.5f, 1, 0});
  panel.addComponent<BoxCollider>(Vec3(1, 2, 0.1f));
  SwingDoor& door = hinge.addComponent<SwingDoor>();
  int opened = 0, closed = 0;
  door.onOpened.addListener([&] { ++opened; });
  door.onClosed.addListener([&] { ++closed; });
  const Quat shut = hinge.transform().rotation();
  frames(1);
  EXPECT_TRUE(door.isClosed());

  // Twice in quick succession: it turns back before it is open.
  door.operate();
  seconds(0.3);
  EXPECT_FALSE(door.isClosed());
  EXPECT_FALSE(door.isFullyOpen());
  door.operate();
  seconds(0.7);
  EXPECT_TRUE(door.isClosed());
  EXPECT_GT(std::abs(glm::dot(hinge.transform().rotation(), shut)), 0.99999f);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(closed, 1);

  // Through the interaction, with its prompts.
  lookAt(panel.transform().position());
  EXPECT_EQ(manager->currentHint(), "Open");
  press(Key::E);
  seconds(0.6);
  EXPECT_TRUE(door.isFullyOpen());
  EXPECT_NEAR(hinge.transform().eulerAngles().y, 90.f, 0.5f);
  lookAt(panel.transform().position());
  EXPECT_EQ(manager->currentHint(), "Close");
  press(Key::E);
  seconds(0.6);
  EXPECT_TRUE(door.isClosed());
  EXPECT_GT(std::abs(glm::dot(hinge.transform().rotation(), shut)), 0.99999f);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 2);
}

TEST_F(FpTest, DockedPlayerCannotWalkAndUndockFiresOnce) {
  GameObject& chair = box("Chair", {0, 0.25f, 1.5f}, Vec3(0.6f, 0.5f, 0.6f));
  DockSeat& seat = chair.addComponent<DockSeat>();
  GameObject& view = engine.createObject("ChairView");
  view.transform().setPosition({0, 1.2f, 1.5f});
  view.transform().setRotation(eulerDeg(10, 90, 0));
  GameObject& stand = engine.createObject("ChairStand");
  stand.transform().setPosition({-1, 0, 1.5f});
  seat.dockPoint = &view;
  seat.standPoint = &stand;
  int docked = 0, undocked = 0;
  seat.onDocked.addListener([&] { ++docked; });
  seat.onUndocked.addListener([&] { ++undocked; });
  EXPECT_EQ(DockSeat::instance.get(), &seat);

  // Seats stay usable with an object in the hand.
  GameObject& crate = box("Crate", {1, 0.25f, 1}, Vec3(0.4f), true);
  frames(5);
  lookAt(crate.transform().position());
  press(Key::E);
  ASSERT_EQ(manager->heldObject(), &crate);

  lookAt(chair.transform().position());
  EXPECT_EQ(manager->currentHint(), "Sit");
  press(Key::E);
  EXPECT_EQ(docked, 1);
  EXPECT_TRUE(seat.isDocked());
  EXPECT_EQ(DockSeat::occupied(), &seat);
  seconds(0.6);
  EXPECT_LT(glm::distance(player->eyePosition(), view.transform().position()), 1e-3f);
  EXPECT_NEAR(player->yaw(), 90.f, 0.01f);
  EXPECT_NEAR(player->pitch(), 10.f, 0.01f);
  EXPECT_EQ(manager->currentHit(), &seat);
  EXPECT_EQ(manager->currentHint(), "Get up");
  EXPECT_EQ(manager->heldObject(), &crate);

  // Seated, the view turns within the seat's limits (here 40 degrees either side, tilt 0 to 50).
  seat.lookYawLimit = 40.f;
  seat.lookPitchRange = {0.f, 50.f};
  FirstPersonController::pointerCapture = true;
  for (Vec2 d : {Vec2(1000, 0), Vec2(-3000, 0), Vec2(0, 2000), Vec2(0, -2000)}) {
    in.feedMouseDelta(d);
    frames(1);
  }
  EXPECT_NEAR(player->yaw(), 50.f, 0.01f) << "stopped at the left limit";
  EXPECT_NEAR(player->pitch(), 0.f, 0.01f) << "stopped at the upper limit";
  in.feedMouseDelta({100, 0});
  frames(1);
  EXPECT_NEAR(player->yaw(), 50.f + 100 * 0.1f * player->lookSensitivity, 0.01f) << "and turns back freely";
  FirstPersonController::pointerCapture = false;
  player->setYawPitch(90, 10);

  holdKey(Key::W, 1.0);
  press(Key::Space);
  // A click on the world while seated (tapping things on a counter) does not stand up.
  in.feedMouseMove({640, 600});
  in.feedMouseButton(mouse::Left, true);
  in.feedMouseButton(mouse::Left, false);
  frames(2);
  EXPECT_TRUE(seat.isDocked());
  EXPECT_LT(glm::distance(player->eyePosition(), view.transform().position()), 1e-3f);

  press(Key::E);
  EXPECT_EQ(undocked, 1);
  EXPECT_FALSE(seat.isDocked());
  EXPECT_FALSE(player->isDocked());
  seconds(0.6);
  EXPECT_LT(glm::distance(Vec2(feet().x, feet().z), Vec2(-1, 1.5f)), 1e-3f);
  EXPECT_NEAR(feet().y, 0.f, 0.1f);
  seat.undock();
  seconds(0.5);
  EXPECT_EQ(undocked, 1);
  EXPECT_EQ(docked, 1);

  const Vec3 at = feet();
  player->setYawPitch(180, 0);
  holdKey(Key::W, 0.5);
  EXPECT_GT(glm::distance(feet(), at), 1.f);

  // A seat switched off under the player stands them up (once) instead of trapping them.
  seat.dock(nullptr, true);
  EXPECT_LT(glm::distance(player->eyePosition(), view.transform().position()), 1e-3f);
  chair.setActive(false);
  EXPECT_FALSE(player->isDocked());
  EXPECT_EQ(docked, 2);
  EXPECT_EQ(undocked, 2);
  EXPECT_LT(glm::distance(feet(), stand.transform().position()), 1e-3f);

  // Left mid-way into the seat: the engine's teardown must cope (the sanitizer build watches).
  chair.setActive(true);
  seat.dock();
  frames(3);
  EXPECT_TRUE(player->isDocked());
}

TEST_F(FpTest, ClickAimsThroughTheMouseAndTheHudButtonActsLikeE) {
  GameObject& cup = box("Cup", {0.6f, 0.25f, 1.5f}, Vec3(0.3f), true);
  int picked = 0, put = 0;
  manager->onPickedUp.addListener([&](GameObject&) { ++picked; });
  manager->onPutDown.addListener([&](GameObject&) { ++put; });
  player->setYawPitch(0, 35);  // the cup is off the centre of the view
  frames(5);
  ASSERT_EQ(manager->currentHit(), nullptr);
  InteractionHud& hud = *manager->hud;
  EXPECT_FALSE(hud.buttonObject->activeSelf());  // nothing to use: no button

  Vec3 px = player->camera().worldToScreenPoint(cup.transform().position(), Screen::size());
  in.feedMouseMove({px.x, px.y});
  in.feedMouseButton(mouse::Left, true);
  in.feedMouseButton(mouse::Left, false);
  frames(2);
  EXPECT_EQ(manager->heldObject(), &cup);
  EXPECT_EQ(picked, 1);

  // Tapping the HUD's button (a UI element) puts it down once, not again as a world click.
  lookAt(feet() + Vec3(0, 0, 1.2f));
  ASSERT_TRUE(hud.buttonObject->activeInHierarchy());
  Vec2 at = rectOf(*hud.buttonObject).center();
  in.feedMouseMove(at);
  in.feedMouseButton(mouse::Left, true);
  frames(1);
  in.feedMouseButton(mouse::Left, false);
  frames(2);
  EXPECT_EQ(manager->heldObject(), nullptr);
  EXPECT_EQ(put, 1);
  EXPECT_EQ(picked, 1);
}

// Aiming at a volume that takes what the hand holds (a trough, a bowl's food volume) puts it
// down inside it, on what lies there; too far, the prompt stays, greyed; other things pass by.
TEST_F(FpTest, AVolumeThatTakesTheHeldObjectIsAimedAtToPutItThere) {
  GameObject& trough = box("Trough", {0, 0.15f, 3.f}, Vec3(1.f, 0.3f, 0.6f));
  GameObject& feed = box("FeedVolume", {0, 0.4f, 3.f}, Vec3(1.2f, 0.8f, 1.2f));
  feed.getComponent<BoxCollider>()->isTrigger = true;
  feed.addComponent<PutDownZone>().acceptTags = {"Food"};
  GameObject& food = box("Food", {1.f, 0.15f, 1.f}, Vec3(0.3f), true);
  food.setTag("Food");
  food.getComponent<PickUpObject>()->putDownHint = "Put the food down";
  (void)trough;
  lookAt(food.transform().position());
  press(Key::E);
  ASSERT_EQ(manager->heldObject(), &food);

  // Five metres off: the trough is seen, out of reach.
  player->teleport({0, 0, -2.f});
  frames(2);
  lookAt({0, 0.4f, 3.f});
  EXPECT_EQ(manager->currentHint(), "Put the food down - Move closer");
  EXPECT_TRUE(manager->hintOutOfReach());
  press(Key::E);
  EXPECT_EQ(manager->heldObject(), &food) << "nothing is put down out of reach";

  // Two metres off, the volume's top edge aimed at (not its floor): it goes in, on the trough.
  player->teleport({0, 0, 1.2f});
  frames(2);
  lookAt({0.3f, 0.75f, 2.5f});
  EXPECT_EQ(manager->currentZone(), feed.getComponent<PutDownZone>());
  EXPECT_EQ(manager->currentHint(), "Put the food down");
  EXPECT_FALSE(manager->hintOutOfReach());
  press(Key::E);
  EXPECT_EQ(manager->heldObject(), nullptr);
  const Vec3 at = food.transform().position();
  EXPECT_NEAR(at.x, 0.f, 0.01f);
  EXPECT_NEAR(at.z, 3.f, 0.01f);
  EXPECT_GT(at.y, 0.3f) << "it rests on the trough";
  EXPECT_LT(at.y, 0.8f) << "inside the volume";

  // Water is not what the volume takes: the view goes through it to the trough's top.
  GameObject& water = box("Water", {1.f, 0.15f, 1.f}, Vec3(0.3f), true);
  water.setTag("Water");
  lookAt(water.transform().position());
  press(Key::E);
  ASSERT_EQ(manager->heldObject(), &water);
  lookAt({0.3f, 0.75f, 2.5f});
  EXPECT_EQ(manager->currentZone(), nullptr);
}
