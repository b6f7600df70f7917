// The level HUD, the touch controls and the interaction HUD; the manager's dialogs, warnings and
// popups; the loading screen.
#include "content/gameplay/scene.h"
#include "content/gameplay/parts.h"
#include "content/kit/ui_kit.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/audio/clips.h"
#include "platform/fpkit/fpkit.h"
#include "platform/touch/touch.h"
#include "base/careers.h"
#include "base/money.h"
#include "base/progress.h"
#include "shell/coin_system.h"
#include "shell/control_settings.h"
#include "shell/game_manager.h"
#include "shelter/objectives.h"
#include "shelter/guidance_log.h"
#include "shelter/level_earnings.h"
#include "shelter/pointer_arrow.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game::gameplay {

namespace {

using ui::at;
using ui::center;

// A popup whose buttons are laid out by the caller: returns the panel row slot for button i of n.
ui::Place buttonSlot(int i, int n) {
  // Three buttons and their gaps stay inside the narrowest dialog panel (680 units).
  ui::Place s = ui::rowSlot(at(0.5f, 0.f).by(0.f, 40.f).sized(0.f, 72.f), i, n, 190.f, 24.f);
  s.anchor = {0.5f, 0.f};
  return s;
}

ui::Popup dialog(ct::GameObject& parent, const char* name, const char* title, const char* message,
                 ct::Vec2 size = {680.f, 420.f}) {
  ui::PopupOptions o;
  o.buttons = ui::PopupButtons::None;
  o.size = size;
  return ui::popup(parent, name, title, message, o);
}

ct::Button& dialogButton(const ui::Popup& p, const std::string& suffix, const char* text, int i, int n,
                         std::function<void()> fn, ui::Style style = ui::Style::Primary) {
  return ui::button(*p.panel, p.root->name() + "_" + suffix, text, buttonSlot(i, n), std::move(fn), style);
}

std::vector<ct::Ref<ct::GameObject>> stars(const ui::Popup& p, const char* prefix) {
  std::vector<ct::Ref<ct::GameObject>> out;
  for (int i = 0; i < 3; ++i) {
    auto& s = ui::star(*p.panel, prefix + std::to_string(i),
                       at(0.5f, 1.f).by(static_cast<float>(i - 1) * 110.f, -152.f).sized(90.f, 90.f));  // below the title
    s.getComponent<ct::UIRect>()->pivot = {0.5f, 0.5f};
    s.gameObject().transform().setLocalScale(ct::Vec3(0.1f));  // the completion grows them to 1
    out.emplace_back(&s.gameObject());
  }
  return out;
}

// A warning line over the middle of the screen; the manager shows and hides the label's object.
ct::TextLabel& warning(ct::GameObject& parent, const char* name, const char* text, float y) {
  auto& l = ui::label(parent, name, text, at(0.5f, 0.5f).by(0.f, y).sized(900.f, 70.f), ui::fonts::heading,
                      ui::palette::danger);
  l.bold = true;
  l.gameObject().setActive(false);
  return l;
}

// The balance's "$" caption: the laptop's purchase writes the amount with its own "$ " (as every
// laptop figure reads), the other writers the bare amount; either way one "$" shows.
class DollarCaption : public ct::Component {
 public:
  ct::Ref<ct::TextLabel> amount;
  void lateUpdate() override {
    if (!amount) return;
    const bool own = amount->text.starts_with("$");
    auto* self = getComponent<ct::TextLabel>();
    if (self) self->text = own ? "" : "$";
  }
};

// The clock's last ten seconds: the label beats and turns red while "Timer Txt Anim" plays.
class ClockBeat : public ct::StateBehaviour {
 public:
  void onStateUpdate(ct::Animator& a, const std::string&) override {
    const float t = a.stateTime();
    const float beat = 0.5f + 0.5f * std::cos(t * 2.f * 3.14159265f);  // one beat a second
    a.gameObject().transform().setLocalScale(ct::Vec3(1.f + 0.18f * beat));
    if (auto* l = a.getComponent<ct::TextLabel>()) {
      const ct::Color from = ui::palette::ink, to = ui::palette::danger;
      const float k = 0.4f + 0.6f * beat;
      l->color = {from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k, 1.f};
    }
  }
};

std::shared_ptr<const ct::AnimatorController> clockController() {
  static const auto c = [] {
    auto k = std::make_shared<ct::AnimatorController>();
    k->addState("Idle", 1.f, true);
    k->addState("Timer Txt Anim", 1.f, true);
    k->addBehaviour("Timer Txt Anim", std::make_shared<ClockBeat>());
    return k;
  }();
  return c;
}

// Types a dialog's line out when the dialog first opens.
void typeOnOpen(ct::StyledText& label) {
  auto& o = label.gameObject();
  auto& click = o.addComponent<ct::AudioSource>();
  click.clip = ct::ClipLibrary::shared().get("ButtonClick");
  click.playOnAwake = false;
  click.volume = 0.3f;
  auto& typer = o.addComponent<TextTyper>();
  typer.objective_text = label.text;
  typer.letterPause = 0.04f;
  label.text.clear();
}

}  // namespace

GameplayHud buildHud(ct::Scene& s, gameManager& gm) {
  auto& hudCanvas = ui::canvasRoot(s, "HUDCanvas", 10);
  auto& hud = ui::group(hudCanvas.gameObject(), "HUD");
  // The top row: coins on the left, the instruction bar in the middle, pause on the right. The bar
  // is as wide as the narrowest window leaves between them; long instructions shrink to fit.
  auto& bar = ui::panel(hud, "InstructionBar", at(0.5f, 1.f).by(0.f, -16.f).sized(600.f, 64.f));
  bar.raycastTarget = false;
  auto& instruction = ui::body(bar.gameObject(), "InstructionText", "", ui::fillParent(6.f), ui::fonts::body);
  instruction.color = ui::palette::ink;
  auto& arrow = ui::image(hud, "PointerArrow", "arrow", at(0.5f, 1.f).by(0.f, -96.f).sized(64.f, 64.f),
                          ui::palette::primary);
  arrow.raycastTarget = false;
  arrow.gameObject().addComponent<PointerArrowOff>();
  arrow.gameObject().addComponent<PointerArrowPulse>();
  arrow.gameObject().addComponent<PointerArrowAim>();
  arrow.gameObject().setActive(false);
  // On the canvas root, which stays on while the HUD comes and goes.
  {
    auto& told = hudCanvas.gameObject().addComponent<GuidanceLog>();
    told.Instruction = &instruction;
    told.Bar = &bar.gameObject();
    bar.gameObject().setActive(false);  // nothing to say yet
  }
  auto& pauseBtn = ui::button(hud, std::string(names::PauseButton), "II", at(1.f, 1.f).by(-20.f, -20.f), {}, ui::Style::Icon);
  pauseBtn.isCancel = true;  // Esc pauses
  ui::bind(pauseBtn, gm, &gameManager::Pause);

  auto& stats = ui::group(hud, "Stats");
  auto& coins = ui::panel(stats, "CoinCounter", at(0.f, 1.f).by(20.f, -20.f).sized(190.f, 64.f));
  ui::image(coins.gameObject(), "CoinIcon", "coin", at(0.f, 0.5f).by(10.f, 0.f).sized(44.f, 44.f), ui::palette::accent);
  auto& coinText = ui::label(coins.gameObject(), "CoinText", " 0", at(0.f, 0.5f).by(64.f, 0.f).sized(110.f, 50.f),
                             ui::fonts::body, ui::palette::ink, ct::TextAlign::MiddleLeft);
  auto& balance = ui::panel(stats, "UserBalance", at(0.f, 1.f).by(20.f, -96.f).sized(380.f, 64.f));
  balance.gameObject().setActive(false);
  // "$ " before the two decimals, as the laptop writes money.
  auto& dollar = ui::label(balance.gameObject(), "UserBalanceDollar", "$", at(0.f, 0.5f).by(14.f, 0.f).sized(22.f, 50.f),
                           ui::fonts::body, ui::palette::ink, ct::TextAlign::MiddleLeft);
  auto& balanceText = ui::label(balance.gameObject(), "UserBalanceText", "650.00",
                                at(0.f, 0.5f).by(38.f, 0.f).sized(150.f, 50.f), ui::fonts::body, ui::palette::ink,
                                ct::TextAlign::MiddleLeft);
  dollar.gameObject().addComponent<DollarCaption>().amount = &balanceText;
  auto& watchBtn = ui::button(balance.gameObject(), "WatchVideoBtn", "+ $100",
                              at(1.f, 0.5f).by(-8.f, 0.f).sized(170.f, 52.f), {}, ui::Style::Secondary);
  ui::bind(watchBtn, gm, &gameManager::WatchVideo);
  // The clock goes under the coins and the store's balance, clear of the instruction bar.
  auto& timeUi = ui::panel(stats, "TimeUi", at(0.f, 1.f).by(20.f, -172.f).sized(200.f, 64.f));
  timeUi.gameObject().setActive(false);
  auto& clock = ui::label(timeUi.gameObject(), "gamePlayTime", "00:00", ui::fillParent(6.f), ui::fonts::body);
  clock.getComponent<ct::UIRect>()->pivot = {0.5f, 0.5f};  // beats about its middle
  clock.gameObject().addComponent<ct::Animator>(clockController());
  // The keys, bottom left, where the touch joystick would be (hidden when the touch controls show).
  auto& keysHint = ui::group(hud, "ControlsHint", at(0.f, 0.f).by(20.f, 20.f).sized(640.f, 44.f));
  auto& keysBox = ui::panel(keysHint, "ControlsHintBox", ui::fillParent(), {0.16f, 0.12f, 0.10f, 0.55f});
  keysBox.raycastTarget = false;
  auto& keysText = ui::body(keysBox.gameObject(), "ControlsHintText", ControlsHint::keysLine(), ui::fillParent(6.f),
                            ui::fonts::small);
  keysText.color = {1, 1, 1, 0.95f};
  keysHint.addComponent<ControlsHint>().Text = &keysText;
  // Light letters on a dark strip: it shows over the brown counter.
  auto& tapHint = ui::panel(hud, "TapItemIndication", at(0.5f, 0.f).by(0.f, 200.f).sized(420.f, 56.f),
                            {0.16f, 0.12f, 0.10f, 0.78f});
  tapHint.raycastTarget = false;
  ui::label(tapHint.gameObject(), "TapItemIndicationText", "Tap an item to scan it", ui::fillParent(6.f), ui::fonts::body,
            {1, 1, 1, 1});
  tapHint.gameObject().setActive(false);

  // ---- touch controls and the interaction HUD ----
  auto& controllerCanvas = ui::canvasRoot(s, "ControllerCanvas", 15);
  auto& touch = ct::buildTouchControls(controllerCanvas.gameObject());
  auto& imObj = s.create("InteractionManager");
  auto& im = imObj.addComponent<ct::InteractionManager>();
  im.buildHud = false;
  auto& ihud = ct::buildInteractionHud(imObj);
  im.hud = &ihud;

  GameplayHud out;
  out.canvas = &hudCanvas;
  out.hud = &hud;
  out.stats = &stats;
  out.instruction = &instruction;
  out.pointer = &arrow.gameObject();
  out.coinCounter = &coins.gameObject();
  out.coinText = &coinText;
  out.balance = &balance.gameObject();
  out.balanceText = &balanceText;
  out.watchVideo = &watchBtn.gameObject();
  out.timeUi = &timeUi.gameObject();
  out.clock = &clock;
  out.tapHint = &tapHint.gameObject();
  out.controllerCanvas = &controllerCanvas;
  out.touch = &touch;
  out.interaction = &im;
  out.interactionHud = &ihud;
  return out;
}

void buildDialogs(ct::Scene& s, gameManager& gm, const GameplayHud& hud) {
  auto& dialogs = ui::canvasRoot(s, "DialogsCanvas", 60).gameObject();
  using GM = gameManager;
  auto bind = [&gm](ct::Button& b, void (GM::*op)()) { ui::bind(b, gm, op); };

  auto pause = dialog(dialogs, "PauseDialog", "Paused", "Take a breather. Everything will wait for you.");
  auto& resume = dialogButton(pause, "Resume", "Resume", 0, 3, {}, ui::Style::Secondary);
  resume.isDefault = resume.isCancel = true;  // Esc again resumes
  bind(resume, &GM::Resume);
  bind(dialogButton(pause, "Settings", "Settings", 1, 3, {}, ui::Style::Neutral), &GM::Setting);
  bind(dialogButton(pause, "Menu", "Menu", 2, 3, {}), &GM::Menu);

  auto complete = dialog(dialogs, "LevelCompleteDialog", "Level Complete!", "", {700.f, 440.f});
  complete.message->text = "Great work, caretaker!";
  complete.message->getComponent<ct::UIRect>()->anchoredPosition = {0.f, -24.f};
  typeOnOpen(*complete.message);
  gm.LevelCompleteStars = stars(complete, "LevelCompleteStar");
  {
    // What the level earned, under the praise.
    auto& earned = ui::label(*complete.panel, "LevelCompleteCoins", "", at(0.5f, 0.5f).by(0.f, -70.f).sized(600.f, 40.f),
                             ui::fonts::body, ui::palette::ink);
    auto& e = dialogs.addComponent<LevelEarnings>();
    e.Dialog = complete.root;
    e.Line = &earned;
  }
  auto& next = dialogButton(complete, "Next", "Next", 0, 3, {}, ui::Style::Secondary);
  next.isDefault = true;
  bind(next, &GM::Next);
  bind(dialogButton(complete, "Retry", "Retry", 1, 3, {}, ui::Style::Neutral), &GM::Retry);
  bind(dialogButton(complete, "Menu", "Menu", 2, 3, {}), &GM::Menu);

  // The store's twelfth level ends its regular days but opens the refill day (16): the dialog
  // says so there rather than that everything is done.
  const bool storeDayTwelve = progress::storedCareer() == careerNumber(Career::Store) &&
                              progress::levelIndex(kStoreLevelCount) == kLastLevelIndex;
  auto gameDone = dialog(dialogs, "GameCompleteDialog", storeDayTwelve ? "Store Days Complete!" : "All Levels Complete!",
                         "", {700.f, 440.f});
  gameDone.message->text = storeDayTwelve ? "One more day waits: level 16, restocking the shelves, is open now."
                                          : "You have done it all. Thank you for caring!";
  gameDone.message->getComponent<ct::UIRect>()->anchoredPosition = {0.f, -40.f};
  typeOnOpen(*gameDone.message);
  gm.GameCompleteStars = stars(gameDone, "GameCompleteStar");
  bind(dialogButton(gameDone, "Retry", "Retry", 0, 2, {}, ui::Style::Neutral), &GM::Retry);
  bind(dialogButton(gameDone, "Menu", "Menu", 1, 2, {}), &GM::Menu);

  auto adLoading = dialog(dialogs, "AdLoadingPanel", "One Moment", "Loading ad...", {520.f, 280.f});

  // The controls dialog's OK is its first child: it grows in a few seconds after the dialog opens.
  // Drawn before the panel, it is the panel's own bottom band (the button face on it), so it sits
  // on the panel rather than hanging below it.
  auto& controls = ui::background(dialogs, "ControlsInstructionDialog", ui::palette::backdrop, true).gameObject();
  controls.addComponent<ct::ModalPanel>();
  auto& okBand = ui::panel(controls, "ControlsInstructionDialog_OK", center().by(0.f, -150.f).sized(760.f, 110.f));
  auto& okFace = ui::image(okBand.gameObject(), "ControlsInstructionDialog_OKFace", "button",
                           center().by(0.f, -2.f).sized(240.f, 72.f), ui::styleColor(ui::Style::Primary));
  okFace.type = ct::ImageType::Sliced;
  okFace.raycastTarget = false;
  ui::label(okFace.gameObject(), "ControlsInstructionDialog_OKLabel", "OK", ui::fillParent(6.f), ui::fonts::button,
            ui::palette::onButton)
      .bold = true;
  auto& controlsOk = okBand.gameObject().addComponent<ct::Button>();
  controlsOk.targetGraphic = &okFace;
  okBand.gameObject().transform().setLocalScale(ct::Vec3(0.01f));
  controlsOk.isDefault = controlsOk.isCancel = true;
  bind(controlsOk, &GM::CloseControlsInstructionPanel);
  auto& controlsPanel = ui::panel(controls, "ControlsInstructionPanel", center().by(0.f, 70.f).sized(760.f, 350.f));
  ui::title(controlsPanel.gameObject(), "ControlsInstructionTitle", "How to Play",
            at(0.5f, 1.f).by(0.f, -60.f).sized(600.f, 60.f), ui::fonts::heading);
  ui::body(controlsPanel.gameObject(), "ControlsInstructionText",
           "Walk with W A S D (or the joystick on a touch screen) and look around with the mouse (or drag on "
           "the right half of the screen). Press E or click to pick things up, put them down, sit and open "
           "doors. Esc pauses; the keys can be changed in Settings.",
           center().by(0.f, -30.f).sized(680.f, 220.f));
  controls.setActive(false);

  auto failed = dialog(dialogs, "LevelFailedDialog", "Time's Up", "Don't worry, every caretaker has busy days. Try again!");
  auto& retry = dialogButton(failed, "Retry", "Retry", 0, 2, {}, ui::Style::Secondary);
  retry.isDefault = true;
  bind(retry, &GM::Retry);
  bind(dialogButton(failed, "Menu", "Menu", 1, 2, {}), &GM::Menu);

  gm.Dialogs = {pause.root, complete.root, gameDone.root, adLoading.root, &controls, failed.root};
  gm.ControlsInstructionPanel = &controls;

  auto story = ui::popup(dialogs, "Story", "Today's Task", "");
  ui::bind(*story.ok, gm, &GM::OK_Objective);
  gm.Story = story.root;
  gm.textComp = story.message;

  gm.BasketWarningText = &warning(dialogs, "BasketWarningText", "Pick Up A Basket First", 120.f);
  gm.PickItemsWarningText = &warning(dialogs, "PickItemsWarningText", "Take The Items Out Of The Box First", 40.f);
  gm.TrashBinWarningText = &warning(dialogs, "TrashBinWarningText", "", -40.f);

  ui::PopupOptions yesNo;
  yesNo.buttons = ui::PopupButtons::YesNo;
  auto basketFull = ui::popup(dialogs, "BasketFullWarningPopup", "Basket Full",
                              "Your basket cannot hold any more. Empty it and start your shopping again?", yesNo);
  bind(*basketFull.yes, &GM::Yes_BasketFullPopup);
  bind(*basketFull.no, &GM::No_BasketFullPopup);
  gm.BasketFullWarningPopup = basketFull.root;
  // The loan is the money the store career starts with.
  auto loan = ui::popup(dialogs, "BankLoanPopup", "Bank Loan",
                        "The bank has lent you " + money::dollars(progress::kStartMoney) +
                            " to set up your store. Spend it wisely!");
  bind(*loan.ok, &GM::OK_BankLoanPopup);
  gm.BankLoanPopup = loan.root;

  auto permission = ui::popup(dialogs, "PermissionForAd", "Need More Money?",
                              "Watch a short video to get $ 100.00 for your store.", yesNo);
  ui::declineByDefault(permission);
  bind(*permission.yes, &GM::WatchVideo_yes);
  bind(*permission.no, &GM::WatchVideo_No);
  auto noNet = ui::popup(dialogs, "CheckInternet", "No Connection",
                         "Please check your internet connection and try again.");
  bind(*noNet.ok, &GM::Ok_CheckInternet);
  auto noAd = ui::popup(dialogs, "AdNotAvailable", "No Video", "No video is available right now. Try again later.");
  bind(*noAd.ok, &GM::Ok_CheckInternet);
  auto rewarded = ui::popup(dialogs, "youAreRewarded", "Reward!", "$ 100.00 has been added to your balance.");
  bind(*rewarded.ok, &GM::ok_RewardedPannel);
  gm.PermissionForAd = permission.root;
  gm.CheckInternet = noNet.root;
  gm.AdNotAvailable = noAd.root;
  gm.youAreRewarded = rewarded.root;
  gm.WatchVideoBtn = hud.watchVideo;

  // The coin counter; its refusal popup is the computer's (content/shelter/computer.cpp).
  auto& coinSystem = hud.coinCounter->addComponent<CoinSystem>();
  coinSystem.text = hud.coinText;
}

void buildLoadingScreen(ct::Scene& s, gameManager& gm) {
  ct::registerSprite("loading_ad", {300.f, 300.f});  // a square card (the renderer draws it)
  auto& loadingCanvas = ui::canvasRoot(s, "LoadingCanvas", 100);
  auto& loading = ui::background(loadingCanvas.gameObject(), "Loading", ui::palette::background, true).gameObject();
  auto& loadingTitle = ui::image(loading, "LoadingTitile", "paw", center().by(0.f, 60.f).sized(200.f, 200.f),
                                 ui::palette::primary);
  ui::title(loading, "LoadingText", "Loading...", center().by(0.f, -120.f).sized(600.f, 70.f));
  loading.setActive(false);
  gm.Loading = &loading;
  gm.LoadingTitile = &loadingTitle;
  gm.LoadingAd = "loading_ad";
}

}  // namespace game::gameplay
