// The desktop play settings: stored with the other settings, applied to whichever player body
// is live, and corrected (and written back) when a stored value is out of range.
#include "base/keys.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/fpkit/fpkit.h"
#include "platform/prefs/prefs.h"
#include "platform/touch/touch.h"
#include "platform/ui/ui.h"
#include "shell/control_settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace keys = game::keys;

namespace {

// The settings component reads and writes the in-memory store installed in SetUp. Bindings, touch
// visibility, fullscreen and the preference store itself are static, so TearDown puts them back or
// the next test would inherit them.
class ControlSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    // Some tests count the captured lines to count corrections, so the list has to start empty.
    ct::log::clearCapture();
    ct::usePrefs(&save);
    ct::Bindings::resetAll();
  }
  void TearDown() override {
    ct::Bindings::resetAll();
    ct::TouchControls::alwaysVisible = false;
    ct::Display::setFullscreen(false);
    ct::usePrefs(nullptr);
  }
  void frame() { engine.tick(1.0 / 60); }
  // Stored values are read while the component is being added, without a tick. A test must
  // therefore fill the store before it calls this.
  game::ControlSettings& settings() {
    return engine.createObject("Settings").addComponent<game::ControlSettings>();
  }
  // Gets its values from the settings in a later frame, so tick once before reading them.
  ct::FirstPersonController& player() {
    return engine.createObject("Player").addComponent<ct::FirstPersonController>();
  }

  ct::MemoryPrefs save;
  ct::Engine engine;
};

TEST_F(ControlSettingsTest, DefaultsWhenNothingIsStoredAndTheyReachThePlayer) {
  auto& s = settings();
  auto& fp = player();
  frame();
  EXPECT_FLOAT_EQ(fp.lookSensitivity, game::ControlSettings::kDefaultSensitivity);
  EXPECT_FALSE(fp.invertY);
  EXPECT_FLOAT_EQ(fp.fieldOfView(), game::ControlSettings::kDefaultFieldOfView);
  // A change applies at once, is stored, and survives the zoom's sensitivity reset.
  s.setSensitivity(5.f);
  s.setInvertY(true);
  s.setFieldOfView(80.f);
  frame();
  EXPECT_FLOAT_EQ(fp.lookSensitivity, 5.f);
  EXPECT_TRUE(fp.invertY);
  EXPECT_FLOAT_EQ(fp.camera().fieldOfView, 80.f);
  // Stands for a zoom that lowered the sensitivity for a while. The reset must come back to the
  // chosen 5, not to the default.
  fp.lookSensitivity = 1.f;
  fp.resetSensitivity();
  EXPECT_FLOAT_EQ(fp.lookSensitivity, 5.f);
  EXPECT_FLOAT_EQ(save.getFloat(keys::LookSensitivity), 5.f);
  EXPECT_EQ(save.getInt(keys::InvertY), 1);
  EXPECT_FLOAT_EQ(save.getFloat(keys::FieldOfView), 80.f);
}

TEST_F(ControlSettingsTest, StoredValuesAreReadAndALaterPlayerGetsThem) {
  save.setFloat(keys::LookSensitivity, 7.f);
  save.setInt(keys::InvertY, 1);
  save.setInt(keys::TouchControls, 1);
  save.setInt(keys::Fullscreen, 1);
  // A binding is stored under the action's name, as the number of the key.
  save.setInt(keys::bindingKey("Jump"), static_cast<int>(ct::Key::J));
  settings();
  frame();
  EXPECT_TRUE(ct::TouchControls::alwaysVisible);
  EXPECT_TRUE(ct::Display::fullscreen());
  EXPECT_EQ(ct::Bindings::key(ct::Action::Jump), ct::Key::J);
  auto& fp = player();  // a level loaded after the settings
  frame();
  EXPECT_FLOAT_EQ(fp.lookSensitivity, 7.f);
  EXPECT_TRUE(fp.invertY);
}

TEST_F(ControlSettingsTest, OutOfRangeStoredValuesFallBackAndAreWrittenBackOnce) {
  save.setFloat(keys::LookSensitivity, 500.f);
  save.setFloat(keys::FieldOfView, 5.f);
  // Escape is a real key but is not accepted as a binding, since it is what cancels a rebind,
  // while 9999 names no key. Both take the same way back to the default.
  save.setInt(keys::bindingKey("Run"), static_cast<int>(ct::Key::Escape));
  save.setInt(keys::bindingKey("Zoom"), 9999);
  auto& s = settings();
  EXPECT_FLOAT_EQ(s.sensitivity(), game::ControlSettings::kDefaultSensitivity);
  EXPECT_FLOAT_EQ(s.fieldOfView(), game::ControlSettings::kDefaultFieldOfView);
  EXPECT_EQ(ct::Bindings::key(ct::Action::Run), ct::Key::Shift);
  EXPECT_EQ(ct::Bindings::key(ct::Action::Zoom), ct::Key::Z);
  // Corrections are stored as 0, not as the default's own number. The next start takes 0 as
  // nothing stored, which is why it has nothing to report.
  EXPECT_EQ(save.getFloat(keys::LookSensitivity), 0.f);
  EXPECT_EQ(save.getFloat(keys::FieldOfView), 0.f);
  EXPECT_EQ(save.getInt(keys::bindingKey("Run")), 0);
  EXPECT_EQ(save.getInt(keys::bindingKey("Zoom")), 0);
  // One line per corrected value: two view settings and two bindings.
  EXPECT_EQ(ct::log::captured().size(), 4u);
  // A second start finds nothing to correct.
  ct::log::clearCapture();
  // The first component must be gone before the second starts, or two would be live at once.
  engine.destroy(s.gameObject());
  frame();
  settings();
  EXPECT_TRUE(ct::log::captured().empty());
}

// A NULL in the file reads NaN: it must never reach the look or the camera.
TEST_F(ControlSettingsTest, NonFiniteViewSettingsAreOutOfRange) {
  // Comparisons with NaN are false, so a check written as "below minimum or above maximum" would
  // let it through. The infinities cover both ends of the range.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    ct::log::clearCapture();
    save.setFloat(keys::LookSensitivity, bad);
    save.setFloat(keys::FieldOfView, bad);
    auto& s = settings();
    EXPECT_FLOAT_EQ(s.sensitivity(), game::ControlSettings::kDefaultSensitivity);
    EXPECT_FLOAT_EQ(s.fieldOfView(), game::ControlSettings::kDefaultFieldOfView);
    EXPECT_EQ(save.getFloat(keys::LookSensitivity), 0.f);
    EXPECT_EQ(save.getFloat(keys::FieldOfView), 0.f);
    EXPECT_EQ(ct::log::captured().size(), 2u);
    // Ends this round's component before the next bad value is stored, so each round begins with a
    // fresh read.
    engine.destroy(s.gameObject());
    frame();
  }
}

TEST_F(ControlSettingsTest, RebindingTakesTheNextKeyStoresItAndEscapeGivesUp) {
  auto& s = settings();
  frame();
  auto& in = ct::InputSystem::get();
  // From here the next key pressed becomes the binding. The key is fed after this call and taken
  // in the tick that sees it go down.
  s.beginRebind(ct::Action::Interact);
  EXPECT_TRUE(s.waitingForKey());
  in.feedKey(ct::Key::F, true);
  frame();
  in.feedKey(ct::Key::F, false);
  frame();
  EXPECT_FALSE(s.waitingForKey());
  EXPECT_EQ(ct::Bindings::key(ct::Action::Interact), ct::Key::F);
  EXPECT_EQ(save.getInt(keys::bindingKey("Interact")), static_cast<int>(ct::Key::F));
  s.beginRebind(ct::Action::Interact);
  // Escape ends the waiting and leaves the earlier F in place.
  in.feedKey(ct::Key::Escape, true);
  frame();
  EXPECT_FALSE(s.waitingForKey());
  EXPECT_EQ(ct::Bindings::key(ct::Action::Interact), ct::Key::F);
  // Takes effect at once, without a frame, and stores 0 so that a later start uses the defaults
  // too.
  s.resetKeys();
  EXPECT_EQ(ct::Bindings::key(ct::Action::Interact), ct::Key::E);
  EXPECT_EQ(save.getInt(keys::bindingKey("Interact")), 0);
}

}  // namespace

TEST_F(ControlSettingsTest, RenderQualityButtonCyclesTheResolutionAndAStoredChoiceIsReadBack) {
  using Q = game::ControlSettings::RenderQuality;
  ct::Display::setRenderScale(1.f);  // what the window chose; nothing stored leaves it
  auto& s = settings();
  auto& label = engine.createObject("Caption").addComponent<ct::TextLabel>();
  auto& button = engine.createObject("Quality").addComponent<ct::Button>();
  // Connected before the first tick, after which the caption is filled in and the button's event
  // changes the setting.
  s.RenderQualityButton = &button;
  s.RenderQualityLabel = &label;
  frame();
  EXPECT_FLOAT_EQ(ct::Display::renderScale(), 1.f);
  EXPECT_EQ(label.text, "Render quality: Auto");
  // From Auto the button goes to Full, then Half, then back to Auto. Choosing Auto sets the scale
  // to 0, unlike a start with nothing stored, which leaves the scale alone.
  const struct { Q quality; float scale; const char* caption; } steps[] = {
      {Q::Full, 1.f, "Render quality: Full"}, {Q::Half, 0.5f, "Render quality: Half"},
      {Q::Auto, 0.f, "Render quality: Auto"}};
  for (const auto& st : steps) {
    // Runs the listeners directly, so no canvas or pointer input is needed.
    button.onClick.invoke();
    EXPECT_EQ(s.renderQuality(), st.quality);
    EXPECT_FLOAT_EQ(ct::Display::renderScale(), st.scale);
    EXPECT_EQ(label.text, st.caption);
    EXPECT_EQ(save.getInt(keys::RenderQuality), static_cast<int>(st.quality));
  }
  s.setRenderQuality(Q::Half);
  engine.destroy(s.gameObject());
  frame();
  // Moved away from 0.5 so that finding 0.5 below proves the stored choice was applied by the new
  // component.
  ct::Display::setRenderScale(1.f);
  auto& again = settings();
  EXPECT_EQ(again.renderQuality(), Q::Half);
  EXPECT_FLOAT_EQ(ct::Display::renderScale(), 0.5f);
  // A value that is none of the choices goes back to automatic and is written back.
  save.setInt(keys::RenderQuality, 7);
  engine.destroy(again.gameObject());
  frame();
  EXPECT_EQ(settings().renderQuality(), Q::Auto);
  // Auto is the choice stored as 0, so the corrected value looks the same as one that was not set.
  EXPECT_EQ(save.getInt(keys::RenderQuality), 0);
  // The scale is static and the fixture's TearDown does not touch it, so the test resets it
  // itself.
  ct::Display::setRenderScale(0.f);
}
