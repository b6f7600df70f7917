/*
 * Stored settings are read once on creation and go straight to the key bindings, display and touch
 * controls. The player's controller may not exist yet, so its values wait in members until update
 * finds one. Each setter stores its value at once, and widgets are refreshed without notifying, so
 * showing a value never runs its setter. The last two components write the HUD's key line from the
 * current bindings and switch settings pages.
 */
#include "shell/control_settings.h"

#include "base/keys.h"
#include "base/progress.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/fpkit/fpkit.h"
#include "platform/prefs/prefs.h"
#include "platform/touch/touch.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

// Count doubles as the value of waiting_ when no action is waiting for a key.
constexpr size_t kActions = static_cast<size_t>(ct::Action::Count);

ct::Action actionAt(size_t i) { return static_cast<ct::Action>(i); }

std::string keyCaption(ct::Action a) {
  return std::string(ct::Bindings::label(a)) + ": " + std::string(ct::keyName(ct::Bindings::key(a)));
}

}  // namespace

void ControlSettings::onCreate() {
  // A second copy skips load, start and update, so it neither resets the bindings nor listens to
  // widgets; the first copy stays the instance.
  if (instance && instance.get() != this) {
    duplicate_ = true;
    return;
  }
  instance = this;
  load();
}

void ControlSettings::onDestroy() {
  if (instance.get() == this) instance.reset();
  // A catcher left behind would go on taking keys for a screen that is gone. The engine is checked
  // first because this can run during its shutdown.
  if (waitingForKey() && ct::Engine::exists())
    if (auto* ui = ct::Engine::current().findSystem<ct::UISystem>()) ui->keyCatcher = nullptr;
}

void ControlSettings::load() {
  auto& p = ct::prefs();
  // The save's one rule: a value of the wrong type or out of range (a NaN included) is put back
  // to the default and written back, so the fix is made once rather than on every start.
  const float sens = progress::storedFloat(keys::LookSensitivity);
  // 0 means nothing is stored, for this value and the field of view alike, so the defaults can
  // change without touching saves.
  sensitivity_ = sens == 0 ? kDefaultSensitivity : sens;
  const float fov = progress::storedFloat(keys::FieldOfView);
  fov_ = fov == 0 ? kDefaultFieldOfView : fov;
  invertY_ = progress::storedFlag(keys::InvertY);

  // Start from the defaults, since a stored 0 below leaves its action untouched.
  ct::Bindings::resetAll();
  for (size_t i = 0; i < kActions; ++i) {
    const std::string key = keys::bindingKey(ct::Bindings::name(actionAt(i)));
    const int stored = progress::storedInt(key);
    if (stored == 0) continue;
    const auto k = static_cast<ct::Key>(stored);
    // The range tests come first, so bindable is asked just about real keys.
    if (stored < 0 || stored >= static_cast<int>(ct::Key::Count) || !ct::Bindings::bindable(k)) {
      ct::log::warn("stored key {} for {} is not a key that can be bound; using the default", stored,
                    ct::Bindings::name(actionAt(i)));
      // Storing 0 returns the action to its default and keeps the warning from coming back on the
      // next start.
      p.setInt(key, 0);
      continue;
    }
    ct::Bindings::rebind(actionAt(i), k);
  }
  ct::TouchControls::alwaysVisible = progress::storedFlag(keys::TouchControls);
  ct::Display::setFullscreen(progress::storedFlag(keys::Fullscreen));
  ct::Display::setVsync(progress::storedFlag(keys::Vsync));
  if (const int q = progress::storedInt(keys::RenderQuality); q != 0) {
    // Nothing chosen leaves the window's own default (full size for screenshots and test runs).
    quality_ = static_cast<RenderQuality>(q);
    setRenderQuality(quality_);
  }
}

void ControlSettings::start() {
  if (duplicate_) return;
  // Widgets are optional: a scene without one skips its binding, and the setter can still be
  // called directly.
  auto bindSlider = [this](const ct::Ref<ct::Slider>& s, void (ControlSettings::*op)(float)) {
    if (!s) return;
    ControlSettings* self = this;
    s->onValueChanged.addListener(*this, [self, op](float v) { (self->*op)(v); });
  };
  auto bindToggle = [this](const ct::Ref<ct::Toggle>& t, void (ControlSettings::*op)(bool)) {
    if (!t) return;
    ControlSettings* self = this;
    t->onValueChanged.addListener(*this, [self, op](bool v) { (self->*op)(v); });
  };
  bindSlider(SensitivitySlider, &ControlSettings::setSensitivity);
  bindSlider(FieldOfViewSlider, &ControlSettings::setFieldOfView);
  bindToggle(InvertYToggle, &ControlSettings::setInvertY);
  bindToggle(FullscreenToggle, &ControlSettings::setFullscreen);
  bindToggle(VsyncToggle, &ControlSettings::setVsync);
  bindToggle(TouchControlsToggle, &ControlSettings::setTouchControls);
  for (auto& kb : KeyButtons) {
    if (!kb.button) continue;
    ControlSettings* self = this;
    // Copied, so the listener keeps the action itself and not a reference to the loop's entry.
    ct::Action a = kb.action;
    kb.button->onClick.addListener(*this, [self, a] { self->beginRebind(a); });
  }
  if (ResetKeysButton) {
    ControlSettings* self = this;
    ResetKeysButton->onClick.addListener(*this, [self] { self->resetKeys(); });
  }
  if (RenderQualityButton) {
    ControlSettings* self = this;
    RenderQualityButton->onClick.addListener(*this, [self] {
      // Steps Auto, Full, Half and round again: from Half, (2 + 1) % 3 gives 0, which is Auto.
      self->setRenderQuality(static_cast<RenderQuality>((static_cast<int>(self->quality_) + 1) % 3));
    });
  }
  refreshWidgets();
}

void ControlSettings::refreshWidgets() {
  if (SensitivitySlider) SensitivitySlider->setValueWithoutNotify(sensitivity_);
  if (FieldOfViewSlider) FieldOfViewSlider->setValueWithoutNotify(fov_);
  if (InvertYToggle) InvertYToggle->setIsOnWithoutNotify(invertY_);
  if (FullscreenToggle) FullscreenToggle->setIsOnWithoutNotify(ct::Display::fullscreen());
  if (VsyncToggle) VsyncToggle->setIsOnWithoutNotify(ct::Display::vsync());
  if (TouchControlsToggle) TouchControlsToggle->setIsOnWithoutNotify(ct::TouchControls::alwaysVisible);
  if (RenderQualityLabel) RenderQualityLabel->text = renderQualityCaption(quality_);
  // The button whose action is waiting asks for a key; the others show their current one.
  for (auto& kb : KeyButtons)
    if (kb.label) kb.label->text = waiting_ == kb.action ? std::string(ct::Bindings::label(kb.action)) + ": press a key"
                                                         : keyCaption(kb.action);
}

void ControlSettings::setSensitivity(float v) {
  sensitivity_ = std::clamp(v, kMinSensitivity, kMaxSensitivity);
  ct::prefs().setFloat(keys::LookSensitivity, sensitivity_);
  // Forgetting the controller makes the next update push the values again, so a change made in
  // mid-level takes effect without a restart.
  appliedTo_.reset();
}

void ControlSettings::setInvertY(bool on) {
  invertY_ = on;
  ct::prefs().setInt(keys::InvertY, on ? 1 : 0);
  appliedTo_.reset();
}

void ControlSettings::setFieldOfView(float deg) {
  fov_ = std::clamp(deg, kMinFieldOfView, kMaxFieldOfView);
  ct::prefs().setFloat(keys::FieldOfView, fov_);
  appliedTo_.reset();
}

void ControlSettings::setFullscreen(bool on) {
  ct::Display::setFullscreen(on);
  ct::prefs().setInt(keys::Fullscreen, on ? 1 : 0);
}

void ControlSettings::setVsync(bool on) {
  ct::Display::setVsync(on);
  ct::prefs().setInt(keys::Vsync, on ? 1 : 0);
}

void ControlSettings::setTouchControls(bool on) {
  ct::TouchControls::alwaysVisible = on;
  ct::prefs().setInt(keys::TouchControls, on ? 1 : 0);
}

std::string ControlSettings::renderQualityCaption(RenderQuality q) {
  static const char* kNames[3] = {"Auto", "Full", "Half"};
  return std::string("Render quality: ") + kNames[static_cast<int>(q)];
}

void ControlSettings::setRenderQuality(RenderQuality q) {
  // The value indexes the three-entry tables here and in renderQualityCaption, so a new quality
  // needs an entry in both.
  quality_ = q;
  static const float kScale[3] = {0.f, 1.f, 0.5f};  // 0: lowered while frames run long
  ct::Display::setRenderScale(kScale[static_cast<int>(q)]);
  ct::prefs().setInt(keys::RenderQuality, static_cast<int>(q));
  if (RenderQualityLabel) RenderQualityLabel->text = renderQualityCaption(q);
}

void ControlSettings::beginRebind(ct::Action a) {
  auto* ui = &ct::UISystem::get();
  // Asking again while another action waits replaces it; the refresh below then puts the earlier
  // button's caption back.
  waiting_ = a;
  ct::Ref<ControlSettings> self(this);
  ui->keyCatcher = [self](ct::Key k) {
    // The catcher lives in the UI system and can outlast this component, so it checks its
    // reference before use.
    if (!self) return;
    ct::Action act = self->waiting_;
    // Cleared before the refresh, or the button would still read "press a key" after the choice.
    self->waiting_ = ct::Action::Count;
    // Escape gives up; keys that cannot be bound (controller buttons, F11) leave it as it was.
    if (k != ct::Key::Escape && ct::Bindings::rebind(act, k)) {
      auto& p = ct::prefs();
      // Every action is saved, not just the one chosen, so the save matches the whole table even
      // if rebind altered another action. A key equal to its default is stored as 0, the form load
      // reads as unchanged.
      for (size_t i = 0; i < kActions; ++i) {
        ct::Action x = actionAt(i);
        ct::Key bound = ct::Bindings::key(x);
        p.setInt(keys::bindingKey(ct::Bindings::name(x)),
                 bound == ct::Bindings::defaultKey(x) ? 0 : static_cast<int>(bound));
      }
    }
    self->refreshWidgets();
  };
  refreshWidgets();
}

void ControlSettings::resetKeys() {
  ct::Bindings::resetAll();
  auto& p = ct::prefs();
  for (size_t i = 0; i < kActions; ++i) p.setInt(keys::bindingKey(ct::Bindings::name(actionAt(i))), 0);
  refreshWidgets();
}

void ControlSettings::applyToPlayer() {
  ct::FirstPersonController* fp = ct::FirstPersonController::instance.get();
  // Called each frame but works once per controller: a new level brings a different object, which
  // no longer matches appliedTo_ and gets the values in turn.
  if (!fp || appliedTo_.get() == fp) return;
  fp->setPlayerSensitivity(sensitivity_);
  fp->invertY = invertY_;
  fp->setFieldOfView(fov_);
  appliedTo_ = fp;
}

void ControlSettings::update() {
  if (duplicate_) return;
  applyToPlayer();
  // While a key is awaited F11 belongs to the catcher, so it does not switch the display as well.
  if (!waitingForKey() && ct::Input::getKeyDown(ct::Key::F11)) {
    setFullscreen(!ct::Display::fullscreen());
    // The shortcut bypasses the toggle, which would otherwise show the old state.
    refreshWidgets();
  }
}

// ---- the HUD's key line ----

std::string ControlsHint::keysLine() {
  // The four movement keys are joined without spaces, so keys named W, A, S and D read "WASD
  // move". T, Alt and Esc are fixed text and do not follow the bindings.
  auto k = [](ct::Action a) { return std::string(ct::keyName(ct::Bindings::key(a))); };
  return k(ct::Action::MoveForward) + k(ct::Action::MoveLeft) + k(ct::Action::MoveBack) + k(ct::Action::MoveRight) +
         " move   Mouse look   " + k(ct::Action::Interact) + " use   " + k(ct::Action::Run) + " run   " +
         k(ct::Action::Jump) + " jump   T tasks   Alt pointer   Esc pause";
}

std::string ControlsHint::padLine() { return "Left stick move   Right stick look   X use   A jump   Start pause"; }

void ControlsHint::update() {
  ct::TouchControls* tc = ct::TouchControls::instance.get();
  const bool touchShown = tc && tc->shown() && tc->visible();
  ct::GameObject* panel = Panel ? Panel.get() : &gameObject();
  if (Text) {
    std::string line = ct::Input::lastDevice() == ct::InputDevice::Gamepad ? padLine() : keysLine();
    // Assigned just when the line differs, as after a rebind or a change of device, instead of
    // every frame.
    if (Text->text != line) Text->text = std::move(line);
  }
  // Hidden while the touch controls are drawn; the hint's own object keeps running.
  for (auto& ch : panel->children()) ch->setActive(!touchShown);
}

// ---- tabs ----

void SettingsTabs::Show(int page) {
  // With no pages the upper bound below would be -1, under the lower bound, which std::clamp does
  // not allow.
  if (Pages.empty()) return;
  // Out-of-range pages go to the nearest end: with three pages, 5 shows page 2 and -1 shows page
  // 0.
  shown_ = std::clamp(page, 0, static_cast<int>(Pages.size()) - 1);
  for (size_t i = 0; i < Pages.size(); ++i)
    if (Pages[i]) Pages[i]->setActive(static_cast<int>(i) == shown_);
  // Tabs pair with pages by index; a missing tab or one without an image is passed over.
  for (size_t i = 0; i < Tabs.size(); ++i)
    if (Tabs[i])
      if (auto* img = Tabs[i]->getComponent<ct::Image>()) img->color = static_cast<int>(i) == shown_ ? SelectedColor : OtherColor;
}

}  // namespace game
