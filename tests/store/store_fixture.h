/*
 * Runs the store scripts in a small scene on a real engine, with an in-memory save in place of the
 * player's. SetUp installs the save, load stores the level number and builds the scene, and build
 * points the shared references at the new objects before it calls the test's own content function.
 * Those references can be used only after a load. The save outlives a reload while the scene
 * objects do not, so progress carries over between loads in one test. Time moves only when a test
 * ticks the engine.
 */
#pragma once
// A gameplay scene with just what the store scripts touch: the gameplay manager on the store
// career at a chosen level index (16 level roots), its HUD switches and popups, the laptop with
// a small catalogue, the cart, the trash bin and the sign. A test adds its level's objects to the
// level root before the scene starts.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fpkit/fpkit.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "shell/game_manager.h"
#include "base/keys.h"
#include "store/cart.h"
#include "store/items.h"
#include "store/laptop.h"
#include "store/stock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class StoreTest : public ::testing::Test {
 protected:
  // Sizes the level roots, start marks, level data and story texts alike, so a level index passed
  // to load has to lie between 0 and 15.
  static constexpr int kLevels = 16;
  // A tick of 10 ms; the finest timing tolerances in the tests are two of these.
  static constexpr double kDt = 0.01;

  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    // The log capture is shared by the whole process, so messages from an earlier test would
    // otherwise satisfy this one's checks.
    ct::log::clearCapture();
    // Has to come before any load, because the scripts and build read their progress from the
    // installed save.
    ct::usePrefs(&save);
    save.setInt(game::keys::FirstPlay, 1);
    save.setInt(game::keys::SceneNumber, 1);
    save.setFloat(game::keys::Money, 650.f);
  }
  // The save is a member of this fixture, so the global pointer has to be dropped before the
  // fixture is destroyed.
  void TearDown() override { ct::usePrefs(nullptr); }

  // Builds and starts the scene at level index `level`; `content` fills the level root.
  void load(int level, std::function<void(ct::Scene&, ct::GameObject& root)> content = {}) {
    // The stored number counts from 1 while level counts from 0: index 2 is stored as 3, and build
    // subtracts 1 again to find the root.
    save.setInt(game::keys::Level_Number, level + 1);
    // Kept in a member because the scene builder is registered once and runs on every load; each
    // run picks up the content given last.
    content_ = std::move(content);
    if (engine.sceneCount() == 0) engine.addScene("06_GamePlay", [this](ct::Scene& s) { build(s); });
    engine.loadSceneNow(0);
    engine.tick(kDt);  // start steps run; the level root is switched on
  }
  // Adding 0.5 rounds to the nearest frame. Without it, a quotient that falls just below 65 for
  // 0.65 s would be cut to 64.
  void seconds(double s) { engine.tickFrames(static_cast<int>(s / kDt + 0.5), kDt); }
  bool shown(const ct::Ref<ct::GameObject>& o) const { return o && o->activeInHierarchy(); }
  // Reads the object's own switch only, so it can be true beneath an inactive parent, where shown
  // would be false. Both give false for an empty reference.
  bool shownSelf(const ct::Ref<ct::GameObject>& o) const { return o && o->activeSelf(); }
  std::string instructionText() const { return gm->InstructionText ? gm->InstructionText->text : ""; }
  bool controllerOn() const { return gm->ControllerCanvas->enabled(); }
  bool completed() const { return gm->gameStatus == game::GameStatus::LevelComplete; }
  float moneyNow() const { return save.getFloat(game::keys::Money); }

  ct::GameObject& obj(ct::GameObject& parent, const std::string& name, bool on = true) {
    auto& o = parent.createChild(name);
    o.setActive(on);
    return o;
  }
  ct::GameObject& obj(ct::Scene& s, const std::string& name, bool on = true) {
    auto& o = s.create(name);
    o.setActive(on);
    return o;
  }

  // A catalogue entry: a card whose children are a picture, the button and the purchased badge.
  ct::Ref<ct::Button> entry(ct::GameObject& panel, const std::string& name) {
    auto& card = obj(panel, name + "Card");
    obj(card, name + "Picture");
    auto& b = obj(card, name).addComponent<ct::Button>();
    b.gameObject().addComponent<game::AttentionPulse>();
    // Starts locked, so a pressable button in a test means that a script unlocked it.
    b.interactable = false;
    obj(card, name + "Badge", false);
    return &b;
  }

  ct::MemoryPrefs save;  // the save file
  ct::Engine engine;
  ct::Ref<game::gameManager> gm;
  ct::Ref<game::LaptopManager> laptop;
  ct::Ref<game::CartManager> cart;
  ct::Ref<ct::GameObject> levelRoot, trashBin, bankLoan, permission;
  std::vector<ct::Ref<ct::GameObject>> movement;

 private:
  void build(ct::Scene& s) {
    auto& canvasObj = s.create("Canvas");
    auto& canvas = canvasObj.addComponent<ct::Canvas>();
    auto& controller = canvasObj.createChild("Controls").addComponent<ct::Canvas>();
    auto& g = s.create("GameManager").addComponent<game::gameManager>();
    gm = &g;
    // Both modes get a full set of roots, but the tests use mode 1, which matches the scene number
    // written in SetUp.
    for (int m = 0; m < 2; ++m) {
      auto& mode = obj(s, "Mode" + std::to_string(m), false);
      auto& marks = obj(s, "Starts" + std::to_string(m), false);
      for (int i = 0; i < kLevels; ++i) {
        // Roots start off; the manager switches on the one for the saved level, which starts the
        // test's scripts under it.
        mode.createChild("Level" + std::to_string(i)).setActive(false);
        marks.createChild("Start" + std::to_string(i));
      }
      g.ModeContainer.push_back(&mode);
      g.EnvContainer.push_back(&obj(s, "Env" + std::to_string(m), false));
      g.ModePositionContainer.push_back(&marks);
    }
    g.AllLevelsData.resize(kLevels);
    g.StoryTxt.assign(kLevels, "");
    // hud and Hud are two separate fields, each with its own object; the tests check the
    // lower-case one.
    g.hud = &obj(s, "hud");
    g.Hud = &obj(s, "Hud");
    g.ControlHuds = {&canvas};
    g.ControllerCanvas = &controller;
    g.InteractionHud = &obj(s, "InteractionHud");
    // The fixture keeps the same references as the manager, so tests can read the scale that
    // scripts give these buttons.
    movement = {&obj(s, "Joystick"), &obj(s, "RunButton")};
    g.MovementButtons = movement;
    g.InstructionText = &obj(s, "Instruction").addComponent<ct::Text>();
    g.UserBalanceText = &obj(s, "UserBalanceText").addComponent<ct::Text>();
    g.UserBalance = &obj(s, "UserBalance", false);
    g.DepthOnlyCamera = &obj(s, "DepthOnlyCamera");
    g.PlayerData = &obj(s, "PlayerData");
    for (int d = 0; d < 6; ++d) g.Dialogs.push_back(&obj(s, "Dialog" + std::to_string(d), false));
    g.BasketWarningText = &obj(s, "BasketWarning", false).addComponent<ct::Text>();
    g.PickItemsWarningText = &obj(s, "PickWarning", false).addComponent<ct::Text>();
    g.TrashBinWarningText = &obj(s, "TrashWarning", false).addComponent<ct::Text>();
    bankLoan = &obj(s, "BankLoanPopup", false);
    g.BankLoanPopup = bankLoan;
    permission = &obj(s, "PermissionForAd", false);
    g.PermissionForAd = permission;
    g.CounterDock = &obj(s, "CounterDock", false);
    g.PlayerBasket = &obj(s, "PlayerBasket", false);
    g.Broom = &obj(s, "HeldBroom", false);
    g.LaptopPanel = &obj(s, "LaptopPanel", false);
    g.LaptopDock = &obj(s, "LaptopDock");
    auto& sign = obj(s, "OpenClose");
    sign.addComponent<ct::BoxCollider>(ct::Vec3(1.f));
    g.OpenClose = &sign;
    auto& bin = obj(s, "TrashBin");
    bin.transform().setPosition({10, 0, 0});
    // Off until a script enables it, which lets the stock tests see when the bin becomes usable.
    bin.addComponent<ct::BoxCollider>(ct::Vec3(1.f)).setEnabled(false);
    auto& tb = bin.addComponent<game::TrashBin>();
    tb.BinTransform = &obj(bin, "BinTransform");
    trashBin = &bin;
    g.TrashBin = &bin;

    // The laptop: products (8 entries) and furniture (4 entries), a category button each.
    auto& lo = obj(s, "Laptop");
    auto& lm = lo.addComponent<game::LaptopManager>();
    laptop = &lm;
    lm.BuyButon = &obj(lo, "Buy");
    lm.BuyButon->addComponent<ct::Button>();
    lm.CartAmountText = &obj(lo, "CartAmount").addComponent<ct::Text>();
    lm.UserBalanceText = &obj(lo, "Balance").addComponent<ct::Text>();
    // Shares the manager's panel object, so the manager's field has to be filled first.
    lm.LaptopPanel = g.LaptopPanel;
    for (const char* c : {"ProductsTab", "FurnitureTab"}) {
      auto& b = obj(lo, c).addComponent<ct::Button>();
      obj(b.gameObject(), std::string(c) + "Marker", false);
      lm.CategoryButtons.emplace_back(&b);
    }
    auto& products = obj(lo, "ProductsPanel", false);
    auto& furniture = obj(lo, "FurniturePanel", false);
    // Products are panel 0 and furniture panel 1, in the same order as the category buttons.
    lm.ItemsPanels = {&products, &furniture};
    for (int i = 0; i < 8; ++i) lm.ProductsItemButtons.push_back(entry(products, "Product" + std::to_string(i)));
    for (int i = 0; i < 4; ++i) lm.FurnitureItemButtons.push_back(entry(furniture, "Rack" + std::to_string(i)));

    auto& co = obj(s, "Cart");
    cart = &co.addComponent<game::CartManager>();
    cart->TotalPriceTxt = &obj(co, "Total").addComponent<ct::Text>();
    cart->CashCounter = &obj(co, "CashCounter");
    cart->CashCounterArrowIndication = &obj(co, "CashCounterArrow", false);

    const int level = save.getInt(game::keys::Level_Number) - 1;
    levelRoot = g.ModeContainer[1]->child(static_cast<size_t>(level));
    // Runs last, so the content can use the manager, laptop, cart and bin, and still before the
    // first tick starts the scripts.
    if (content_) content_(s, *levelRoot);
  }

  std::function<void(ct::Scene&, ct::GameObject&)> content_;
};
