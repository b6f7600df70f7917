/*
 * Drives the UI through simulated mouse, touch and key input and checks which listeners fire, what
 * state the controls reach and where the layout puts their rectangles. The fixture builds boxes
 * and buttons under a canvas, feeds events to the shared InputSystem and ticks the engine, which
 * is when the UI acts on them. Button listeners append their name to one string, so a test reads
 * both who was clicked and in what order. Tests that build overlapping objects depend on sibling
 * order and canvas sorting order to decide who is in front. Screen size and key bindings are
 * global, so they are put back to known values around the tests that change them.
 */
#include "platform/core/log.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <string>

using namespace ct;

class UITest : public ::testing::Test {
 protected:
  // At 1280x720 the canvas scale factor is 1, so the layout units used for boxes equal pixels. The
  // size is static state and the layout test changes it, hence the same value again in TearDown.
  void SetUp() override {
    log::setConsoleEnabled(false);
    Screen::setSize(1280, 720);
  }
  void TearDown() override { Screen::setSize(1280, 720); }
  // Events fed beforehand are handled in this tick, so a test feeds first, calls this, then
  // checks.
  void frame() { engine.tick(1.0 / 60); }

  Canvas& canvas(const char* name, int order = 0) {
    auto& c = engine.createObject(name).addComponent<Canvas>();
    c.sortingOrder = order;
    return c;
  }
  // A centred box (layout units, +y up) with an image.
  GameObject& box(GameObject& parent, const char* name, Vec2 pos, Vec2 size) {
    GameObject& o = parent.createChild(name);
    auto& r = o.addComponent<UIRect>();
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    o.addComponent<Image>();
    return o;
  }
  // The listener keeps its own copy of the name and adds "name;" per click. Two clicks on "Plain"
  // therefore read "Plain;Plain;", which shows repeats as well as order.
  Button& button(GameObject& parent, const char* name, Vec2 pos = {0, 0}, Vec2 size = {200, 80}) {
    auto& b = box(parent, name, pos, size).addComponent<Button>();
    b.onClick.addListener([this, n = std::string(name)] { clicks += n + ";"; });
    return b;
  }
  // Press and release go in separate ticks so that the UI sees a held button between them. A click
  // therefore costs two frames, which matters to tests that count time or destroy objects.
  void clickAt(Vec2 p) {
    auto& in = InputSystem::get();
    in.feedMouseMove(p);
    in.feedMouseButton(mouse::Left, true);
    frame();
    in.feedMouseButton(mouse::Left, false);
    frame();
  }
  // Clicks a position, not a component: whatever lies in front at the centre of the rectangle
  // receives it. The tests with covered buttons rely on this.
  void clickOn(const Component& c) { clickAt(rectOf(c.gameObject()).center()); }

  // Members are destroyed in reverse order, so the engine, with listeners that write here through
  // the captured fixture, goes first. Swapping the two declarations would break that.
  std::string clicks;  // outlives the engine
  Engine engine;
};

// Both buttons are 200 wide. Measured from the screen centre, Under covers -100 to 100 and Over
// covers -50 to 150, so the centre point lies in both and the later sibling must win.
TEST_F(UITest, TopmostButtonTakesTheClick) {
  auto& c = canvas("Canvas");
  auto& under = button(c.gameObject(), "Under");
  auto& over = button(c.gameObject(), "Over", {50, 0});  // later sibling, overlapping
  frame();
  EXPECT_EQ(UISystem::get().hitTest(rectOf(over.gameObject()).center()), &over.gameObject());
  clickAt(Screen::size() * 0.5f);  // inside both
  EXPECT_EQ(clicks, "Over;");
  clicks.clear();
  // Under starts at pixel 640 - 100 = 540, so this point is at x = 545, left of Over, which starts
  // at 590.
  clickAt(rectOf(under.gameObject()).min() + Vec2(5, 5));  // only the lower one is here
  EXPECT_EQ(clicks, "Under;");
  EXPECT_TRUE(UISystem::get().isClickable(over));
  EXPECT_FALSE(UISystem::get().isClickable(under));  // its centre is covered
}

// Two buttons sit on the same spot and the upper one is spoiled in a different way per case.
// "Under;" means the click passed through the spoiled button, while an empty string means that it
// was swallowed or that nothing was left to receive it.
TEST_F(UITest, HiddenOrUnpressableButtonsNeverFire) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to plain function pointers, which lets the table hold them.
    // A case that needs outside state would need another type here.
    void (*spoil)(Button&);
    std::string expect;  // what a click on the top button's spot fires
  };
  // An inactive object or a group with blocksRaycasts off leaves the way to Under free. With the
  // component disabled or interactable off, the box is still there to stop the click. Disabling
  // the canvas takes out both buttons, as they share it.
  const Case cases[] = {
      {"inactive", [](Button& b) { b.gameObject().setActive(false); }, "Under;"},
      {"component off", [](Button& b) { b.setEnabled(false); }, ""},
      {"not interactable", [](Button& b) { b.interactable = false; }, ""},
      {"group not interactable", [](Button& b) { b.gameObject().addComponent<CanvasGroup>().interactable = false; }, ""},
      {"group lets rays through", [](Button& b) { b.gameObject().addComponent<CanvasGroup>().blocksRaycasts = false; }, "Under;"},
      {"canvas disabled", [](Button& b) { b.gameObject().getComponentInParent<Canvas>()->setEnabled(false); }, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto& c = canvas("Canvas");
    button(c.gameObject(), "Under");
    auto& top = button(c.gameObject(), "Top");
    frame();
    k.spoil(top);
    frame();
    EXPECT_FALSE(UISystem::get().isClickable(top));
    clickAt(Screen::size() * 0.5f);
    EXPECT_EQ(clicks, k.expect);
    clicks.clear();
    // Removed at once, so the next case does not find this pair still lying at the same position.
    engine.destroyImmediate(c.gameObject());
  }
}

// Behind sits at the centre and OK 200 units lower, and with a height of 80 they do not overlap.
// What blocks Behind is thus the backdrop, not the other button.
TEST_F(UITest, PopupBackdropBlocksWhatIsBehindIt) {
  auto& hud = canvas("Hud");
  auto& behind = button(hud.gameObject(), "Behind");
  auto& popupCanvas = canvas("Popups", 5);
  GameObject& backdrop = popupCanvas.gameObject().createChild("PopUpBG");
  backdrop.addComponent<UIRect>().stretch();
  // The backdrop has no button of its own: an image, even a half transparent one, is enough to
  // stop a click. OK stays reachable because it is a child and so lies in front of it.
  backdrop.addComponent<Image>().color = Color{0, 0, 0, 0.6f};
  auto& ok = button(backdrop, "OK", {0, -200});
  frame();
  clickOn(behind);
  EXPECT_EQ(clicks, "");
  EXPECT_FALSE(UISystem::get().isClickable(behind));
  EXPECT_TRUE(UISystem::get().isClickable(ok));
  clickOn(ok);
  EXPECT_EQ(clicks, "OK;");
  backdrop.setActive(false);
  frame();
  clicks.clear();
  clickOn(behind);
  EXPECT_EQ(clicks, "Behind;");
}

// The creation order is the reverse of the sorting order, so a system that stacked canvases by age
// would fail here.
TEST_F(UITest, HigherSortingOrderCanvasIsOnTop) {
  auto& front = canvas("Front", 10);  // made first, still on top
  auto& back = canvas("Back", 0);
  button(back.gameObject(), "BackButton");
  button(front.gameObject(), "FrontButton");
  frame();
  auto order = UISystem::get().canvasesBackToFront();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], &back);
  clickAt(Screen::size() * 0.5f);
  EXPECT_EQ(clicks, "FrontButton;");
  // Now -1 is below Back's 0, so Front drops behind. No frame is ticked in between: the click
  // itself has to use the new order.
  front.sortingOrder = -1;
  clicks.clear();
  clickAt(Screen::size() * 0.5f);
  EXPECT_EQ(clicks, "BackButton;");
}

// A covers -400 to -200 and B 200 to 400 from the centre. Pressing on one and releasing on the
// other must click neither, and must leave A unpressed.
TEST_F(UITest, ClickNeedsReleaseOverThePressedButton) {
  auto& c = canvas("Canvas");
  auto& a = button(c.gameObject(), "A", {-300, 0});
  auto& b = button(c.gameObject(), "B", {300, 0});
  frame();
  auto& in = InputSystem::get();
  in.feedMouseMove(rectOf(a.gameObject()).center());
  in.feedMouseButton(mouse::Left, true);
  frame();
  EXPECT_EQ(a.state(), SelectState::Pressed);
  in.feedMouseMove(rectOf(b.gameObject()).center());
  frame();
  in.feedMouseButton(mouse::Left, false);
  frame();
  EXPECT_EQ(clicks, "");
  EXPECT_EQ(b.state(), SelectState::Highlighted);  // hovered now
  EXPECT_EQ(a.state(), SelectState::Normal);

  // A finger works like the mouse.
  in.feedTouch(4, TouchPhase::Began, rectOf(b.gameObject()).center());
  frame();
  // The finger id matches the one that began, which ties the release to its press.
  in.feedTouch(4, TouchPhase::Ended, rectOf(b.gameObject()).center());
  frame();
  EXPECT_EQ(clicks, "B;");
}

// Empty on purpose: a listener can be tied to its lifetime, and nothing more is asked of it.
struct Owner : Component {};

TEST_F(UITest, BindingToARemovedComponentDoesNothing) {
  auto& c = canvas("Canvas");
  auto& b = button(c.gameObject(), "Plain");
  GameObject& ownerObj = engine.createObject("Owner");
  auto& owner = ownerObj.addComponent<Owner>();
  int bound = 0;
  // This form ties the listener to a component. Once the owner is gone the callback is skipped,
  // while listeners added without an owner keep running on the same event.
  b.onClick.addListener(owner, [&bound] { ++bound; });
  frame();
  clickOn(b);
  EXPECT_EQ(bound, 1);
  engine.destroy(ownerObj);
  // Gives the destroy a frame to take effect before the next click.
  frame();
  clickOn(b);
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(clicks, "Plain;Plain;");  // the unbound listener still runs
}

// The name listener was added first, so it runs before the one that destroys the button. The event
// has to survive losing its own button while it is being fired.
TEST_F(UITest, ListenersMayRemoveTheButtonWhileItFires) {
  auto& c = canvas("Canvas");
  auto& b = button(c.gameObject(), "Self");
  b.onClick.addListener([this, &b] { engine.destroy(b.gameObject()); });
  frame();
  clickOn(b);
  frame();
  EXPECT_EQ(clicks, "Self;");
  // With the only box gone, the centre of the screen hits nothing.
  EXPECT_EQ(UISystem::get().hitTest(Screen::size() * 0.5f), nullptr);
}

// Both toggles are children of the canvas, not of the group's object: setGroup makes them members,
// not the hierarchy.
TEST_F(UITest, ToggleEventsAndGroup) {
  auto& c = canvas("Canvas");
  auto& groupObj = c.gameObject().createChild("Group");
  auto& group = groupObj.addComponent<ToggleGroup>();
  Toggle* t[2];
  std::vector<std::string> events;
  for (int i = 0; i < 2; ++i) {
    GameObject& o = box(c.gameObject(), i ? "T1" : "T0", {i ? 200.f : -200.f, 0}, {100, 100});
    t[i] = &o.addComponent<Toggle>();
    t[i]->graphicObject = &o.createChild("Check");
    // T0 starts on and T1 off. Neither this nor joining the group may report anything, since the
    // list checked after the first click holds just that click's two events.
    t[i]->setIsOnWithoutNotify(i == 0);
    t[i]->onValueChanged.addListener([&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "on" : "off")); });
    t[i]->setGroup(&group);
  }
  frame();
  EXPECT_FALSE(t[1]->graphicObject->activeSelf());
  clickOn(*t[1]);
  EXPECT_TRUE(t[1]->isOn());
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_TRUE(t[1]->graphicObject->activeSelf());
  EXPECT_FALSE(t[0]->graphicObject->activeSelf());
  // The old toggle reports off before the new one reports on, so a listener does not hear of two
  // being on.
  EXPECT_EQ(events, (std::vector<std::string>{"0off", "1on"}));
  clickOn(*t[1]);  // the group keeps one on
  EXPECT_TRUE(t[1]->isOn());
  events.clear();
  t[0]->setIsOnWithoutNotify(true);  // silent itself; the one it switches off still reports
  EXPECT_EQ(events, (std::vector<std::string>{"1off"}));
  EXPECT_FALSE(t[1]->isOn());
  EXPECT_EQ(group.activeToggle(), t[0]);
  events.clear();

  // With switching off allowed, clicking the lit toggle turns it off and leaves the group with
  // none on.
  group.allowSwitchOff = true;
  clickOn(*t[0]);
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_EQ(events, (std::vector<std::string>{"0off"}));
}

// The bar is 400 wide and centred, so it spans pixels 440 to 840. A pointer at 540 gives (540 -
// 440) / 400 = 0.25, and one at 740 gives 0.75 with a fill 300 wide.
TEST_F(UITest, SliderFollowsTheDragAndReportsChanges) {
  auto& c = canvas("Canvas");
  GameObject& o = box(c.gameObject(), "Volume", {0, 0}, {400, 40});
  auto& s = o.addComponent<Slider>();
  GameObject& fill = o.createChild("Fill");
  s.fillRect = &fill.addComponent<UIRect>().stretch();
  std::vector<float> seen;
  s.onValueChanged.addListener([&seen](float v) { seen.push_back(v); });
  frame();
  Rect r = rectOf(o);
  auto& in = InputSystem::get();
  in.feedMouseMove({r.x + r.w * 0.25f, r.center().y});
  in.feedMouseButton(mouse::Left, true);
  frame();
  EXPECT_NEAR(s.value(), 0.25f, 1e-4);
  in.feedMouseMove({r.x + r.w * 0.75f, r.y - 300});  // off the bar: still dragging it
  frame();
  EXPECT_NEAR(s.value(), 0.75f, 1e-4);
  EXPECT_NEAR(rectOf(fill).w, r.w * 0.75f, 0.01f);
  // Far beyond the right end the value is clamped to the maximum, hence the exact comparison
  // below.
  in.feedMouseMove({r.xMax() + 500, r.center().y});
  frame();
  EXPECT_EQ(s.value(), 1.f);
  in.feedMouseButton(mouse::Left, false);
  frame();
  // The press, the first move and the move past the end made one event apiece. The release made
  // none.
  EXPECT_EQ(seen.size(), 3u);

  s.minValue = 0;
  s.maxValue = 10;
  s.wholeNumbers = true;
  // 3.4 rounds to 3 and is the fourth event. 3.2 gives 3 again and 7 is set silently, so the count
  // stays at four although the value ends at 7.
  s.setValue(3.4f);
  EXPECT_EQ(s.value(), 3.f);
  s.setValue(3.2f);  // rounds to the same value: no event
  s.setValueWithoutNotify(7);
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(s.value(), 7.f);
  s.interactable = false;
  // One pixel into the bar would give 10 / 400 = 0.025, rounded to 0, if the slider still took
  // input.
  clickAt({r.x + 1, r.center().y});
  EXPECT_EQ(s.value(), 7.f);
}

// The track is 500 wide and the handle takes 0.2 of it, 100 pixels, which leaves 400 of travel.
// Dragging by 0.4 of the track is 200 pixels, and 200 / 400 gives 0.5. The handle moves by those
// same 200 pixels and keeps its distance to the pointer.
TEST_F(UITest, ScrollbarDragKeepsTheGrip) {
  auto& c = canvas("Canvas");
  GameObject& o = box(c.gameObject(), "Bar", {0, 0}, {500, 30});
  auto& sb = o.addComponent<Scrollbar>();
  sb.size = 0.2f;
  GameObject& handle = o.createChild("Handle");
  sb.handleRect = &handle.addComponent<UIRect>().stretch();
  sb.setValueWithoutNotify(0);
  frame();
  Rect r = rectOf(o);
  auto& in = InputSystem::get();
  in.feedMouseMove({r.x + r.w * 0.05f, r.center().y});  // on the handle, near its left end
  in.feedMouseButton(mouse::Left, true);
  frame();
  // Taking hold of the handle away from its middle must not make it jump.
  EXPECT_EQ(sb.value(), 0.f);
  in.feedMouseMove({r.x + r.w * 0.45f, r.center().y});  // moved 0.4 of the track = 0.5 of the travel
  frame();
  EXPECT_NEAR(sb.value(), 0.5f, 1e-4);
  EXPECT_NEAR(rectOf(handle).x, r.x + r.w * 0.4f, 0.01f);
  in.feedMouseButton(mouse::Left, false);
  frame();
}

TEST_F(UITest, LayoutAtDesktopAndPhoneSizesStaysOnScreen) {
  auto& c = canvas("Canvas");
  GameObject& root = c.gameObject();
  // The point serves as anchor, and positions are offsets from it with +y up. Boxes on the right
  // or top edge therefore need negative offsets to stay inside.
  auto corner = [&](const char* n, Vec2 a, Vec2 pos) -> GameObject& {
    GameObject& o = root.createChild(n);
    o.addComponent<UIRect>().anchorAt(a).setSize({200, 100}).setPosition(pos);
    return o;
  };
  GameObject& bl = corner("BottomLeft", {0, 0}, {20, 20});
  GameObject& tr = corner("TopRight", {1, 1}, {-20, -20});
  GameObject& br = corner("BottomRight", {1, 0}, {-20, 20});
  GameObject& panel = root.createChild("Panel");
  panel.addComponent<UIRect>().stretch(40, 40, 40, 40);
  GameObject& inner = box(panel, "Inner", {0, 0}, {300, 200});
  frame();

  // Desktop: one layout unit is one pixel.
  EXPECT_FLOAT_EQ(c.scaleFactor(), 1.f);
  Rect r = rectOf(bl);
  EXPECT_FLOAT_EQ(r.x, 20);
  // Pixel y counts downwards while layout y counts upwards, so a box 20 above the bottom and 100
  // high has its top edge at 600.
  EXPECT_FLOAT_EQ(r.y, 720 - 20 - 100);
  EXPECT_FLOAT_EQ(r.w, 200);
  r = rectOf(panel);
  EXPECT_FLOAT_EQ(r.x, 40);
  EXPECT_FLOAT_EQ(r.w, 1200);
  EXPECT_FLOAT_EQ(r.h, 640);

  // No frame is ticked after the size changes: the rectangles must follow the current screen size
  // when asked. The list has landscape, portrait and a screen smaller than the reference.
  for (Vec2 screen : {Vec2(1280, 720), Vec2(2400, 1080), Vec2(1080, 2400), Vec2(800, 600)}) {
    Screen::setSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    Rect full = c.rect();
    for (GameObject* o : {&bl, &tr, &br, &panel, &inner}) EXPECT_TRUE(full.encloses(rectOf(*o))) << o->name();
    // Corners keep their margins, scaled.
    float s = c.scaleFactor();
    EXPECT_NEAR(rectOf(tr).xMax(), screen.x - 20 * s, 0.01f);
    EXPECT_NEAR(rectOf(tr).y, 20 * s, 0.01f);
    EXPECT_NEAR(rectOf(br).yMax(), screen.y - 20 * s, 0.01f);
    EXPECT_NEAR(rectOf(inner).center().x, screen.x * 0.5f, 0.01f);
  }
  Screen::setSize(2400, 1080);
  // The scale is the geometric mean of the two side ratios: sqrt(1.875 * 1.5) is about 1.677.
  // Turning the phone to portrait keeps the product, and so the scale, the same.
  EXPECT_NEAR(c.scaleFactor(), std::sqrt((2400 / 1280.f) * (1080 / 720.f)), 1e-4);

  // The object's scale shrinks it about its pivot, children with it.
  Screen::setSize(1280, 720);
  // The bottom left corner stays put: 200x100 becomes 100x50, x stays 20 and the lower edge stays
  // at 720 - 20 = 700.
  bl.transform().setLocalScale({0.5f, 0.5f, 1});
  r = rectOf(bl);
  EXPECT_FLOAT_EQ(r.x, 20);
  EXPECT_FLOAT_EQ(r.w, 100);
  EXPECT_FLOAT_EQ(r.yMax(), 700);
}

TEST_F(UITest, LabelsAndImages) {
  auto& c = canvas("Canvas");
  GameObject& o = c.gameObject().createChild("Title");
  o.addComponent<UIRect>().setSize({200, 40});
  auto& st = o.addComponent<StyledText>();
  // The last "<3" opens no known tag, so it must survive as text while the real tags are stripped.
  st.text = "<b>Level</b> <color=#ff0000>3</color> <3";
  EXPECT_EQ(st.plainText(), "Level 3 <3");
  st.richText = false;
  EXPECT_EQ(st.plainText(), st.text);

  // Auto-size shrinks a long line into its box, within its range.
  st.richText = true;
  st.autoSize = true;
  st.fontSizeMin = 8;
  st.fontSizeMax = 60;
  st.wrap = false;
  st.text = "A fairly long instruction line";
  float px = fittedFontSize(st, {200, 40}, 1.f);
  EXPECT_LT(px, 60.f);
  EXPECT_GE(px, 8.f);
  EXPECT_LE(measureText(st.plainText(), px, false).x, 200.f);
  st.autoSize = false;
  // Without auto-size the box is ignored and the last argument simply multiplies the font size.
  EXPECT_EQ(fittedFontSize(st, {200, 40}, 2.f), st.fontSize * 2);

  EXPECT_TRUE(setLabelText(&st, "Go To Your Computer"));
  EXPECT_EQ(st.text, "Go To Your Computer");
  auto& img = o.addComponent<Image>();
  // An image carries no text, so the helper reports false, which tells the caller that nothing was
  // set.
  EXPECT_FALSE(setLabelText(&img, "x"));
  img.sprite = "joystick_bg";
  img.setNativeSize();
  EXPECT_EQ(o.getComponent<UIRect>()->sizeDelta, spriteNativeSize("joystick_bg"));
}

// Writes the pointer callbacks it receives into a list, in order. The list must be set before the
// first event, as the handlers use the pointer directly, and drag distances are cut to whole
// pixels.
struct Spinner : Component {
  std::vector<std::string>* log = nullptr;
  void onPointerDown(const PointerEvent& e) override { log->push_back("down"); }
  void onDrag(const PointerEvent& e) override { log->push_back("drag " + std::to_string(int(e.delta.x))); }
  void onPointerUp(const PointerEvent& e) override { log->push_back("up"); }
  void onPointerClick(const PointerEvent& e) override { log->push_back("click"); }
};

TEST_F(UITest, PressesThatMissTheUIGoToTheWorldPicker) {
  std::vector<std::string> seen;
  GameObject& world = engine.createObject("Model");
  world.addComponent<Spinner>().log = &seen;
  auto& c = canvas("Canvas");
  button(c.gameObject(), "Menu", {0, 300}, {200, 60});
  // Returns the model for any point, so whether it hears of a press depends purely on the UI
  // having had no use for it.
  UISystem::get().worldPicker = [&world](Vec2) { return &world; };
  frame();
  clickAt(rectOf(*c.gameObject().findChild("Menu")).center());  // the UI takes it first
  EXPECT_TRUE(seen.empty());
  auto& in = InputSystem::get();
  // Menu is 300 above the centre, around pixel y = 60, so a press at y = 500 misses it. The move
  // from 600 to 630 is the "drag 30", and the release still counts as a click on the same object.
  in.feedMouseMove({600, 500});
  in.feedMouseButton(mouse::Left, true);
  frame();
  EXPECT_FALSE(UISystem::get().pointerCaptured(-1));  // a world press leaves touch-look free
  in.feedMouseMove({630, 500});
  frame();
  in.feedMouseButton(mouse::Left, false);
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "drag 30", "up", "click"}));
  EXPECT_EQ(clicks, "Menu;");
}

// A HUD prompt a key presses: the frontmost one in reach takes the key (and nothing else sees
// it), a covered or hidden one does not, a click at the crosshair of a held pointer acts on an
// interact prompt, and the world's claim on the interact key comes first.
TEST_F(UITest, KeyShortcutsPressTheFrontmostPromptAndFollowTheBindings) {
  // Bindings are static and outlast a test. They are reset here for a known start and again
  // further down, once the rebinding part is over.
  Bindings::resetAll();
  auto& in = InputSystem::get();
  UISystem::get().navigationSuspended = [] { return true; };  // the player walks
  GameObject& hud = canvas("Hud").gameObject();
  Button& use = button(hud, "UseComputer", {0, -250});
  auto& key = use.gameObject().addComponent<KeyShortcut>();
  auto& label = use.gameObject().createChild("Label").addComponent<Text>();
  key.caption = "Use Computer";
  key.label = &label;
  Button& tasks = button(hud, "Tasks", {500, 300});
  // This prompt has a fixed key, while the other one has none set and follows whatever key the
  // Interact action is bound to.
  tasks.gameObject().addComponent<KeyShortcut>().key = Key::T;
  // Returns whether game code could still see the press. It must be read between the two ticks,
  // because a key counts as down just in the frame it was pressed. False means that a prompt
  // consumed it.
  auto tap = [&](Key k) {
    in.feedKey(k, true);
    frame();
    const bool seen = Input::getKeyDown(k);
    in.feedKey(k, false);
    frame();
    return seen;
  };
  frame();
  EXPECT_EQ(label.text, "E  Use Computer");
  EXPECT_FALSE(tap(Key::E)) << "the key a prompt took reaches nothing else";
  EXPECT_TRUE(tap(Key::T) == false);
  EXPECT_EQ(clicks, "UseComputer;Tasks;");

  // Rebound, the prompt follows; T given to an action, the Tasks prompt gives way.
  ASSERT_TRUE(Bindings::rebind(Action::Interact, Key::F));
  frame();
  EXPECT_EQ(label.text, "F  Use Computer");
  // Once Interact has moved to F, no prompt wants E and the press reaches the game again.
  EXPECT_TRUE(tap(Key::E));
  tap(Key::F);
  ASSERT_TRUE(Bindings::rebind(Action::Jump, Key::T));
  EXPECT_TRUE(tap(Key::T));
  EXPECT_EQ(clicks, "UseComputer;Tasks;UseComputer;");
  Bindings::resetAll();

  // A popup over the prompt holds the keys.
  GameObject& popup = canvas("Popup", 10).gameObject();
  // Large enough to cover the whole screen, on a canvas above the HUD, so the prompt is covered
  // although still active.
  box(popup, "Backdrop", {0, 0}, {4000, 4000});
  tap(Key::E);
  EXPECT_EQ(clicks, "UseComputer;Tasks;UseComputer;");
  popup.setActive(false);

  // Held pointer: a click that no UI takes is the interact prompt's.
  in.setPointerHeld(true);
  // The centre of the screen: UseComputer is 250 lower and Tasks is up to the right, so the click
  // hits no button and goes to the interact prompt.
  in.feedMousePlace({640, 360});
  in.feedMouseButton(mouse::Left, true);
  frame();
  EXPECT_FALSE(Input::getMouseButtonDown(mouse::Left));
  in.feedMouseButton(mouse::Left, false);
  frame();
  EXPECT_EQ(clicks, "UseComputer;Tasks;UseComputer;UseComputer;");
  // What the crosshair offers comes first; a prompt about the held object wins over putting it down.
  bool worldTakes = true;
  // The argument tells whether the prompt concerns the held object. For an ordinary prompt the
  // world claims the key and the tap stays visible to the game. With forHeldObject set the claim
  // is refused and the prompt fires.
  UISystem::get().worldTakesInteract = [&](bool forHeld) { return worldTakes && !forHeld; };
  EXPECT_TRUE(tap(Key::E));
  key.forHeldObject = true;
  tap(Key::E);
  EXPECT_EQ(clicks, "UseComputer;Tasks;UseComputer;UseComputer;UseComputer;");
  in.setPointerHeld(false);
}
