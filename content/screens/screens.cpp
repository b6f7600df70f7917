/*
 * Builds the start-up, menu, selection and shop scenes in code, from the props in the yard to the
 * canvases and popups. A screen with buttons creates its controller component, makes the widgets,
 * binds each press to the controller and hands it pointers to the objects it has to fill, show or
 * hide. The sound manager and the music carrier are shared between scenes: the ensure functions
 * return the live one and build it only when there is none. Several controllers work on parallel
 * lists, so rides, boots and levels have to be added to each list in the same order. Many lookups
 * go by object name, so names given in one helper are relied on in another. registerScenes ties
 * the builders to their scene names, in build order.
 */
#include "content/screens/screens.h"

#include "platform/model/model.h"

#include "ads/mob_ads_network.h"
#include "animals/keeper.h"
#include "content/levels.h"
#include "content/kit/props.h"
#include "content/kit/ui_kit.h"
#include "content/kit/world_kit.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/audio/clips.h"
#include "platform/fx/fx.h"
#include "platform/ui/ui.h"
#include "presentation/cameras.h"
#include "base/careers.h"
#include "base/money.h"
#include "base/progress.h"
#include "base/scenes.h"
#include "shell/call_at_start.h"
#include "shell/coin_system.h"
#include "shell/control_settings.h"
#include "shell/link_notice.h"
#include "shell/screens/menu.h"
#include "shell/screens/selection.h"
#include "shelter/demo.h"
#include "store/item_shop.h"
#include "shell/sounds_manager.h"
#include "vehicles/vehicle_selection.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game {

namespace {

using ui::at;
using ui::center;
using ui::fillParent;
namespace pal = ui::palette;

ct::ClipPtr clip(const char* name) { return ct::ClipLibrary::shared().get(name); }

// Makes a child object with its own audio source, so that one owner can hold several sounds side
// by side. Nothing is heard until some code plays the source, as playOnAwake is off; pass loop as
// true for a sound that has to go on until it is stopped.
ct::AudioSource& soundChild(ct::GameObject& parent, const char* name, const char* clipName, bool loop = false) {
  auto& s = parent.createChild(name).addComponent<ct::AudioSource>();
  s.clip = clip(clipName);
  s.playOnAwake = false;
  s.loop = loop;
  return s;
}

// Menu props are drawn only: no colliders.
using world::shape;

// Shorthand for a plain coloured material; the colour is a hex RGB number such as 0xD0644B.
ct::MaterialPtr mat(const char* name, unsigned rgb) { return ct::Material::create(name, ct::Color::hex(rgb)); }

// A camera, a warm light and a grassy yard: enough of a world behind the menus.
ct::GameObject& backdrop(ct::Scene& s) {
  // The sky, the ambient light and the label setting below are static, not part of the scene, so
  // values set by a scene opened earlier would still hold here if they were not written again.
  ct::RenderSettings::setSky(ct::Color::hex(0x9CCBEA), ct::Color::hex(0xFCE8CF));
  ct::RenderSettings::setAmbientLight(ct::Color::hex(0x8C7A6B));
  ct::WorldLabel::clearTopFraction = 0.f;
  auto& world = s.create("Backdrop");

  auto& cam = world.createChild("Main Camera");
  cam.setTag("MainCamera");
  // The camera stands 5 units back on the -z side at a height of 1.6 and looks at a point 1.1
  // high, so it tips down slightly. Figures that should face the player therefore have to be
  // turned towards -z.
  cam.transform().setPosition({0.f, 1.6f, -5.f});
  cam.transform().lookAt({0.f, 1.1f, 0.f});
  cam.addComponent<ct::Camera>().fieldOfView = 50.f;

  auto& sun = world.createChild("Sun");
  sun.transform().setRotation(ct::eulerDeg(50.f, -30.f, 0.f));
  auto& light = sun.addComponent<ct::Light>();
  light.type = ct::LightType::Directional;
  light.color = ct::Color::hex(0xFFE9C7);
  light.intensity = 1.1f;

  // The material stays white and the grass texture brings the greens, so the texture's two colours
  // are not tinted a second time.
  auto grass = ct::Material::create("Yard", ct::Color::hex(0xFFFFFF));
  grass->mainTexture = ct::Texture::make("YardGrass", ct::TextureKind::Grass, ct::Color::hex(0x8DBF6A),
                                         ct::Color::hex(0x6E9E52), 12);
  // Repeats the texture six times each way, or the small pattern would be stretched over the whole
  // 30 by 30 plane.
  grass->mainTextureScale = {6.f, 6.f};
  shape(world, "Ground", ct::Shape::Plane, {0.f, 0.f, 0.f}, {30.f, 1.f, 30.f}, grass);
  // A kennel and a fence post or two so the yard reads as a shelter.
  auto wood = ct::Material::create("Kennel", ct::Color::hex(0xFFFFFF));
  wood->mainTexture = ct::Texture::make("KennelWood", ct::TextureKind::Wood, ct::Color::hex(0xC98B55),
                                        ct::Color::hex(0x9A6238), 6);
  shape(world, "Kennel", ct::Shape::Box, {-3.2f, 0.6f, 3.f}, {1.6f, 1.2f, 1.4f}, wood);
  // The roof rests on the box: the kennel's centre is at 0.6 and it is 1.2 high, so its top is at
  // 1.2, and the roof, 0.2 thick with its centre at 1.3, starts there.
  shape(world, "KennelRoof", ct::Shape::Box, {-3.2f, 1.3f, 3.f}, {1.8f, 0.2f, 1.6f}, mat("Roof", 0xD0644B));
  // Four posts 1.2 apart, at x 1.8, 3.0, 4.2 and 5.4, behind the spot where the figures stand.
  for (int i = 0; i < 4; ++i)
    shape(world, "FencePost" + std::to_string(i + 1), ct::Shape::Cylinder, {1.8f + 1.2f * i, 0.5f, 4.f},
          {0.15f, 0.5f, 0.15f}, wood);
  return world;
}

// The keeper: a friendly figure from primitives, with the keeper's animation graph.
ct::GameObject& keeperFigure(ct::GameObject& parent, std::string name, ct::Vec3 pos, const ct::MaterialPtr& body,
                             const ct::MaterialPtr& head, const ct::MaterialPtr& hat) {
  // The position is local to the parent, so the same figure can stand in the yard or ride on a
  // vehicle. The half turn below belongs to the figure, and a caller that wants it to face forward
  // has to reset the rotation, as rideFigure does.
  auto& k = parent.createChild(std::move(name));
  k.transform().setLocalPosition(pos);
  k.transform().setLocalRotation(ct::eulerDeg(0.f, 180.f, 0.f));  // facing the camera
  // This is the same controller that menuKeeper gives to its model, whose bones carry the part
  // names used below. Rename a part here and the two figures no longer match.
  k.addComponent<ct::Animator>(keeperAnimatorController());
  auto skin = head;
  auto trousers = mat("KeeperTrousers", 0x5E6E8C);
  // Body and arms share one material, so a caller dresses the whole upper half by passing a single
  // material; the trousers keep their own fixed colour.
  shape(k, "Body", ct::Shape::Capsule, {0.f, 1.05f, 0.f}, {0.5f, 0.38f, 0.34f}, body);
  shape(k, "Head", ct::Shape::Sphere, {0.f, 1.65f, 0.f}, {0.34f, 0.36f, 0.34f}, skin);
  shape(k, "Hat", ct::Shape::Cylinder, {0.f, 1.86f, 0.f}, {0.36f, 0.05f, 0.36f}, hat);
  shape(k, "ArmLeft", ct::Shape::Capsule, {-0.34f, 1.1f, 0.f}, {0.13f, 0.28f, 0.13f}, body);
  shape(k, "ArmRight", ct::Shape::Capsule, {0.34f, 1.1f, 0.f}, {0.13f, 0.28f, 0.13f}, body);
  shape(k, "LegLeft", ct::Shape::Capsule, {-0.12f, 0.38f, 0.f}, {0.16f, 0.36f, 0.16f}, trousers);
  shape(k, "LegRight", ct::Shape::Capsule, {0.12f, 0.38f, 0.f}, {0.16f, 0.36f, 0.16f}, trousers);
  return k;
}

// The menu keeper is drawn from its model (its bones carry the figure's part names); the rider
// keeps the figure of parts, dressed by the vehicle screen.
ct::GameObject& menuKeeper(ct::GameObject& parent, ct::Vec3 pos) {
  // Builds the object and its animator first, then hangs the model under it as a child named
  // "Model", and last gives the animator the clips that came with that model.
  auto& k = parent.createChild("Keeper");
  k.transform().setLocalPosition(pos);
  k.transform().setLocalRotation(ct::eulerDeg(0.f, 180.f, 0.f));  // facing the camera
  auto& animator = k.addComponent<ct::Animator>(keeperAnimatorController());
  // The menu needs keeper.glb to be present: its clips are read straight from the returned model
  // two lines on.
  ct::ModelPtr model = ct::Models::get("keeper.glb");
  ct::placeModel(k, model, "Model");
  animator.setClipSet(model->clips);
  return k;
}

// A loading screen: a full backdrop, the title image and a line of text.
struct LoadingScreenParts {
  // Both pointers refer to objects in the scene, which owns them; the struct only carries them
  // from loadingScreen to the controller that shows the screen.
  ct::GameObject* root;
  ct::Image* titleImage;
};
// The name is the stem for the parts as well: "LevelLoading" gives "LevelLoadingTitle" and
// "LevelLoadingText". The canvas passed in should be the screen's own, since the backdrop has to
// cover the rest of it.
LoadingScreenParts loadingScreen(ct::GameObject& canvas, const std::string& name) {
  // A blocking backdrop catches the clicks, so the buttons under it cannot be pressed again while
  // the next scene loads.
  auto& bg = ui::background(canvas, name, pal::background, /*blocking=*/true);
  auto& title = ui::image(bg.gameObject(), name + "Title", "paw", at(0.5f, 0.6f).sized(220.f, 220.f), pal::primary);
  ui::label(bg.gameObject(), name + "Text", "Loading...", at(0.5f, 0.3f).sized(500.f, 60.f), ui::fonts::heading);
  // Starts hidden; the caller's loading component gets the root pointer to switch it on.
  bg.gameObject().setActive(false);
  return {&bg.gameObject(), &title};
}

// The sprite name handed to both loaders, the one of the vehicle screen and the one of the level
// screen, so that they show the same picture.
constexpr const char* kLoadingAdSprite = "heart";

// Anchored to the top left corner and moved 28 units in from both edges; y grows upwards, hence
// the negative offset. The caller still has to bind the press, as each screen goes back through
// its own controller.
ct::Button& backButton(ct::GameObject& parent, std::string name = "BackButton") {
  auto& b = ui::button(parent, std::move(name), "<", at(0.f, 1.f).by(28.f, -28.f), {}, ui::Style::Icon);
  b.isCancel = true;  // Esc
  return b;
}

}  // namespace

// ---------------------------------------------------------------- long-lived managers

// Every menu screen starts at normal speed, even when the player left a paused level for it.
void normalSpeed(ct::Scene& s) { s.create("AutoTimeScale").addComponent<AutoTimeScale>().TimeScale = 1.f; }

// Returns early when a manager is live, so the panel and its listeners are built once and not once
// per scene. The new objects hang under the manager's own object "o", not under the calling
// scene's canvas, which is what lets them stay with it from screen to screen.
SoundsManager& ensureSoundsManager(ct::Scene& s) {
  if (auto* live = SoundsManager::instance.get()) return *live;
  auto& o = s.create("SoundsManager");
  auto& sm = o.addComponent<SoundsManager>();
  sm.createDefaultSources(o);

  // The settings panel travels with the manager, on a canvas above every screen and dialog
  // (the pause screen opens it).
  auto& canvas = ui::canvasRoot(o, "SettingsCanvas", 80);
  // The dimming backdrop is the root of the settings page: switching this one object shows or
  // hides the box, the tabs and the OK button together, and being blocking it keeps clicks from
  // the screen below.
  auto& dim = ui::background(canvas.gameObject(), "SettingsPanel", pal::backdrop, /*blocking=*/true);
  auto& page = dim.gameObject();
  const float panelH = 580.f;
  auto& panel = ui::panel(page, "SettingsPanelBox", center().sized(760.f, panelH)).gameObject();
  auto& title = ui::title(panel, "SettingsTitle", "Settings", at(0.5f, 1.f).by(0.f, -20.f).sized(600.f, 60.f),
                          ui::fonts::heading);
  // With the pivot at the middle of its top edge, the title hangs 20 units below the top of the
  // box whatever its height.
  title.getComponent<ct::UIRect>()->pivot = {0.5f, 1.f};

  // Three pages under a row of tabs.
  auto& tabs = panel.addComponent<SettingsTabs>();
  tabs.SelectedColor = ui::styleColor(ui::Style::Primary);
  tabs.OtherColor = ui::styleColor(ui::Style::Neutral);
  const char* tabNames[3] = {"Sound", "Controls", "Keys"};
  // Pages and Tabs grow together, one entry each per turn, so the number given to Show means the
  // same page in both lists. Adding a tab means a new name, a larger array and the two counts of
  // three in this loop.
  for (int i = 0; i < 3; ++i) {
    auto& pg = ui::group(panel, std::string("Settings") + tabNames[i] + "Page");
    tabs.Pages.emplace_back(&pg);
    // The row sets the width itself, which is why the place has a width of 0: three tabs of 200
    // with gaps of 20 take 640 of the box's 760 units.
    ui::Place slot = ui::rowSlot(at(0.5f, 1.f).by(0.f, -115.f).sized(0.f, 52.f), i, 3, 200.f, 20.f);
    auto& tab = ui::button(panel, std::string("Settings") + tabNames[i] + "Tab", tabNames[i], slot, {},
                           ui::Style::Secondary);
    // The slot gives the position of the button's middle, so the pivot has to be the middle too,
    // or the tab would sit off by half its height.
    tab.gameObject().getComponent<ct::UIRect>()->pivot = {0.5f, 0.5f};
    tabs.Tabs.emplace_back(&tab);
    SettingsTabs* t = &tabs;
    // The index is captured by value, so each tab keeps its own page number; the loop variable
    // itself is gone by the time of a press.
    ui::bind(tab, tabs, [t, i] { t->Show(i); });
  }
  // These three follow the order of tabNames: 0 Sound, 1 Controls, 2 Keys. Reorder the names and
  // these indexes must change with them, or the widgets land on the wrong page.
  ct::GameObject& soundPage = *tabs.Pages[0];
  ct::GameObject& controlsPage = *tabs.Pages[1];
  ct::GameObject& keysPage = *tabs.Pages[2];

  // The rows of this page are placed downwards from the top edge of the box, 62 units apart for
  // the three switches.
  auto& music = ui::toggle(soundPage, "MusicToggle", "Music", at(0.5f, 1.f).by(140.f, -180.f), true);
  auto& sound = ui::toggle(soundPage, "SoundToggle", "Sounds", at(0.5f, 1.f).by(140.f, -242.f), true);
  auto& vibration = ui::toggle(soundPage, "VibrationToggle", "Vibration", at(0.5f, 1.f).by(140.f, -304.f), true);
  // Mixer levels in decibels: 0 is full volume, -80 silence.
  auto& sounds = ui::slider(soundPage, "SoundsSlider", "Sound volume", at(0.5f, 1.f).by(140.f, -380.f),
                            ct::AudioMixer::kMinDb, 0.f, 0.f);
  // Both sliders run from the mixer's lowest level up to 0 dB and are created at 0, that is at
  // full volume.
  auto& musicVol = ui::slider(soundPage, "MusicSlider", "Music volume", at(0.5f, 1.f).by(140.f, -440.f),
                              ct::AudioMixer::kMinDb, 0.f, 0.f);
  // A bark to try the sound volume on, through the effects group; OK stops it.
  auto& tryIt = ui::button(soundPage, "TrySoundButton", "Try it", at(0.5f, 1.f).by(290.f, -242.f).sized(150.f, 52.f), {},
                           ui::Style::Secondary);
  auto& trySource = tryIt.gameObject().addComponent<ct::AudioSource>();
  trySource.clip = clip("Bark");
  // Off, or the bark would sound as soon as the button comes alive with the panel.
  trySource.playOnAwake = false;
  // Routed through the manager's mixer and the "BG_Sound" group, so the bark is heard at the level
  // the slider has just set and not at a fixed one.
  trySource.mixer = sm.Audio_Mixer;
  trySource.mixerGroup = "BG_Sound";
  auto& trySound = tryIt.gameObject().addComponent<PlayAudio>();
  ui::bind(tryIt, trySound, &PlayAudio::PlaySound);

  // Controls: two sliders, then switches two to a row with short captions.
  auto& controls = o.addComponent<ControlSettings>();
  auto& sens = ui::slider(controlsPage, "LookSensitivitySlider", "Look sensitivity", at(0.5f, 1.f).by(140.f, -185.f),
                          ControlSettings::kMinSensitivity, ControlSettings::kMaxSensitivity,
                          ControlSettings::kDefaultSensitivity);
  auto& fov = ui::slider(controlsPage, "FieldOfViewSlider", "Field of view", at(0.5f, 1.f).by(140.f, -245.f),
                         ControlSettings::kMinFieldOfView, ControlSettings::kMaxFieldOfView,
                         ControlSettings::kDefaultFieldOfView);
  // Steps in whole numbers, so the field of view never lands on a fraction of a degree.
  fov.wholeNumbers = true;
  // Makes a switch with a narrower caption, since two of them have to share a row. The caption is
  // found by the switch's name plus "Label"; when there is none the switch is still returned, with
  // its caption as it was built.
  auto shortToggle = [&](const char* name, const char* text, float x, float y) -> ct::Toggle& {
    auto& t = ui::toggle(controlsPage, name, text, at(0.5f, 1.f).by(x, y), false);
    if (auto* cap = t.gameObject().findChild(std::string(name) + "Label"))
      cap->getComponent<ct::UIRect>()->sizeDelta = {200.f, 48.f};
    return t;
  };
  // Two columns, at x -60 and 300 from the middle, and two rows 62 apart, the same step as on the
  // sound page.
  auto& invert = shortToggle("InvertYToggle", "Invert Y", -60.f, -300.f);
  auto& fullscreen = shortToggle("FullscreenToggle", "Fullscreen", 300.f, -300.f);
  auto& vsync = shortToggle("VsyncToggle", "Vsync", -60.f, -362.f);
  auto& touchCtl = shortToggle("TouchControlsToggle", "Touch pad", 300.f, -362.f);
  // The ControlSettings component sits on the manager's object and not on the panel, so hiding the
  // panel does not switch it off. It gets plain pointers to widgets that live under the same
  // object.
  controls.SensitivitySlider = &sens;
  controls.FieldOfViewSlider = &fov;
  controls.InvertYToggle = &invert;
  controls.FullscreenToggle = &fullscreen;
  controls.VsyncToggle = &vsync;
  controls.TouchControlsToggle = &touchCtl;
  // Made with an empty caption; the label added below is the one whose pointer goes to
  // ControlSettings, so the text can follow the chosen quality.
  auto& quality = ui::button(controlsPage, "RenderQualityButton", "", at(0.5f, 1.f).by(0.f, -455.f).sized(400.f, 40.f),
                             {}, ui::Style::Neutral);
  quality.gameObject().getComponent<ct::UIRect>()->pivot = {0.5f, 0.5f};
  auto& qualityCap = ui::label(quality.gameObject(), "RenderQualityButtonLabel", "", ui::fillParent(4.f), 20.f,
                               pal::onButton);
  qualityCap.bold = true;
  controls.RenderQualityButton = &quality;
  controls.RenderQualityLabel = &qualityCap;

  // Keys: a button per action in two columns; a press waits for the new key.
  const int actions = static_cast<int>(ct::Action::Count);
  // Runs one step past the last action on purpose: the extra turn places the "Default keys" button
  // in the cell after the last key.
  for (int i = 0; i <= actions; ++i) {
    // The grid has 2 columns and 5 rows, ten cells, which holds up to nine actions and the reset
    // button. Two cells of 340 with a gap of 20 take 700 of the 760 units of width; with a longer
    // list of actions the row count and the cell height have to be looked at again.
    ui::Place slot = ui::gridSlot(at(0.5f, 1.f).by(0.f, -302.f), i, 2, 5, {340.f, 50.f}, {20.f, 10.f});
    // Has to come before the cast below, because the value Count marks the end of the list and is
    // not an action with a name or a key.
    if (i == actions) {
      controls.ResetKeysButton = &ui::button(keysPage, "ResetKeysButton", "Default keys", slot, {}, ui::Style::Neutral);
      controls.ResetKeysButton->gameObject().getComponent<ct::UIRect>()->pivot = {0.5f, 0.5f};
      break;
    }
    const auto a = static_cast<ct::Action>(i);
    // The object name is built from the action's name, so renaming an action in the bindings also
    // renames its button and label.
    auto& b = ui::button(keysPage, "KeyButton_" + std::string(ct::Bindings::name(a)), "", slot, {}, ui::Style::Neutral);
    b.gameObject().getComponent<ct::UIRect>()->pivot = {0.5f, 0.5f};
    auto& cap = ui::label(b.gameObject(), "KeyButton_" + std::string(ct::Bindings::name(a)) + "Label", "",
                          ui::fillParent(6.f), 22.f, pal::onButton);
    cap.bold = true;
    // Keeps action, button and caption together in one entry, so ControlSettings can tell which
    // key a press is about and rewrite that caption.
    controls.KeyButtons.push_back({a, &b, &cap});
  }

  // A link that could not be opened says so, over every screen.
  auto& noticeCanvas = ui::canvasRoot(o, "LinkNoticeCanvas", 90);
  // At the top, under the save notice's place: popups keep their buttons low, and a notice over
  // a quit question's Yes and No hid them.
  auto& noticeBox = ui::panel(noticeCanvas.gameObject(), "LinkNotice", at(0.5f, 1.f).by(0.f, -84.f).sized(900.f, 80.f),
                              {0.16f, 0.12f, 0.10f, 0.9f});
  // The box lets clicks through, so a notice on screen does not stop the player from pressing what
  // lies behind it.
  noticeBox.raycastTarget = false;
  auto& noticeText = ui::body(noticeBox.gameObject(), "LinkNoticeText", "", ui::fillParent(10.f), ui::fonts::small);
  noticeText.color = {1, 1, 1, 1};
  noticeBox.gameObject().setActive(false);
  // Also on the manager's object, so it can be reached from other screens through its instance;
  // the level screen uses it to say why a level is locked.
  auto& notice = o.addComponent<LinkNotice>();
  notice.Box = &noticeBox.gameObject();
  notice.Text = &noticeText;

  auto& ok = ui::button(panel, "SettingsPanel_OK", "OK", at(0.5f, 0.f).by(0.f, 24.f));
  // Enter and Esc both land on this button, so either key closes the panel.
  ok.isDefault = true;
  ok.isCancel = true;
  // Hidden now that its contents are built; from here on the panel shows when the manager or the
  // main menu opens it.
  page.setActive(false);

  // The page goes to the manager here, and buildMainMenu later takes the same pointer from it for
  // its own controller.
  sm.Settings = &page;
  sm.MusicToggle = &music;
  sm.SoundToggle = &sound;
  sm.VibrationToggle = &vibration;
  sm.SoundsSlider = &sounds;
  sm.MusicSlider = &musicVol;
  SoundsManager* m = &sm;
  // The listeners are added after the widgets have their starting values, so building the panel
  // calls none of these handlers. The switches' handlers take no argument, while the two volume
  // handlers are given the slider's new value.
  music.onValueChanged.addListener(sm, [m](bool) { m->MusicController(); });
  sound.onValueChanged.addListener(sm, [m](bool) { m->SoundController(); });
  vibration.onValueChanged.addListener(sm, [m](bool) { m->VibrationController(); });
  sounds.onValueChanged.addListener(sm, [m](float v) { m->SetSoundsLevel(v); });
  musicVol.onValueChanged.addListener(sm, [m](float v) { m->SetMusicLevel(v); });
  // In the main menu its controller closes the panel (it also brings the menu page back).
  ct::Ref<PlayAudio> tryRef(&trySound);
  // Closing stops the try-out bark first, then takes one of two ways. With a main menu controller
  // alive, the call goes to it; elsewhere, such as on the pause screen, the manager closes its own
  // panel. The test is made at each press, because the panel outlives the menu scene.
  ui::bind(ok, sm, [m, tryRef] {
    if (tryRef) tryRef->StopSound();
    if (MainMenuController::instance) MainMenuController::instance->Settongs_ok();
    else m->SettingsPanelOk();
  });
  return sm;
}

// Works like ensureSoundsManager: the live carrier if there is one, otherwise a new object with
// its source, clips and button sound. A new carrier does not start the music by itself, as its
// source has playOnAwake off.
DontDestroy& ensureMusicCarrier(ct::Scene& s) {
  if (auto* live = DontDestroy::instance.get()) return *live;
  auto& o = s.create("MusicCarrier");
  auto& src = o.addComponent<ct::AudioSource>();
  src.playOnAwake = false;
  // The source loops, since a track has to last for as long as the player stays on a screen.
  src.loop = true;
  // Puts the music in a group apart from the effects, so that the two volumes can be set
  // separately.
  src.mixerGroup = "Music";
  auto& carrier = o.addComponent<DontDestroy>();
  // The carrier holds both tracks, one for the menus and one for play, so a change of scene needs
  // a change of clip and not a second source.
  carrier.MainMenuClip = clip("MenuMusic");
  carrier.GamePlayClip = clip("GameplayMusic");
  // A child of the carrier rather than of the Play button, so the sound is not cut off when the
  // press leaves the menu scene.
  carrier.PlayBtnSound = &soundChild(o, "PlayBtnSound", "PlayButton");
  return carrier;
}

// ---------------------------------------------------------------- splash

void buildSplash(ct::Scene& s) {
  // The first scene in the build order normally creates the manager; the other builders call this
  // as well, so a scene opened on its own, as in a test, still has one.
  ensureSoundsManager(s);
  auto& canvas = ui::canvasRoot(s, "SplashCanvas").gameObject();
  ui::background(canvas, "SplashBackground", pal::background, true);
  ui::image(canvas, "SplashLogo", "paw", at(0.5f, 0.68f).sized(200.f, 200.f), pal::primary);
  ui::title(canvas, "SplashTitle", "Caretaker", at(0.5f, 0.45f).sized(700.f, 80.f), 72.f);
  ui::label(canvas, "SplashSubtitle", "Animal shelter & store", at(0.5f, 0.37f).sized(700.f, 40.f), ui::fonts::body,
            pal::inkSoft);
  auto& splash = s.create("Splash").addComponent<Splash>();
  // The colours go with the bars from top to bottom.
  const ct::Color colors[3] = {pal::secondary, pal::accent, pal::primary};
  for (int i = 0; i < 3; ++i) {
    // Bars 20 high at steps of 34, so 14 units stay free between them. They are created empty,
    // with a fill of 0.
    auto bar = ui::fillBar(canvas, "LoadingBar" + std::to_string(i + 1),
                           at(0.5f, 0.22f).by(0.f, -34.f * static_cast<float>(i)).sized(520.f, 20.f), 0.f, colors[i]);
    // The splash gets the moving fill of each bar and not its frame; the order in the list is the
    // order on screen, the top bar first.
    splash.LoadingBar.emplace_back(bar.fill);
  }
}

// ---------------------------------------------------------------- ad start

void buildAdStart(ct::Scene& s) {
  ensureSoundsManager(s);
  auto& canvas = ui::canvasRoot(s, "AdStartCanvas").gameObject();
  ui::background(canvas, "AdStartBackground", pal::background, true);
  ui::image(canvas, "AdStartLogo", "heart", at(0.5f, 0.62f).sized(140.f, 140.f), pal::danger);
  ui::title(canvas, "AdStartTitle", "Getting the shelter ready", at(0.5f, 0.42f).sized(900.f, 70.f), ui::fonts::heading);
  ui::body(canvas, "AdStartText", "Filling the water bowls...", at(0.5f, 0.32f).sized(700.f, 60.f));
  // The ad manager: consent, then both networks, then the main menu.
  s.create("MobAdsNetwork").addComponent<MobAdsNetwork>();
}

// ---------------------------------------------------------------- main menu

namespace {

// The first-play demo over the menu: a few pages on how to play, then a tap to say hello and a
// completion popup. The menu itself waits until the demo has been seen ("Demo" 1).
void buildDemo(ct::Scene& s, ct::GameObject& menuCanvas) {
  // Sorting order 60 keeps the demo under the settings panel (80) and the link notice (90).
  auto& root = ui::canvasRoot(s, "DemoGame", 60).gameObject();
  ui::background(root, "DemoBackdrop", pal::background, /*blocking=*/true);
  auto& hud = ui::group(root, "DemoHud");
  // The HUD and the slides both start hidden, so the Demo and DemoController components decide
  // which of the two phases is on screen.
  hud.setActive(false);
  ui::title(hud, "DemoHudTitle", "Welcome, caretaker!", at(0.5f, 0.7f).sized(900.f, 90.f));
  ui::body(hud, "DemoHudText", "The animals are waiting for you. Say hello when you are ready.",
           at(0.5f, 0.56f).sized(900.f, 90.f));
  auto& tap = ui::button(hud, "DemoTapBtn", "Say hello!", at(0.5f, 0.36f).sized(340.f, 100.f));
  tap.isDefault = true;  // one press of Enter, as on a popup
  // The greeting button starts hidden as well, apart from its HUD, so that the HUD can appear
  // before there is anything to press.
  tap.gameObject().setActive(false);

  auto& slides = ui::group(root, "DemoSlides");
  slides.setActive(false);
  auto& demo = root.addComponent<Demo>();
  demo.DemoObj = &slides;
  struct Page {
    const char* title;
    const char* text;
  };
  // One row is one page. The loop below makes a panel per row and adds it to DemoList, so a page
  // is added or removed here alone.
  const Page pages[] = {
      {"Walk and Look", "Walk with W A S D or the joystick. Look around with the mouse, or by dragging on "
                        "the right half of a touch screen. Esc pauses."},
      {"Care for the Animals", "Buy food and water on the office computer, pick them up from the rack with Use or "
                               "E, and put them down by the animals' bowls."},
      {"Follow the Guidance", "The line at the top says what to do next. The arrow and the footprints on the floor "
                              "show the way."},
  };
  int i = 0;
  for (const auto& p : pages) {
    // The counter goes up before the name is made, so the pages are DemoPage1 to DemoPage3,
    // counted from 1.
    const std::string n = "DemoPage" + std::to_string(++i);
    auto& panel = ui::panel(slides, n, center().by(0.f, 40.f).sized(820.f, 420.f)).gameObject();
    ui::title(panel, n + "Title", p.title, at(0.5f, 1.f).by(0.f, -70.f).sized(740.f, 80.f), ui::fonts::heading);
    ui::body(panel, n + "Text", p.text, at(0.5f, 0.5f).by(0.f, -30.f).sized(720.f, 220.f));
    // The panels lie on the same spot, so they start hidden and the demo shows them in turn.
    panel.setActive(false);
    demo.DemoList.emplace_back(&panel);
  }
  // Belongs to the slides group and not to a page, so one button serves the three pages and
  // disappears together with the group.
  auto& next = ui::button(slides, "DemoNextButton", "Next", at(0.5f, 0.f).by(0.f, 90.f).sized(300.f, 84.f));
  next.isDefault = true;  // one press of Enter turns the page
  ui::bind(next, demo, &Demo::OnDemo);

  ui::PopupOptions done;
  // A yes/no popup with other captions: "Next" is the yes button and "Retry" the no button, which
  // matters for the two binds further down.
  done.buttons = ui::PopupButtons::YesNo;
  done.yesText = "Next";
  done.noText = "Retry";
  auto complete = ui::popup(root, "DemoConmpletePop", "Demo Complete", "You are ready to run the shelter!", done);
  auto& controller = root.addComponent<DemoController>();
  controller.Hud = &hud;
  controller.TapBtn = &tap.gameObject();
  controller.DemoConmpletePop = complete.root;
  ct::Ref<DemoController> c(&controller);
  ct::Ref<ct::GameObject> tapRef(&tap.gameObject());
  ui::bind(tap, controller, [c, tapRef] {
    // The button is hidden before the controller is called, so a second quick press cannot start
    // the greeting again. Both objects are held as refs and are tested, in case they have gone by
    // then.
    setShown(tapRef, false);
    if (c) c->HereYouGoCall();
  });
  ui::bind(*complete.yes, controller, &DemoController::NextBtn);
  ui::bind(*complete.no, controller, &DemoController::RetryBtn);

  // The demo and the menu are both switched off here, and the StartOfTheGame component, on an
  // object of its own so that it still runs, turns on the one that applies. Putting that component
  // on either canvas would leave it on an inactive object.
  root.setActive(false);
  menuCanvas.setActive(false);
  auto& start = s.create("StartOfTheGame").addComponent<StartOfTheGame>();
  start.ActualGame = &menuCanvas;
  start.DemoGame = &root;
}

}  // namespace

// Creates the controllers before the widgets, since the presses are bound to them as the buttons
// are made, then the menu page with its popups on one canvas, and last the demo on top. The
// controller's own pointers are filled only near the end, when the panels they point to exist.
void buildMainMenu(ct::Scene& s) {
  SoundsManager& sm = ensureSoundsManager(s);
  normalSpeed(s);
  ensureMusicCarrier(s);
  auto& world = backdrop(s);
  // Stands right of the middle, as the title and the Play button take the left side of the window,
  // at 0.28 of its width.
  auto& keeper = menuKeeper(world, {1.3f, 0.f, 0.f});

  auto& canvas = ui::canvasRoot(s, "MainMenuCanvas").gameObject();
  auto& controller = s.create("MainMenuController").addComponent<MainMenuController>();
  auto& rate = s.create("RateUs").addComponent<RateUs>();
  auto& gestures = s.create("KeeperGestures").addComponent<AnimationChanging>();

  // The menu page.
  auto& page = ui::group(canvas, "MenuPage");
  ui::title(page, "MenuTitle", "Caretaker", at(0.28f, 0.82f).sized(560.f, 90.f), 76.f);
  ui::label(page, "MenuSubtitle", "Look after the animals, run the store", at(0.28f, 0.72f).sized(560.f, 40.f),
            ui::fonts::body, pal::inkSoft);
  auto& play = ui::button(page, "PlayButton", "Play", at(0.28f, 0.5f).sized(340.f, 110.f), {}, ui::Style::Primary);
  // The button helper names its caption after the button with "Label" added. This lookup relies on
  // that name and uses the result straight away.
  play.gameObject().findChild("PlayButtonLabel")->getComponent<ct::Text>()->fontSize = 44.f;
  play.isDefault = true;
  // Tab goes Play, the row along the bottom, then the keeper's gestures (which stand higher).
  play.tabGroup = -2;
  ui::bind(play, controller, &MainMenuController::PlayBtn);
  auto& shopBtn = ui::button(page, "ShopButton", "Boot shop", at(0.28f, 0.5f).by(0.f, -100.f).sized(260.f, 68.f), {},
                             ui::Style::Neutral);
  shopBtn.tabGroup = -2;  // right after Play
  // Opens the shop scene directly and plays the click itself, because this press does not go
  // through a method of the menu controller that would do so.
  ui::bind(shopBtn, controller, [] {
    playButtonClick();
    ct::Engine::current().loadScene(scenes::ItemShop);
  });

  // The width is 0 because rowSlot sets it for each button; only the height of 64 and the distance
  // of 50 from the bottom edge count here.
  const ui::Place row = at(0.5f, 0.f).by(0.f, 50.f).sized(0.f, 64.f);
  struct Entry {
    const char* name;
    const char* text;
    void (MainMenuController::*op)();
  };
  // The order here is the order on screen from left to right. The loop below counts to five and
  // paints index 4 red, so Exit has to stay last, and a new entry needs those numbers changed too.
  const Entry entries[] = {{"SettingsButton", "Settings", &MainMenuController::MainToSettings},
                           {"PrivacyButton", "Privacy", &MainMenuController::mainToPrivacyNext},
                           {"RateUsButton", "Rate us", &MainMenuController::RateUs},
                           {"MoreGamesButton", "More games", &MainMenuController::MoreGames},
                           {"ExitButton", "Exit", &MainMenuController::OnExit}};
  for (int i = 0; i < 5; ++i) {
    // Five buttons of 200 with gaps of 12 take 5 * 200 + 4 * 12 = 1048 units, which leaves about
    // 40 on the narrowest window.
    auto& b = ui::button(page, entries[i].name, entries[i].text, ui::rowSlot(row, i, 5, 200.f, 12.f), {},
                         i == 4 ? ui::Style::Danger : ui::Style::Secondary);
    // Five in a row must fit the narrowest window (about 1090 layout units wide).
    if (auto* l = b.gameObject().findChild(std::string(entries[i].name) + "Label")) l->getComponent<ct::Text>()->fontSize = 24.f;
    b.tabGroup = -1;
    ui::bind(b, controller, entries[i].op);
  }

  // The keeper's gesture buttons, a column on the right edge.
  struct Gesture {
    const char* name;
    const char* text;
    void (AnimationChanging::*op)();
  };
  // Each row pairs a button with a method of AnimationChanging; the matching sounds are set at the
  // end of the scene.
  const Gesture moves[] = {{"WaveButton", "Wave", &AnimationChanging::Wave},
                           {"PointButton", "Point", &AnimationChanging::PointingGesture},
                           {"DanceButton", "Dance", &AnimationChanging::HipHopDancing},
                           {"ShakeButton", "Shake", &AnimationChanging::shakingItOff}};
  for (int i = 0; i < 4; ++i) {
    // Anchored to the middle of the right edge, with y at 130, 44, -42 and -128: steps of 86 for
    // buttons 66 high leave gaps of 20.
    auto& b = ui::button(page, moves[i].name, moves[i].text,
                         at(1.f, 0.5f).by(-30.f, 130.f - 86.f * static_cast<float>(i)).sized(170.f, 66.f), {},
                         ui::Style::Neutral);
    ui::bind(b, gestures, moves[i].op);
    // The component keeps the buttons themselves too, so it can act on the whole column when a
    // gesture is pressed.
    gestures.Btns.emplace_back(&b.gameObject());
  }

  // Exit panel.
  ui::PopupOptions yesNo;
  yesNo.buttons = ui::PopupButtons::YesNo;
  auto exit = ui::popup(canvas, "ExitPanel", "Leaving so soon?", "The animals will miss you. Quit the game?", yesNo);
  ui::bind(*exit.yes, controller, &MainMenuController::ExitYes);
  ui::bind(*exit.no, controller, &MainMenuController::ExitNo);

  // Privacy panel: accept, decline, read the policy, or just go back.
  ui::PopupOptions none;
  // No ready-made buttons: this popup needs three in a row and a close button in the corner, which
  // the standard sets do not offer.
  none.buttons = ui::PopupButtons::None;
  none.size = {820.f, 460.f};
  auto privacy = ui::popup(canvas, "PrivacyPanel", "Your privacy",
                           "We use a few anonymous details to show ads and keep the game free. "
                           "Read the policy to see what is collected and why.",
                           none);
  // Three buttons of 220 with gaps of 24 take 708 units, within the popup's width of 820.
  const ui::Place prow = at(0.5f, 0.f).by(0.f, 40.f).sized(0.f, 72.f);
  auto& accept = ui::button(*privacy.panel, "PrivacyPanel_Accept", "Accept", ui::rowSlot(prow, 0, 3, 220.f, 24.f), {},
                            ui::Style::Secondary);
  auto& decline = ui::button(*privacy.panel, "PrivacyPanel_Decline", "Decline", ui::rowSlot(prow, 1, 3, 220.f, 24.f),
                             {}, ui::Style::Neutral);
  auto& read = ui::button(*privacy.panel, "PrivacyPanel_Read", "Read policy", ui::rowSlot(prow, 2, 3, 220.f, 24.f));
  // Leaves the privacy panel without an answer, so it is bound to a method of its own and not to
  // the one for Decline.
  auto& back = ui::button(*privacy.panel, "PrivacyPanel_Back", "X", at(1.f, 1.f).by(-20.f, -20.f).sized(64.f, 64.f), {},
                          ui::Style::Icon);
  ui::bind(accept, controller, &MainMenuController::PolicyAccept);
  ui::bind(decline, controller, &MainMenuController::PolicyDecline);
  ui::bind(read, controller, &MainMenuController::OpenPrivacyUrl);
  ui::bind(back, controller, &MainMenuController::PrivacyToMainBack);

  // Rate-us popup.
  ui::PopupOptions rateOpts;
  rateOpts.buttons = ui::PopupButtons::YesNo;
  rateOpts.yesText = "Rate us";
  rateOpts.noText = "Not now";
  auto rating = ui::popup(canvas, "RateUsPopup", "Enjoying Caretaker?",
                          "A few kind words help more animals find a home in the game.", rateOpts);
  // The stars between the title and the message, the message lowered to make room.
  for (int i = 0; i < 5; ++i)
    ui::star(*rating.panel, "RateUsStar" + std::to_string(i + 1),
             at(0.5f, 0.5f).by(-120.f + 60.f * static_cast<float>(i), 75.f).sized(48.f, 48.f));
  // Changes the position and the height of the message but not its width. Without the move the
  // text would run into the row of stars.
  if (auto* r = rating.message->getComponent<ct::UIRect>()) {
    r->anchoredPosition = {0.f, -30.f};
    r->sizeDelta.y = 130.f;
  }
  ui::bind(*rating.yes, rate, &RateUs::GoToStoreLink);
  ui::bind(*rating.no, rate, &RateUs::NotNow);
  rate.RateUsPopup = rating.root;
  // Every visit to the menu counts as one prompt.
  auto& prompt = rate.gameObject().addComponent<CallAtStart>();
  // A plain pointer is enough in the prompt below, because the CallAtStart component sits on the
  // same object as the RateUs component it calls.
  RateUs* r = &rate;
  prompt.fn = [r] { r->CheckForRateUs(); };

  // The data-use notice, once per install (again after the ad set-up lost the consent).
  ui::PopupOptions noticeOpts;
  noticeOpts.buttons = ui::PopupButtons::None;
  noticeOpts.size = {820.f, 440.f};
  auto notice = ui::popup(canvas, "DataUseNotice", "About your data",
                          "Caretaker uses a few anonymous details about your device to choose the ads it "
                          "shows. Nothing you type or see in the game leaves your device.",
                          noticeOpts);
  auto& experience = s.create("DataUse").addComponent<Experience>();
  // The popup is handed to the Experience component, which sits on an object of its own; whether
  // the notice appears on a visit is up to that component.
  experience.panel = notice.root;
  const ui::Place nrow = at(0.5f, 0.f).by(0.f, 40.f).sized(0.f, 72.f);
  auto& agree = ui::button(*notice.panel, "DataUseNotice_Agree", "I agree", ui::rowSlot(nrow, 0, 3, 220.f, 24.f), {},
                           ui::Style::Secondary);
  auto& disagree = ui::button(*notice.panel, "DataUseNotice_Disagree", "No thanks",
                              ui::rowSlot(nrow, 1, 3, 220.f, 24.f), {}, ui::Style::Neutral);
  auto& learn = ui::button(*notice.panel, "DataUseNotice_Learn", "Learn how", ui::rowSlot(nrow, 2, 3, 220.f, 24.f));
  // Enter agrees and Esc refuses, so the notice can be answered without a mouse; "Learn how" takes
  // neither key.
  agree.isDefault = true;
  disagree.isCancel = true;
  ui::bind(agree, experience, &Experience::I_Agree);
  ui::bind(disagree, experience, &Experience::Not_Agree);
  ui::bind(learn, experience, &Experience::LearnHow);
  controller.ExitPanel = exit.root;
  controller.PrivacyPanel = privacy.root;
  // This panel belongs to the sound manager and may have been built by an earlier scene, so the
  // menu borrows it here and must not treat it as part of its own canvas.
  controller.SettingsPanel = sm.Settings;
  // A list, so that more than one object can be switched when the menu makes room for a panel;
  // here it holds just the menu page.
  controller.MainMenu = {&page};

  // The gestures act on the keeper made from the model above, not on a rider's figure of parts.
  gestures.Character = &keeper;
  auto& sounds = gestures.gameObject();
  gestures.WavingSound = &soundChild(sounds, "WavingSound", "Bark");
  gestures.PointingSound = &soundChild(sounds, "PointingSound", "Next");
  gestures.Shakingsound = &soundChild(sounds, "ShakingSound", "Shower");
  // The dance is the one gesture with a looping sound, so it goes on until something stops it; the
  // other three play to their end.
  gestures.HipHopSound = &soundChild(sounds, "HipHopSound", "GameplayMusic", true);

  // Comes last because it switches the finished menu canvas off until it is known whether the demo
  // has to run.
  buildDemo(s, canvas);
}

// ---------------------------------------------------------------- mode selection

void buildModeSelection(ct::Scene& s) {
  ensureSoundsManager(s);
  normalSpeed(s);
  backdrop(s);
  auto& canvas = ui::canvasRoot(s, "ModeSelectionCanvas").gameObject();
  // Made before the cards, as each card is bound to it while the loop runs.
  auto& modes = s.create("ModeSelection").addComponent<ModeSelection>();

  ui::title(canvas, "ModeTitle", "Choose your career", at(0.5f, 1.f).by(0.f, -56.f).sized(900.f, 80.f));
  struct Card {
    const char* name;
    const char* heading;
    const char* text;
    const char* sprite;
    ct::Color color;
  };
  // The position in this array is the mode number passed to SelectMode: 0 the shelter, 1 the
  // store. Swapping the rows would open the wrong career.
  const Card cards[2] = {
      {"ShelterModeButton", "Animal shelter", "Feed, walk and bathe the dogs, care for the cat and the horse.", "paw",
       pal::secondary},
      {"StoreModeButton", "Store", "Shop from a list or run the store: stock the shelves and work the till.", "coin",
       pal::primary}};
  // The cards are 440 wide with their middles 250 to either side, so 60 units stay free between
  // them.
  for (int m = 0; m < 2; ++m) {
    // Below the title with room to spare on the widest windows, above the Continue button.
    auto& b = ui::button(canvas, cards[m].name, "", at(0.5f, 0.5f).by(m == 0 ? -250.f : 250.f, -10.f).sized(440.f, 320.f),
                         {}, m == 0 ? ui::Style::Secondary : ui::Style::Primary);
    // The picture, heading and text are children of the button's own object, so they move with the
    // card and are hidden with it. The button is made with an empty caption to leave room for
    // them.
    auto& face = b.gameObject();
    ui::image(face, std::string(cards[m].name) + "Icon", cards[m].sprite, at(0.5f, 1.f).by(0.f, -24.f).sized(100.f, 100.f),
              pal::panel);
    ui::title(face, std::string(cards[m].name) + "Label", cards[m].heading, at(0.5f, 1.f).by(0.f, -134.f).sized(400.f, 50.f),
              ui::fonts::heading)
        .color = pal::onButton;
    ui::body(face, std::string(cards[m].name) + "Text", cards[m].text, at(0.5f, 1.f).by(0.f, -192.f).sized(380.f, 116.f))
        .color = pal::onButton;
    b.isDefault = m == 0;
    // The mode number is bound along with the method, so both cards can use the same handler.
    ui::bind(b, modes, &ModeSelection::SelectMode, m);
    // Added in mode order, so entry m of the list is the card of mode m.
    modes.ModeBtns.emplace_back(&face);
  }
  auto& play = ui::button(canvas, "PlayButton", "Continue", at(0.5f, 0.f).by(0.f, 60.f), {}, ui::Style::Neutral);
  ui::bind(play, modes, &ModeSelection::OnPlayBtn);
  modes.PlayBtn = &play.gameObject();
  ui::bind(backButton(canvas), modes, &ModeSelection::OnBackBtn);
}

// ---------------------------------------------------------------- vehicle selection

namespace {

// One row describes a ride completely for the shop: its ratings, its price, and the colours from
// which specOf makes the three textures. Its body is not in the row; that comes from rideBodies,
// by the row's position in kModels.
struct VehicleModel {
  const char* name;
  float speed, brakes, grip;
  // A price of 0 marks the ride the player starts with.
  int price;
  ct::TextureKind bikeKind;
  // Hex RGB colours: two for the body texture, one for the jacket, whose second colour is worked
  // out in specOf, and two for the helmet's gradient.
  unsigned bikeA, bikeB, skin, helmetA, helmetB;
};

// Rides of the shelter's helpers, from the starter scooter to the rescue cruiser.
const VehicleModel kModels[] = {
    {"Paw Scooter", 35, 40, 45, 0, ct::TextureKind::Stripes, 0xF0924A, 0xFFFAF0, 0x7BB37E, 0xF6C35B, 0xFFFFFF},
    {"Meadow Rider", 50, 45, 60, 500, ct::TextureKind::Checker, 0x7BB37E, 0xE8F3DF, 0xF0924A, 0x5E6E8C, 0xDDE3EE},
    {"Trail Hopper", 62, 58, 70, 1200, ct::TextureKind::Noise, 0xB89B82, 0x8A6A55, 0x5E6E8C, 0xE0685A, 0xFFE2DC},
    {"Harbour Cruiser", 76, 70, 66, 2500, ct::TextureKind::Tiles, 0x5E9BC9, 0xDDEEF9, 0xF6C35B, 0x2F4A66, 0x9CCBEA},
    {"Rescue Runner", 92, 85, 88, 4000, ct::TextureKind::Stripes, 0xE0685A, 0xFFF1DC, 0x5B3A29, 0xF6C35B, 0xE0685A},
};

// Turns a table row into what the vehicle screen works with, making the textures on the way. The
// level screen calls it too and takes the textures alone, so the equipped ride looks the same in
// both places.
SelectedModelCharacteristics specOf(const VehicleModel& m) {
  SelectedModelCharacteristics c;
  c.Speed = m.speed;
  c.Brakes = m.brakes;
  c.RoadGrip = m.grip;
  c.Price = m.price;
  const std::string n = m.name;
  c.BikeTexture = ct::Texture::make(n + " Body", m.bikeKind, ct::Color::hex(m.bikeA), ct::Color::hex(m.bikeB), 6);
  // The second fur colour is picked to stand out from the first, by its red part alone: above 0.5
  // it is brown, otherwise cream. Meadow Rider's 0xF0924A has red 240 / 255 = 0.94 and gets brown;
  // Paw Scooter's 0x7BB37E has 123 / 255 = 0.48 and gets cream.
  c.SkinTexture = ct::Texture::make(n + " Jacket", ct::TextureKind::Fur, ct::Color::hex(m.skin),
                                    ct::Color::hex(m.skin).r > 0.5f ? ct::Color::hex(0x8A6A55) : ct::Color::hex(0xFFFAF0), 4);
  c.HelmatTexture =
      ct::Texture::make(n + " Helmet", ct::TextureKind::Gradient, ct::Color::hex(m.helmetA), ct::Color::hex(m.helmetB), 1);
  return c;
}

// The three materials shared between the figure in the yard and the component that dresses it. As
// both hold the same material, putting another texture on it changes each part that wears it, with
// no need to rebuild the figure.
struct DisplayMaterials {
  ct::MaterialPtr skin, helmet, bike;
};
// The materials start without a texture; VehicleSelection or UpgradePlayerStat sets the textures
// for the ride on show.
DisplayMaterials displayMaterials() {
  return {ct::Material::create("RiderSkin"), ct::Material::create("RiderHelmet"), ct::Material::create("VehicleBody")};
}

// Shows the body of the ride picked (one child per model), hiding the others.
class RideBodies : public ct::Component {
 public:
  // In kModels order, so that a model's index picks its body.
  std::vector<ct::Ref<ct::GameObject>> bodies;
  // Asked again each frame, so the body follows the controller's index without the controller
  // having to know about this component.
  std::function<int()> index;
  void update() override {
    // With no function set the first body shows. An index outside the list matches no body, so the
    // whole set is hidden.
    const int i = index ? index() : 0;
    for (size_t k = 0; k < bodies.size(); ++k)
      if (bodies[k]) bodies[k]->setActive(static_cast<int>(k) == i);
  }
};

// The parameter "at" is the wheel's centre in the parent's space and hides the ui function of the
// same name inside this helper.
ct::GameObject& wheel(ct::GameObject& parent, const std::string& name, ct::Vec3 at, float diameter, float width,
                      const ct::MaterialPtr& tyre) {
  auto& w = shape(parent, name, ct::Shape::Cylinder, at, {diameter, width, diameter}, tyre);
  // A cylinder stands upright along y. The quarter turn about z lays that axis along x, like an
  // axle, which is why the width goes into the y scale above and the diameter into x and z.
  w.transform().setLocalRotation(ct::eulerDeg(0.f, 0.f, 90.f));
  return w;
}

// Five bodies built from primitives, one per model in `kModels` order, each in the model's body
// material: a kick scooter, a quad, a dirt bike, a long cruiser with a windscreen and a rescue trike.
std::vector<ct::GameObject*> rideBodies(ct::GameObject& ride, const ct::MaterialPtr& body) {
  // The bodies share one material for tyres, one for seats and one for metal, made once per
  // figure; the body material comes from the caller, so its texture can be changed later.
  auto tyre = mat("Tyre", 0x3A3330);
  auto seat = mat("Seat", 0x4A3E38);
  auto chrome = mat("Chrome", 0xB8BEC6);
  std::vector<ct::GameObject*> out;
  // Makes an empty body named after its ride and adds it to the result, with only number 0 showing
  // at first. The list is filled in call order, so the blocks below have to call make with 0, 1, 2
  // and so on without a gap.
  auto make = [&](int i) -> ct::GameObject& {
    auto& b = ride.createChild(ride.name() + "Body" + std::to_string(i));
    b.setActive(i == 0);
    out.push_back(&b);
    return b;
  };
  {  // scooter: a low deck, small wheels and a tall stem
    auto& b = make(0);
    shape(b, "Deck", ct::Shape::Box, {0.f, 0.22f, 0.f}, {0.32f, 0.08f, 1.25f}, body);
    shape(b, "Stem", ct::Shape::Cylinder, {0.f, 0.7f, 0.58f}, {0.07f, 0.48f, 0.07f}, chrome);
    shape(b, "Bar", ct::Shape::Cylinder, {0.f, 1.18f, 0.58f}, {0.05f, 0.3f, 0.05f}, chrome)
        .transform().setLocalRotation(ct::eulerDeg(0.f, 0.f, 90.f));
    // The deck's top is at 0.22 + 0.04 = 0.26 and this strip, 0.02 thick around 0.27, lies exactly
    // on it.
    shape(b, "Grip", ct::Shape::Box, {0.f, 0.27f, -0.1f}, {0.28f, 0.02f, 0.8f}, seat);  // the rider stands on it
    // Here and on the other bodies a wheel's centre is half its diameter above the ground, 0.17
    // for 0.34, so that it touches the ground. Change one number and the other has to follow. The
    // front is towards +z.
    wheel(b, "WheelFront", {0.f, 0.17f, 0.6f}, 0.34f, 0.06f, tyre);
    wheel(b, "WheelRear", {0.f, 0.17f, -0.6f}, 0.34f, 0.06f, tyre);
  }
  {  // quad: wide and square on four fat wheels, with a front rack
    auto& b = make(1);
    shape(b, "Chassis", ct::Shape::Box, {0.f, 0.5f, 0.f}, {0.9f, 0.3f, 1.3f}, body);
    shape(b, "Seat", ct::Shape::Box, {0.f, 0.7f, -0.2f}, {0.45f, 0.14f, 0.6f}, seat);
    shape(b, "Rack", ct::Shape::Box, {0.f, 0.72f, 0.55f}, {0.8f, 0.05f, 0.35f}, chrome);
    shape(b, "Bar", ct::Shape::Cylinder, {0.f, 0.95f, 0.45f}, {0.06f, 0.35f, 0.06f}, chrome)
        .transform().setLocalRotation(ct::eulerDeg(0.f, 0.f, 90.f));
    // The lowest bit of k picks the side and k < 2 the front pair: 0 is front left, 1 front right,
    // 2 rear left and 3 rear right.
    for (int k = 0; k < 4; ++k)
      wheel(b, "Wheel" + std::to_string(k), {k % 2 ? 0.55f : -0.55f, 0.3f, k < 2 ? 0.5f : -0.5f}, 0.6f, 0.14f, tyre);
  }
  {  // dirt bike: tall and thin on big wheels, with raised mudguards
    auto& b = make(2);
    shape(b, "Frame", ct::Shape::Box, {0.f, 0.72f, 0.f}, {0.24f, 0.32f, 1.1f}, body);
    shape(b, "Tank", ct::Shape::Capsule, {0.f, 0.9f, 0.25f}, {0.32f, 0.2f, 0.32f}, body);
    shape(b, "Seat", ct::Shape::Box, {0.f, 0.92f, -0.3f}, {0.26f, 0.08f, 0.6f}, seat);
    shape(b, "GuardFront", ct::Shape::Box, {0.f, 0.98f, 0.78f}, {0.2f, 0.05f, 0.45f}, body);
    shape(b, "GuardRear", ct::Shape::Box, {0.f, 0.98f, -0.78f}, {0.2f, 0.05f, 0.45f}, body);
    shape(b, "Fork", ct::Shape::Cylinder, {0.f, 0.75f, 0.7f}, {0.06f, 0.42f, 0.06f}, chrome);
    // Handlebars are upright cylinders laid across the ride by the same quarter turn about z as
    // the wheels.
    shape(b, "Bar", ct::Shape::Cylinder, {0.f, 1.2f, 0.6f}, {0.05f, 0.42f, 0.05f}, chrome)
        .transform().setLocalRotation(ct::eulerDeg(0.f, 0.f, 90.f));
    wheel(b, "WheelFront", {0.f, 0.42f, 0.78f}, 0.84f, 0.1f, tyre);
    wheel(b, "WheelRear", {0.f, 0.42f, -0.78f}, 0.84f, 0.12f, tyre);
  }
  {  // cruiser: long and low, a windscreen, saddlebags and a backrest
    auto& b = make(3);
    shape(b, "Body", ct::Shape::Box, {0.f, 0.48f, 0.f}, {0.55f, 0.3f, 1.75f}, body);
    shape(b, "Seat", ct::Shape::Box, {0.f, 0.68f, -0.3f}, {0.5f, 0.12f, 0.7f}, seat);
    shape(b, "Backrest", ct::Shape::Box, {0.f, 0.95f, -0.7f}, {0.42f, 0.45f, 0.08f}, seat);
    auto& screen = shape(b, "Windscreen", ct::Shape::Box, {0.f, 1.05f, 0.72f}, {0.62f, 0.45f, 0.04f},
                         mat("Windscreen", 0xCFE6F2));
    // Tilts the flat pane by 20 degrees, so it leans like a windscreen and does not stand up as a
    // wall.
    screen.transform().setLocalRotation(ct::eulerDeg(-20.f, 0.f, 0.f));
    shape(b, "BagLeft", ct::Shape::Box, {-0.42f, 0.5f, -0.6f}, {0.22f, 0.32f, 0.5f}, body);
    shape(b, "BagRight", ct::Shape::Box, {0.42f, 0.5f, -0.6f}, {0.22f, 0.32f, 0.5f}, body);
    shape(b, "Lamp", ct::Shape::Sphere, {0.f, 0.7f, 0.98f}, {0.2f, 0.2f, 0.12f}, chrome);
    wheel(b, "WheelFront", {0.f, 0.28f, 0.85f}, 0.56f, 0.16f, tyre);
    wheel(b, "WheelRear", {0.f, 0.28f, -0.85f}, 0.56f, 0.18f, tyre);
  }
  {  // rescue trike: one wheel in front, two behind a cargo box, a light bar on a mast
    auto& b = make(4);
    shape(b, "Frame", ct::Shape::Box, {0.f, 0.5f, 0.15f}, {0.4f, 0.28f, 1.2f}, body);
    shape(b, "Seat", ct::Shape::Box, {0.f, 0.68f, -0.1f}, {0.42f, 0.12f, 0.5f}, seat);
    shape(b, "Cargo", ct::Shape::Box, {0.f, 0.72f, -0.75f}, {1.0f, 0.55f, 0.55f}, mat("CargoBox", 0xFFF1DC));
    // The cargo box ends at z -0.75 - 0.275 = -1.025. The two bars of the cross, 0.02 thick around
    // -1.03, reach to -1.04, so they stand out a little from its back and are not swallowed by it.
    shape(b, "CrossA", ct::Shape::Box, {0.f, 0.75f, -1.03f}, {0.32f, 0.1f, 0.02f}, mat("Cross", 0xD9483B));
    shape(b, "CrossB", ct::Shape::Box, {0.f, 0.75f, -1.03f}, {0.1f, 0.32f, 0.02f}, mat("Cross", 0xD9483B));
    shape(b, "Mast", ct::Shape::Cylinder, {0.4f, 1.3f, -0.9f}, {0.04f, 0.32f, 0.04f}, chrome);
    shape(b, "LightBlue", ct::Shape::Sphere, {0.4f, 1.66f, -0.9f}, {0.16f, 0.12f, 0.16f}, mat("LightBlue", 0x3D7BE0));
    shape(b, "Bar", ct::Shape::Cylinder, {0.f, 0.98f, 0.6f}, {0.05f, 0.36f, 0.05f}, chrome)
        .transform().setLocalRotation(ct::eulerDeg(0.f, 0.f, 90.f));
    wheel(b, "WheelFront", {0.f, 0.3f, 0.7f}, 0.6f, 0.1f, tyre);
    wheel(b, "WheelRearLeft", {-0.6f, 0.3f, -0.75f}, 0.6f, 0.12f, tyre);
    wheel(b, "WheelRearRight", {0.6f, 0.3f, -0.75f}, 0.6f, 0.12f, tyre);
  }
  // The bodies belong to the ride object; the caller gets plain pointers, in model order.
  return out;
}

// A rider on a small vehicle; the three materials carry the model's textures. `index` says which
// model's body shows.
ct::GameObject& rideFigure(ct::GameObject& parent, const char* name, ct::Vec3 pos, const DisplayMaterials& m,
                           std::function<int()> index) {
  // Puts the vehicle and the rider under one root, so that moving or turning the root takes both
  // along. The children are named after the root with "Vehicle" and "Rider" added, and the vehicle
  // screen looks the rider up by that name.
  auto& root = parent.createChild(name);
  root.transform().setLocalPosition(pos);
  // Turned by 150 degrees and not the full 180, so the ride is seen at an angle and shows its side
  // as well as its front.
  root.transform().setLocalRotation(ct::eulerDeg(0.f, 150.f, 0.f));
  auto& ride = root.createChild(std::string(name) + "Vehicle");
  auto& bodies = ride.addComponent<RideBodies>();
  for (auto* b : rideBodies(ride, m.bike)) bodies.bodies.emplace_back(b);
  // The function is moved into the component, which keeps it for as long as the ride exists;
  // whatever it captures has to stay valid that long, hence the refs in the callers.
  bodies.index = std::move(index);
  // The rider is a keeper figure with other materials: the jacket material covers body and arms,
  // and the helmet material takes the place of the hat's. It is raised by 0.35 and set back by
  // 0.15 to sit on the vehicle.
  auto& rider = keeperFigure(root, std::string(name) + "Rider", {0.f, 0.35f, -0.15f}, m.skin, mat("RiderFace", 0xF1C7A1),
                             m.helmet);
  // Undoes the half turn that keeperFigure gives its figure, so the rider looks the way the
  // vehicle points.
  rider.transform().setLocalRotation(ct::identityQuat());
  shape(rider, "Helmet", ct::Shape::Sphere, {0.f, 1.72f, 0.f}, {0.4f, 0.34f, 0.4f}, m.helmet);
  return root;
}

}  // namespace

// Builds the display ride, the HUD, the popups and the loading screen around one VehicleSelection
// component. The component must exist before the ride, because the ride asks it which body to
// show; its many pointers are set at the end, when the widgets are there.
void buildVehicleSelection(ct::Scene& s) {
  ensureSoundsManager(s);
  normalSpeed(s);
  auto& world = backdrop(s);
  const DisplayMaterials mats = displayMaterials();
  auto& canvas = ui::canvasRoot(s, "VehicleSelectionCanvas").gameObject();
  auto& vs = s.create("VehicleSelection").addComponent<VehicleSelection>();
  // A ref and not a plain pointer, as the ride calls the function below each frame and has to fall
  // back to body 0 if the component is gone.
  ct::Ref<VehicleSelection> vsRef(&vs);
  auto& ride = rideFigure(world, "DisplayRide", {0.6f, 0.f, 0.f}, mats, [vsRef] { return vsRef ? vsRef->arrayIndex : 0; });
  auto& loading = s.create("Loading").addComponent<Loading>();

  // Everything except the popups and the loading screen goes into this group, so the controller
  // can hide the HUD with one switch while a popup stays visible.
  auto& hud = ui::group(canvas, "VehicleHud");
  ui::title(hud, "VehicleTitle", "Pick your ride", at(0.5f, 1.f).by(0.f, -60.f).sized(700.f, 70.f));
  ui::bind(backButton(hud), vs, &VehicleSelection::Back_Scene);

  // Cash counter, top right, with the free-cash offer under it.
  auto& cashBox = ui::panel(hud, "CashPanel", at(1.f, 1.f).by(-24.f, -24.f).sized(250.f, 70.f)).gameObject();
  ui::image(cashBox, "CashIcon", "coin", at(0.f, 0.5f).by(14.f, 0.f).sized(46.f, 46.f), pal::accent);
  // Zero is just the first text; the controller gets a pointer to this label to write the real
  // sum.
  auto& cash = ui::label(cashBox, "TotalCashText", money::cash(0), at(1.f, 0.5f).by(-18.f, 0.f).sized(170.f, 50.f),
                         ui::fonts::heading, pal::ink, ct::TextAlign::MiddleRight);
  auto& watch = ui::button(hud, "WatchVideoButton", "Free cash", at(1.f, 1.f).by(-24.f, -110.f).sized(250.f, 64.f), {},
                           ui::Style::Secondary);
  ui::bind(watch, vs, &VehicleSelection::WatchVideo);

  // Ratings, left.
  auto& stats = ui::panel(hud, "StatsPanel", at(0.f, 0.5f).by(30.f, 20.f).sized(420.f, 330.f)).gameObject();
  const char* statNames[3] = {"Speed", "Brakes", "Road grip"};
  const char* barNames[3] = {"SpeedBar", "BrakesBar", "RoadGripBar"};
  for (int i = 0; i < 3; ++i) {
    // Captions start at -36, -108 and -180, each with its bar 36 lower. The last bar, 22 high,
    // ends at -238, and the price line begins at 330 - 24 - 44 = 262 below the top, so 24 units
    // stay free.
    const float y = -36.f - 72.f * static_cast<float>(i);  // the last bar ends clear of the price line
    ui::label(stats, std::string(barNames[i]) + "Caption", statNames[i], at(0.f, 1.f).by(30.f, y).sized(300.f, 36.f),
              ui::fonts::body, pal::ink, ct::TextAlign::MiddleLeft);
    auto bar = ui::fillBar(stats, barNames[i], at(0.f, 1.f).by(30.f, y - 36.f).sized(360.f, 22.f));
    // The order is speed, brakes, grip, as in the two name arrays; the controller knows the bars
    // by position alone.
    vs.specsSlider.emplace_back(bar.fill);
  }
  ui::label(stats, "PriceCaption", "Price", at(0.f, 0.f).by(30.f, 24.f).sized(150.f, 44.f), ui::fonts::body, pal::ink,
            ct::TextAlign::MiddleLeft);
  auto& price = ui::label(stats, "PriceText", money::cash(kModels[0].price), at(1.f, 0.f).by(-30.f, 24.f).sized(200.f, 44.f),
                          ui::fonts::heading, pal::primary, ct::TextAlign::MiddleRight);

  // Paging and the buy / select pair, bottom.
  auto& prev = ui::button(hud, "PreviousButton", "<", at(0.5f, 0.f).by(-330.f, 40.f).sized(96.f, 80.f), {},
                          ui::Style::Neutral);
  auto& next = ui::button(hud, "NextButton", ">", at(0.5f, 0.f).by(330.f, 40.f).sized(96.f, 80.f), {}, ui::Style::Neutral);
  // Buy and Select have the same place and size, since a ride is either still to be bought or
  // ready to be picked. They must not be shown together.
  auto& buy = ui::button(hud, "BuyButton", "Buy", at(0.5f, 0.f).by(0.f, 40.f).sized(300.f, 80.f), {}, ui::Style::Primary);
  auto& select = ui::button(hud, "SelectButton", "Select", at(0.5f, 0.f).by(0.f, 40.f).sized(300.f, 80.f), {},
                            ui::Style::Secondary);
  auto& playOn = ui::button(hud, "PlayButton", "Play", at(1.f, 0.f).by(-30.f, 40.f).sized(220.f, 80.f));
  // Enter picks the vehicle shown (buy or select), then moves on once Play appears.
  playOn.isDefault = buy.isDefault = select.isDefault = true;
  // Hidden at first so that it does not cover Buy; the controller swaps the two for the ride on
  // show.
  select.gameObject().setActive(false);
  ui::bind(prev, vs, &VehicleSelection::Previous);
  ui::bind(next, vs, &VehicleSelection::Next);
  ui::bind(buy, vs, &VehicleSelection::Buy);
  ui::bind(select, vs, &VehicleSelection::Select);
  ui::bind(playOn, vs, &VehicleSelection::Next_Scene);

  // Popups.
  ui::PopupOptions yesNo;
  yesNo.buttons = ui::PopupButtons::YesNo;
  // The default options give a popup with a single OK button.
  ui::PopupOptions ok;
  auto confirm = ui::popup(canvas, "ConfirmBuy", "Buy this ride?", "It will be yours to keep.", yesNo);
  ui::bind(*confirm.yes, vs, &VehicleSelection::Yes);
  ui::bind(*confirm.no, vs, &VehicleSelection::No);
  auto nec = ui::popup(canvas, "NECMessage", "Not enough cash",
                       "Save up a little more, or watch a short video for free cash.", ok);
  ui::bind(*nec.ok, vs, &VehicleSelection::OKButton);
  // One number for the offer, the thank-you text and the amount handed to the controller, so that
  // the player is paid what the popups promise.
  constexpr int kRewardedCash = 200;
  auto permission = ui::popup(canvas, "PermissionForAd", "Free cash",
                              "Watch a short video to get " + money::cash(kRewardedCash) + "?", yesNo);
  ui::declineByDefault(permission);
  ui::bind(*permission.yes, vs, &VehicleSelection::WatchVideo_yes);
  ui::bind(*permission.no, vs, &VehicleSelection::WatchVideo_No);
  auto offline = ui::popup(canvas, "CheckInternet", "No connection",
                           "Videos need the internet. Check your connection and try again.", ok);
  ui::bind(*offline.ok, vs, &VehicleSelection::Ok_CheckInternet);
  auto rewarded = ui::popup(canvas, "youAreRewarded", "You are rewarded!",
                            "+" + money::cash(kRewardedCash) + " for your next ride.", ok);
  // The popup struct is a local of this builder, so the handler keeps the root pointer itself and
  // not a reference to the struct.
  ct::GameObject* rewardedRoot = rewarded.root;
  // This popup has no method in the controller: the press just closes it and plays the click.
  ui::bind(*rewarded.ok, vs, [rewardedRoot] {
    rewardedRoot->setActive(false);
    playButtonClick();
  });

  // Goes on the canvas and not in the HUD group, so that it can still be shown when the HUD is
  // hidden.
  auto screen = loadingScreen(canvas, "LoadingScreen");
  loading.LoadingObj = screen.root;
  loading.LoadingTitile = screen.titleImage;
  loading.LoadingAd = kLoadingAdSprite;

  // Fills the specs in table order. This index is shared by the specs, the names below and the
  // bodies on display, so a new ride needs a row in kModels and a body block in rideBodies.
  for (const auto& m : kModels) vs.ModelSpecs.push_back(specOf(m));
  vs.Items = static_cast<int>(vs.ModelSpecs.size());
  vs.arrayIndex = 0;
  vs.SkinMaterial = mats.skin;
  vs.HelmatMaterial = mats.helmet;
  vs.BikeMaterial = mats.bike;
  // Finds the rider by the name rideFigure put together from "DisplayRide" and "Rider"; renaming
  // the ride above means changing this text too.
  vs.PlayerCharacter = ride.findChild("DisplayRideRider");
  vs.totalCashText = &cash;
  vs.PriceText = &price;
  vs.buyButton = &buy;
  vs.selectButton = &select;
  vs.nextButton = &next;
  vs.previousButton = &prev;
  vs.Play = &playOn.gameObject();
  vs.ConfirmBuy = confirm.root;
  vs.NECMessage = nec.root;
  vs.hud = &hud;
  vs.PermissionForAd = permission.root;
  vs.CheckInternet = offline.root;
  vs.youAreRewarded = rewarded.root;
  // The amount the controller works with, from the same constant as the popup texts.
  vs.RewardedCoins = kRewardedCash;
  vs.UseLoading = SetLoading::yes;
  vs.OpenOnEquipped = true;
  vs.ConfirmBuyText = confirm.message;
  for (const auto& m : kModels) vs.ModelNames.emplace_back(m.name);
  // The ride in use wears a badge on its ratings card.
  auto& inUse = ui::panel(stats, "InUseBadge", at(1.f, 1.f).by(-14.f, -14.f).sized(150.f, 40.f), pal::secondary)
                    .gameObject();
  ui::label(inUse, "InUseText", "In use", ui::fillParent(4.f), ui::fonts::body, pal::onButton).bold = true;
  // Hidden until the controller, which gets the badge below, finds that the ride on show is the
  // one in use.
  inUse.setActive(false);
  vs.EquippedMark = &inUse;

  std::vector<std::string> names;
  for (const auto& m : kModels) names.emplace_back(m.name);
  props::addRideCarousel(hud, vs, names);
  // Uses the camera that backdrop made, found by its name "Main Camera", and works on the same
  // ride object the controller dresses.
  props::addRideViewer(world, ride, *world.findChild("Main Camera"), hud);
}

// ---------------------------------------------------------------- level selection

namespace {

// Ticks the levels a player has finished: the level after it is open (the store's twelfth opens
// its sixteenth). A career's last level leaves no record of being finished.
class CompletedLevelMarks : public ct::Component {
 public:
  // The career number and the 0-based level index, with the tick object on that level's button.
  struct Mark {
    int career, index;
    ct::Ref<ct::GameObject> mark;
  };
  std::vector<Mark> marks;
  // Runs once when the scene starts, which is enough because levels are finished in another scene
  // and this one is built anew on return.
  void start() override {
    for (auto& m : marks) {
      const bool store = m.career == careerNumber(Career::Store);
      // Works out which level this one opens. Normally it is the next index, so index 4 asks about
      // 5. The store's index kLastLevelIndex skips to the last level of the table: the twelfth
      // level, index 11, asks about index 15.
      const int next = store && m.index == kLastLevelIndex ? kStoreLevelCount - 1 : m.index + 1;
      const int count = store ? kStoreLevelCount : kShelterLevelCount;
      // The range test comes first, so progress is not asked about a level past the end; a
      // career's last level gives next == count and gets no tick.
      ct::setShown(m.mark, next < count && progress::unlocked(m.career, next));
    }
  }
};

}  // namespace

// Builds a page of level buttons for each career on one canvas, and the equipped ride in the yard
// beside them. Both pages are made but left hidden, and the level manager shows the one of the
// chosen career.
void buildLevelSelection(ct::Scene& s) {
  ensureSoundsManager(s);
  normalSpeed(s);
  auto& world = backdrop(s);
  // The equipped ride waits in the yard.
  const DisplayMaterials mats = displayMaterials();
  // Off to the side, clear of the level grid.
  auto& dresser = world.addComponent<UpgradePlayerStat>();
  // The dresser is created before the ride, because the ride asks it each frame which body to
  // show; without it body 0 shows.
  ct::Ref<UpgradePlayerStat> dresserRef(&dresser);
  auto& ride = rideFigure(world, "EquippedRide", {3.7f, 0.f, 1.5f}, mats,
                          [dresserRef] { return dresserRef ? dresserRef->UpgradeValue : 0; });
  dresser.SkinMaterial = mats.skin;
  dresser.HelmatMaterial = mats.helmet;
  dresser.BikeMaterial = mats.bike;
  // One set of textures per model, in kModels order, so the same upgrade value picks both the body
  // and its textures.
  for (const auto& m : kModels) {
    auto spec = specOf(m);
    // Positional: jacket, helmet, vehicle, which has to match the order of the fields in the skin
    // entry.
    dresser.playerSkins.push_back({spec.SkinTexture, spec.HelmatTexture, spec.BikeTexture});
  }

  auto& canvas = ui::canvasRoot(s, "LevelSelectionCanvas").gameObject();
  auto& lm = s.create("LevelManager").addComponent<levelManager>();
  ui::title(canvas, "LevelTitle", "Choose a level", at(0.5f, 1.f).by(0.f, -60.f).sized(800.f, 70.f));
  ui::bind(backButton(canvas), lm, &levelManager::BackSceneBtn);
  auto& shopBtn = ui::button(canvas, "ShopButton", "Boot shop", at(1.f, 0.f).by(-28.f, 28.f).sized(220.f, 68.f), {},
                             ui::Style::Neutral);
  ui::bind(shopBtn, lm, [] {
    playButtonClick();
    ct::Engine::current().loadScene(scenes::ItemShop);
  });

  // What differs between the two pages. The strings "page" and "buttons" name the groups in the
  // scene, and "prefix" with the level number names the buttons, such as "StoreLevel16".
  struct ModePage {
    Career career;
    const char* page;
    const char* heading;
    const char* buttons;
    const char* prefix;
    int levels, columns;
    ui::Style style;
  };
  // Shelter first and store second, as the containers handed to the level manager are read by mode
  // number. The level counts come from the table, so a new row there brings its button here.
  const ModePage pages[2] = {
      {Career::Shelter, "ShelterLevels", "Animal shelter", "ShelterLevelButtons", "ShelterLevel", levels::count(Career::Shelter), 5,
       ui::Style::Secondary},
      {Career::Store, "StoreLevels", "Store", "StoreLevelButtons", "StoreLevel", levels::count(Career::Store), 8, ui::Style::Primary}};
  auto& marks = s.create("CompletedLevelMarks").addComponent<CompletedLevelMarks>();
  for (const auto& p : pages) {
    auto& page = ui::group(canvas, p.page);
    ui::label(page, std::string(p.page) + "Heading", p.heading, at(0.5f, 1.f).by(0.f, -130.f).sized(600.f, 50.f),
              ui::fonts::heading, pal::inkSoft);
    auto& grid = ui::group(page, p.buttons, at(0.5f, 0.45f).sized(1100.f, 300.f));
    // Only the levels with content get a button on the grid; the level before each one in the
    // table is the one whose completion opens it (the store's refill day follows its level 12).
    auto playable = [&p](int i) {
      // A level counts as playable when it has a row and that row has a content function; a row
      // without content is a level still to be made.
      const levels::Level* l = levels::find(p.career, i);
      return l && l->content;
    };
    // Counted before the buttons are made, because the number of rows is needed to centre the
    // grid.
    int shownCount = 0;
    for (int i = 0; i < p.levels; ++i) shownCount += playable(i) ? 1 : 0;
    // Division rounded up: with 8 columns, 13 buttons give (13 + 7) / 8 = 2 rows, and 8 buttons
    // give 15 / 8 = 1.
    const int rows = (shownCount + p.columns - 1) / p.columns;
    // "slot" is the next free cell and "previous" the number, counted from 1, of the last playable
    // level. Both stand still for a level without content, so the grid shows no hole there.
    int slot = 0, previous = 0;
    for (int i = 0; i < p.levels; ++i) {
      if (!playable(i)) {
        // The button of a level still to be made keeps its place in the list (the level screen
        // reads button i as level i) but is never shown.
        ui::button(grid, p.prefix + std::to_string(i + 1), "", center(), {}, p.style).gameObject().setActive(false);
        continue;
      }
      // Placed by slot and not by level index, so level 16 follows right after the playable level
      // before it. Eight buttons of 116 with gaps of 18 take 1054 of the grid's 1100 units.
      auto& b = ui::button(grid, p.prefix + std::to_string(i + 1), "",
                           ui::gridSlot(center(), slot++, p.columns, rows, {116.f, 104.f}, {18.f, 22.f}), {}, p.style);
      b.isDefault = i == 0;  // Enter starts the first level; the arrows pick another
      auto& lock = ui::lockOverlay(b.gameObject());  // first child: the level screen switches it
      // Pressing a locked level says what opens it rather than doing nothing.
      lock.getComponent<ct::Image>()->raycastTarget = true;
      // Makes the lock itself pressable, so a press on it gives the explanation and does not go to
      // the level button beneath.
      auto& lockPress = lock.addComponent<ct::Button>();
      lockPress.targetGraphic = lock.getComponent<ct::Image>();
      // Names the last playable level and not simply the number before: where 13 to 15 have no
      // content, level 16 says to finish level 12. The first level has nothing before it, and max
      // turns that 0 into 1.
      const std::string lockedText = "Level " + std::to_string(i + 1) + " is locked. Finish level " +
                                     std::to_string(std::max(previous, 1)) + " to open it.";
      // Has to come after the text above, which still needs the level before this one.
      previous = i + 1;
      // The text is copied into the handler, as the local string ends with this turn of the loop.
      // The notice belongs to the sound manager's object, so it is tested before use.
      ui::bind(lockPress, lm, [lockedText] {
        if (LinkNotice::instance) LinkNotice::instance->ShowText(lockedText);
      });
      ui::label(b.gameObject(), std::string(p.prefix) + std::to_string(i + 1) + "Label", std::to_string(i + 1),
                fillParent(), ui::fonts::heading, pal::onButton)
          .bold = true;
      // The handler takes the level number counted from 1, while the marks further down keep the
      // index counted from 0.
      ui::bind(b, lm, &levelManager::levelSetting, i + 1);
      // A finished level wears a tick in its corner.
      auto& done = ui::image(b.gameObject(), std::string(p.prefix) + std::to_string(i + 1) + "Done", "tick",
                             at(0.f, 1.f).by(6.f, -6.f).sized(34.f, 34.f), pal::onButton);
      // The tick lies over a corner of the button and must not take the press away from it.
      done.raycastTarget = false;
      done.gameObject().setActive(false);
      // "p" is a reference into the array, so comparing addresses tells the first page, the
      // shelter, from the second. The tick stays hidden until CompletedLevelMarks checks the
      // progress at the start of the scene.
      marks.marks.push_back({careerNumber(&p == &pages[0] ? Career::Shelter : Career::Store), i, &done.gameObject()});
    }
    // Hidden after it is filled; the two containers below let the manager show one page and read
    // its buttons.
    page.setActive(false);
    lm.ModeContainer.emplace_back(&page);
    lm.LevelBtnsContainer.emplace_back(&grid);
    // On a wide window the grid would stand in front of the keeper and the ride.
    auto& beside = grid.addComponent<BesidePanel>();
    // The panel to keep clear of the ride is the grid the component sits on; both pages use the
    // same ride.
    beside.Panel = &grid;
    beside.Figure = &ride;
  }
  auto screen = loadingScreen(canvas, "LevelLoading");
  lm.gamePlayScenes = GamePlayScenes::Multiple;
  // Sized by the count from the table, levels without content included, because buttons are looked
  // up by level index and the hidden ones hold their place.
  lm.levelButton.resize(static_cast<size_t>(std::max(pages[0].levels, pages[1].levels)));  // room for the longest mode
  lm.Loading = screen.root;
  lm.LoadingText = screen.titleImage;
  lm.LoadingAdSprite = kLoadingAdSprite;
}

// ---------------------------------------------------------------- the boot shop

namespace {

// A boot from primitives, toe towards +z: sole, foot, shaft and a band at the top.
void boot(ct::GameObject& parent, const std::string& name, float x, const ct::MaterialPtr& upper,
          const ct::MaterialPtr& sole) {
  // The boot is built around its own origin on the ground and moved sideways by x, so a pair is
  // two calls with opposite signs.
  auto& b = parent.createChild(name);
  b.transform().setLocalPosition({x, 0.f, 0.f});
  // The parts are stacked with a small overlap so that no gap shows: the sole ends at 0.08 and the
  // foot starts at 0.07, the foot ends at 0.31 and the shaft starts at 0.23.
  shape(b, name + "Sole", ct::Shape::Box, {0.f, 0.04f, 0.05f}, {0.3f, 0.08f, 0.78f}, sole);
  shape(b, name + "Foot", ct::Shape::Box, {0.f, 0.19f, 0.08f}, {0.28f, 0.24f, 0.66f}, upper);
  shape(b, name + "Toe", ct::Shape::Sphere, {0.f, 0.17f, 0.36f}, {0.28f, 0.22f, 0.22f}, upper);
  shape(b, name + "Shaft", ct::Shape::Box, {0.f, 0.48f, -0.16f}, {0.27f, 0.5f, 0.3f}, upper);
  // Slightly wider than the shaft, 0.29 against 0.27, so it shows as a rim around it; it wears the
  // sole's colour.
  shape(b, name + "Band", ct::Shape::Box, {0.f, 0.72f, -0.16f}, {0.29f, 0.06f, 0.32f}, sole);
}

}  // namespace

// Lays out the shop from the list of items: a model, a card and three bar values per pair, pushed
// into the shop component's parallel lists. Most buttons go through one method that gets the name
// of the command as text.
void buildItemShop(ct::Scene& s) {
  ensureSoundsManager(s);
  normalSpeed(s);
  auto& world = backdrop(s);
  auto& canvas = ui::canvasRoot(s, "ItemShopCanvas").gameObject();
  auto& shop = s.create("ItemShop").addComponent<playerStoreManager>();
  const auto items = shopItems();

  // The pairs on a turning stand in the yard, one shown at a time.
  auto& stand = world.createChild("BootStand");
  stand.transform().setLocalPosition({0.f, 0.f, 0.f});
  shape(stand, "BootStandBase", ct::Shape::Cylinder, {0.f, 0.15f, 0.f}, {1.6f, 0.15f, 1.6f}, mat("Stand", 0xFFFAF0));
  auto& turn = stand.createChild("BootTurntable");
  // The base is a cylinder from the ground to 0.3, so the turntable sits on its top. Only the
  // turntable turns and is scaled; the base keeps still.
  turn.transform().setLocalPosition({0.f, 0.3f, 0.f});
  turn.transform().setLocalScale(ct::Vec3(1.6f));
  // A turn of 25 degrees a second takes 360 / 25 = 14.4 seconds for a full round.
  turn.addComponent<AutoMoveAndRotate>().rotateDegreesPerSecond = {0.f, 25.f, 0.f};
  // A model is built for each item up front, on the same spot; paging then only has to switch
  // objects on and off.
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string n = "BootPair" + std::to_string(i + 1);
    auto& pair = turn.createChild(n);
    // The materials carry the pair's name, so each pair has its own two and recolouring one leaves
    // the others alone.
    const auto upper = mat((n + "Upper").c_str(), items[i].upperColour);
    const auto sole = mat((n + "Sole").c_str(), items[i].soleColour);
    boot(pair, n + "Left", -0.2f, upper, sole);
    boot(pair, n + "Right", 0.2f, upper, sole);
    shop.ModelSwipe.emplace_back(&pair);
  }

  auto& hud = ui::group(canvas, "ItemShopHud");
  ui::title(hud, "ItemShopTitle", "Boot shop", at(0.5f, 1.f).by(0.f, -60.f).sized(700.f, 70.f));
  auto& back = backButton(hud);
  ui::bind(back, shop, [m = &shop] { m->BtnController("Back"); });

  auto& cashBox = ui::panel(hud, "CashPanel", at(1.f, 1.f).by(-24.f, -24.f).sized(250.f, 70.f)).gameObject();
  ui::image(cashBox, "CashIcon", "coin", at(0.f, 0.5f).by(14.f, 0.f).sized(46.f, 46.f), pal::accent);
  shop.totalCashText = &ui::label(cashBox, "TotalCashText", money::cash(0), at(1.f, 0.5f).by(-18.f, 0.f).sized(170.f, 50.f),
                                  ui::fonts::heading, pal::ink, ct::TextAlign::MiddleRight);

  // The three bars, left: what the pair does for walking, running and jumping.
  auto& stats = ui::panel(hud, "BootStatsPanel", at(0.f, 0.5f).by(30.f, 20.f).sized(420.f, 300.f)).gameObject();
  const char* statNames[3] = {"Walk", "Run", "Jump"};
  const char* barNames[3] = {"WalkBar", "RunBar", "JumpBar"};
  ct::Slider* bars[3] = {};
  for (int i = 0; i < 3; ++i) {
    // The three groups are 84 apart, with each bar 40 below its caption: captions at -40, -124 and
    // -208, bars at -80, -164 and -248.
    const float y = -40.f - 84.f * static_cast<float>(i);
    ui::label(stats, std::string(barNames[i]) + "Caption", statNames[i], at(0.f, 1.f).by(30.f, y).sized(300.f, 36.f),
              ui::fonts::body, pal::ink, ct::TextAlign::MiddleLeft);
    auto& bar = ui::slider(stats, barNames[i], "", at(0.f, 1.f).by(30.f, y - 40.f).sized(360.f, 22.f));
    bar.interactable = false;  // a reading, not a control
    // Sliders serve as gauges here, so the handle is hidden; a knob would invite the player to
    // drag it.
    if (auto* h = bar.gameObject().findChild(std::string(barNames[i]) + "Handle")) h->setActive(false);
    bars[i] = &bar;
  }
  // First, second and third stand for walk, run and jump, and the three value lists filled below
  // have to keep to that order.
  shop.FirstProperty = bars[0];
  shop.SecondProperty = bars[1];
  shop.ThirdProperty = bars[2];

  // The pair's card, right: its name, what it is good for and its price.
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string n = "BootCard" + std::to_string(i + 1);
    // The cards share one place on the right; the shop shows the card of the pair on the stand.
    auto& card = ui::panel(hud, n, at(1.f, 0.5f).by(-30.f, 20.f).sized(420.f, 300.f)).gameObject();
    ui::label(card, n + "Name", items[i].name, at(0.5f, 1.f).by(0.f, -44.f).sized(380.f, 50.f), ui::fonts::heading);
    ui::body(card, n + "Blurb", items[i].blurb, at(0.5f, 0.5f).by(0.f, 10.f).sized(370.f, 110.f), ui::fonts::body);
    auto& badge = ui::panel(card, n + "PriceBadge", at(0.5f, 0.f).by(0.f, 24.f).sized(220.f, 60.f), pal::barTrack).gameObject();
    ui::image(badge, n + "PriceIcon", "coin", at(0.f, 0.5f).by(12.f, 0.f).sized(40.f, 40.f), pal::accent);
    // A bare number without the money format, since the badge has the coin picture beside it.
    auto& price = ui::label(badge, n + "Price", std::to_string(items[i].price),
                            at(1.f, 0.5f).by(-16.f, 0.f).sized(140.f, 48.f), ui::fonts::heading, pal::primary,
                            ct::TextAlign::MiddleRight);
    // One entry per item goes into each list in the same turn of the loop, so index i means the
    // same pair in the cards, prices, badges and values, and in ModelSwipe above.
    shop.itemSwipe.emplace_back(&card);
    shop.ItemPrices.emplace_back(&price);
    shop.ItemPricesImages.emplace_back(&badge);
    shop.FirstValues.push_back(walkBar(items[i]));
    shop.SecondValues.push_back(runBar(items[i]));
    shop.ThirdValues.push_back(jumpBar(items[i]));
  }

  // Paging and the buy / equip / equipped buttons, bottom; on to the level screen under the cash.
  auto press = [&shop](ct::Button& b, const char* name) {
    // The command is copied into a string that the handler owns, so it is still there at the time
    // of a press.
    ui::bind(b, shop, [m = &shop, n = std::string(name)] { m->BtnController(n); });
  };
  auto& prev = ui::button(hud, "PreviousButton", "<", at(0.5f, 0.f).by(-330.f, 40.f).sized(96.f, 80.f), {},
                          ui::Style::Neutral);
  auto& next = ui::button(hud, "NextButton", ">", at(0.5f, 0.f).by(330.f, 40.f).sized(96.f, 80.f), {}, ui::Style::Neutral);
  auto& buy = ui::button(hud, "BuyButton", "Buy", at(0.5f, 0.f).by(0.f, 40.f).sized(300.f, 80.f), {}, ui::Style::Primary);
  auto& equip = ui::button(hud, "EquipButton", "Wear", at(0.5f, 0.f).by(0.f, 40.f).sized(300.f, 80.f), {},
                           ui::Style::Secondary);
  // Buy, Wear and Wearing share one place, one for each state of a pair: not owned, owned, and on
  // the player's feet. The shop gets the three objects to show the one that fits.
  auto& worn = ui::button(hud, "EquippedButton", "Wearing", at(0.5f, 0.f).by(0.f, 40.f).sized(300.f, 80.f), {},
                          ui::Style::Neutral);
  // Shows a state and does nothing, so it cannot be pressed.
  worn.interactable = false;
  auto& play = ui::button(hud, "PlayButton", "Play", at(1.f, 1.f).by(-24.f, -110.f).sized(250.f, 64.f));
  buy.isDefault = equip.isDefault = true;
  press(prev, "Previous");
  press(next, "Next");
  press(buy, "Buy");
  // The commands are not the captions: the Wear button sends "Equipe" and Play sends "Proceed".
  // Changing a caption is free, but a command must stay as BtnController knows it.
  press(equip, "Equipe");
  press(play, "Proceed");
  shop.prev_button = &prev.gameObject();
  shop.next_button = &next.gameObject();
  shop.buy_button = &buy.gameObject();
  shop.select_button = &equip.gameObject();
  shop.selected_button = &worn.gameObject();

  // Popups.
  ui::PopupOptions yesNo;
  yesNo.buttons = ui::PopupButtons::YesNo;
  ui::PopupOptions ok;
  auto confirm = ui::popup(canvas, "ConfirmBuy", "Buy this pair?", "They will be yours to keep.", yesNo);
  ui::bind(*confirm.yes, shop, [m = &shop] { m->YNButton("Yes"); });
  ui::bind(*confirm.no, shop, [m = &shop] { m->YNButton("No"); });
  constexpr int kRewardedCash = 200;
  // The shop pays out from the same constant that the popup texts below are made from.
  shop.RewardedCash = kRewardedCash;
  ui::PopupOptions necOpts;
  // Uses the cancel button as the offer of a video: it reads "Free cash" and is bound to
  // WatchVideo, while OK just answers the message.
  necOpts.buttons = ui::PopupButtons::OkCancel;
  necOpts.okText = "OK";
  necOpts.noText = "Free cash";
  auto nec = ui::popup(canvas, "NECMessage", "Not enough cash",
                       "Save up a little more, or watch a short video for " + money::cash(kRewardedCash) + ".", necOpts);
  ui::bind(*nec.ok, shop, &playerStoreManager::OKButton);
  ui::bind(*nec.no, shop, &playerStoreManager::WatchVideo);
  // The shop holds the offer's button apart from the popup, so it can show the message with or
  // without it.
  shop.VideoButton = &nec.no->gameObject();
  auto permission = ui::popup(canvas, "PermissionForAd", "Free cash",
                              "Watch a short video to get " + money::cash(kRewardedCash) + "?", yesNo);
  ui::declineByDefault(permission);
  ui::bind(*permission.yes, shop, &playerStoreManager::WatchVideo_yes);
  ui::bind(*permission.no, shop, &playerStoreManager::WatchVideo_No);
  auto offline = ui::popup(canvas, "CheckInternet", "No connection",
                           "Videos need the internet. Check your connection and try again.", ok);
  ui::bind(*offline.ok, shop, &playerStoreManager::Ok_CheckInternet);
  auto rewarded = ui::popup(canvas, "youAreRewarded", "You are rewarded!",
                            "+" + money::cash(kRewardedCash) + " for your next pair.", ok);
  ct::GameObject* rewardedRoot = rewarded.root;
  // Closes the popup by the pointer it has copied, and plays the click through the shop's own
  // method.
  ui::bind(*rewarded.ok, shop, [rewardedRoot, m = &shop] {
    rewardedRoot->setActive(false);
    m->BtnSoundControl();
  });
  shop.ConfirmBuy = confirm.root;
  shop.NECMessage = nec.root;
  shop.PermissionForAd = permission.root;
  shop.CheckInternet = offline.root;
  shop.youAreRewarded = rewarded.root;
}

// ---------------------------------------------------------------- build list

void registerScenes(ct::Engine& engine, GameplayBuilder gameplay) {
  // The order of these calls gives the scenes their build positions, 0 for the splash up to 6 for
  // the gameplay scene, as the constants in scene_index have them. A new scene belongs at the end.
  engine.addScene(std::string(scenes::Splash), buildSplash);
  engine.addScene(std::string(scenes::AdStart), buildAdStart);
  engine.addScene(std::string(scenes::MainMenu), buildMainMenu);
  engine.addScene(std::string(scenes::ModeSelection), buildModeSelection);
  engine.addScene(std::string(scenes::VehicleSelection), buildVehicleSelection);
  engine.addScene(std::string(scenes::LevelSelection), buildLevelSelection);
  // An empty function would fail when called, so a builder that does nothing takes its place. The
  // scene is registered either way, so the one after it keeps its position.
  if (!gameplay) gameplay = [](ct::Scene&) {};
  // The builder was passed by value, so it can be moved into the engine here; it must not be used
  // after this line.
  engine.addScene(std::string(scenes::GamePlay), std::move(gameplay));
  // Added after the seven numbered scenes, so it shifts none of them; the shop buttons open it by
  // name.
  engine.addScene(std::string(scenes::ItemShop), buildItemShop);
}

}  // namespace game
