#pragma once
// The settings a desktop player expects next to the sound ones: look sensitivity, invert-Y,
// field of view, fullscreen (also F11), vsync, always-shown touch controls and the keys of the
// player's actions. They are stored with the other settings and applied to whichever player
// body is live, so a level started later gets them too.
#include "base/progress.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

#include <string>
#include <vector>

namespace game {

class ControlSettings : public ct::Component {
 public:
  static inline ct::Ref<ControlSettings> instance;
  static constexpr float kDefaultSensitivity = 3.f;  // 0.3 degrees per pixel: a half turn in 600 px
  static constexpr float kMinSensitivity = progress::kMinLookSensitivity, kMaxSensitivity = progress::kMaxLookSensitivity;
  static constexpr float kDefaultFieldOfView = 60.f;
  static constexpr float kMinFieldOfView = progress::kMinFieldOfView, kMaxFieldOfView = progress::kMaxFieldOfView;

  ct::Ref<ct::Slider> SensitivitySlider, FieldOfViewSlider;
  ct::Ref<ct::Toggle> InvertYToggle, FullscreenToggle, VsyncToggle, TouchControlsToggle;
  struct KeyButton {
    ct::Action action;
    ct::Ref<ct::Button> button;
    ct::Ref<ct::TextLabel> label;
  };
  std::vector<KeyButton> KeyButtons;
  ct::Ref<ct::Button> ResetKeysButton;
  // One button cycling the 3-D resolution: automatic, full, half of the window.
  enum class RenderQuality { Auto, Full, Half };
  ct::Ref<ct::Button> RenderQualityButton;
  ct::Ref<ct::TextLabel> RenderQualityLabel;

  // The stored values (defaults where nothing is stored).
  float sensitivity() const { return sensitivity_; }
  bool invertY() const { return invertY_; }
  float fieldOfView() const { return fov_; }

  void setSensitivity(float v);
  void setInvertY(bool on);
  void setFieldOfView(float deg);
  void setFullscreen(bool on);
  void setVsync(bool on);
  void setTouchControls(bool on);
  void setRenderQuality(RenderQuality q);
  RenderQuality renderQuality() const { return quality_; }
  static std::string renderQualityCaption(RenderQuality q);
  // Waits for the next key and binds it to the action; Escape gives up.
  void beginRebind(ct::Action a);
  bool waitingForKey() const { return waiting_ != ct::Action::Count; }
  void resetKeys();

  void onCreate() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void load();
  void refreshWidgets();
  void applyToPlayer();
  float sensitivity_ = kDefaultSensitivity, fov_ = kDefaultFieldOfView;
  bool invertY_ = false;
  RenderQuality quality_ = RenderQuality::Auto;
  ct::Action waiting_ = ct::Action::Count;
  ct::Ref<ct::Component> appliedTo_;  // the player body the values went to
  bool duplicate_ = false;
};

// The HUD's line of keys for a desktop player: shown while the on-screen touch controls are not,
// following the player's bindings, and naming controller buttons once a controller is used.
class ControlsHint : public ct::Component {
 public:
  ct::Ref<ct::TextLabel> Text;
  ct::Ref<ct::GameObject> Panel;  // shown and hidden with the hint (default: this object)
  static std::string keysLine();
  static std::string padLine();
  void update() override;
};

// Tab buttons over the pages of a panel: one page shows at a time.
class SettingsTabs : public ct::Component {
 public:
  std::vector<ct::Ref<ct::GameObject>> Pages;
  std::vector<ct::Ref<ct::Button>> Tabs;
  ct::Color SelectedColor{1, 1, 1, 1}, OtherColor{1, 1, 1, 1};  // the tabs' button colours
  void Show(int page);
  int shown() const { return shown_; }
  void start() override { Show(shown_); }

 private:
  int shown_ = 0;
};

}  // namespace game
