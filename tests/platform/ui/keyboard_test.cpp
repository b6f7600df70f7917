// Menus and popups from the keyboard and a controller: confirm, back, focus moves, and keys a
// menu used never reaching the game.
#include "platform/core/log.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <string>

using namespace ct;

namespace {

class KeyboardUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setConsoleEnabled(false);
    Screen::setSize(1280, 720);
  }
  void frame() { engine.tick(1.0 / 60); }
  void tap(Key k) {
    auto& in = InputSystem::get();
    in.feedKey(k, true);
    frame();
    in.feedKey(k, false);
    frame();
  }

  Canvas& canvas(const char* name, int order = 0) {
    auto& c = engine.createObject(name).addComponent<Canvas>();
    c.sortingOrder = order;
    engine.findByName(name)->addComponent<UIRect>().stretch();
    return c;
  }
  Button& button(GameObject& parent, const char* name, Vec2 pos, Vec2 size = {200, 80}) {
    GameObject& o = parent.createChild(name);
    auto& r = o.addComponent<UIRect>();
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    o.addComponent<Image>();
    auto& b = o.addComponent<Button>();
    b.onClick.addListener([this, n = std::string(name)] { clicks += n + ";"; });
    return b;
  }
  // A full-screen blocking backdrop with a row of buttons on it (a popup).
  GameObject& popup(Canvas& c, const char* name) {
    GameObject& o = c.gameObject().createChild(name);
    o.addComponent<UIRect>().stretch();
    o.addComponent<Image>();
    return o;
  }

  std::string clicks;
  Engine engine;
};

TEST_F(KeyboardUITest, ConfirmKeysPressTheDefaultButtonAndAreSwallowed) {
  for (Key k : {Key::Enter, Key::Space, Key::E, Key::PadA}) {
    SCOPED_TRACE(std::string(keyName(k)));
    clicks.clear();
    auto& c = canvas("Dialogs");
    GameObject& p = popup(c, "Popup");
    button(p, "No", {150, 0});
    button(p, "Yes", {-150, 0}).isDefault = true;
    frame();
    auto& in = InputSystem::get();
    in.feedKey(k, true);
    frame();
    EXPECT_EQ(clicks, "Yes;");
    // The game does not see the key that confirmed, not while it stays held either.
    EXPECT_FALSE(Input::getKeyDown(k));
    frame();
    EXPECT_FALSE(Input::getKey(k));
    in.feedKey(k, false);
    frame();
    EXPECT_FALSE(Input::getKeyUp(k));
    in.feedKey(k, true);
    frame();
    EXPECT_EQ(clicks, "Yes;Yes;");  // a fresh press confirms again
    in.feedKey(k, false);
    frame();
    engine.destroy(c.gameObject());
    frame();
  }
}

TEST_F(KeyboardUITest, WithoutADefaultTheFirstConfirmShowsTheFocusAndTheSecondPresses) {
  auto& c = canvas("Menu");
  button(c.gameObject(), "Top", {0, 100});
  button(c.gameObject(), "Bottom", {0, -100});
  frame();
  tap(Key::Enter);
  EXPECT_EQ(clicks, "");
  ASSERT_TRUE(UISystem::get().focused());
  EXPECT_EQ(UISystem::get().focused()->gameObject().name(), "Top");  // reading order: top first
  EXPECT_TRUE(UISystem::get().focusVisible());
  tap(Key::Down);
  EXPECT_EQ(UISystem::get().focused()->gameObject().name(), "Bottom");
  tap(Key::Down);  // nothing further down: the focus stays
  EXPECT_EQ(UISystem::get().focused()->gameObject().name(), "Bottom");
  tap(Key::Enter);
  EXPECT_EQ(clicks, "Bottom;");
  // Moving the mouse hides the ring; the focus itself stays for the next key.
  InputSystem::get().feedMouseMove({10, 10});
  frame();
  EXPECT_FALSE(UISystem::get().focusVisible());
}

TEST_F(KeyboardUITest, BackPressesTheFrontmostCancelEvenWhileNavigationIsSuspended) {
  auto& hud = canvas("HUD", 10);
  button(hud.gameObject(), "Pause", {500, 250}, {88, 88}).isCancel = true;
  auto& dialogs = canvas("Dialogs", 60);
  GameObject& p = popup(dialogs, "PauseDialog");
  button(p, "Resume", {0, 0}).isCancel = true;
  p.setActive(false);
  bool walking = true;
  UISystem::get().navigationSuspended = [&] { return walking; };
  frame();
  tap(Key::Escape);  // while walking: the HUD's pause
  EXPECT_EQ(clicks, "Pause;");
  p.setActive(true);
  walking = false;
  frame();
  tap(Key::Escape);  // the dialog's cancel, not the covered pause button
  EXPECT_EQ(clicks, "Pause;Resume;");
  // While walking, Enter belongs to the game.
  p.setActive(false);
  walking = true;
  frame();
  InputSystem::get().feedKey(Key::Enter, true);
  frame();
  EXPECT_TRUE(Input::getKeyDown(Key::Enter));
  EXPECT_EQ(clicks, "Pause;Resume;");
}

TEST_F(KeyboardUITest, AKeyCatcherTakesTheNextKeyBeforeAnythingElse) {
  auto& c = canvas("Settings");
  button(c.gameObject(), "OK", {0, -200}).isCancel = true;
  frame();
  Key caught = Key::None;
  UISystem::get().keyCatcher = [&](Key k) { caught = k; };
  frame();
  EXPECT_EQ(caught, Key::None);  // waits for a key
  InputSystem::get().feedKey(Key::Escape, true);
  frame();
  EXPECT_EQ(caught, Key::Escape);
  EXPECT_EQ(clicks, "");  // Escape did not also close the panel
  EXPECT_FALSE(Input::getKeyDown(Key::Escape));
  EXPECT_FALSE(UISystem::get().keyCatcher);
}

TEST_F(KeyboardUITest, ASliderWithTheFocusTakesLeftAndRight) {
  auto& c = canvas("Settings");
  GameObject& o = c.gameObject().createChild("Volume");
  auto& r = o.addComponent<UIRect>();
  r.sizeDelta = {300, 30};
  o.addComponent<Image>();
  auto& s = o.addComponent<Slider>();
  s.minValue = 0;
  s.maxValue = 10;
  s.wholeNumbers = true;
  s.setValueWithoutNotify(5);
  frame();
  tap(Key::Down);  // focus
  tap(Key::Right);
  tap(Key::Right);
  EXPECT_FLOAT_EQ(s.value(), 7.f);
  tap(Key::Left);
  EXPECT_FLOAT_EQ(s.value(), 6.f);
}

}  // namespace
