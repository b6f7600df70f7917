// The boot shop as built for the game, pressed like a player presses it: paging, buying with
// cash after a confirmation, refusals, wearing only owned pairs, the stored keys, and the pair the
// gameplay scene puts on the player.
#include "content/screens/screens.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/fpkit/fpkit.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "base/keys.h"
#include "base/scenes.h"
#include "store/item_shop.h"

#include <gtest/gtest.h>

namespace keys = game::keys;

namespace {

class ItemShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::Random::seed(5);
    ct::usePrefs(&save);
    save.setInt(keys::Consent, 1);
    save.setInt(keys::Demo, 1);  // a returning player: the menu, not the first-play demo
    game::registerScenes(engine, [](ct::Scene& s) { s.create("GamePlayRoot"); });
  }
  void TearDown() override { ct::usePrefs(nullptr); }

  void open() {
    engine.loadSceneNow(game::scenes::index::ItemShop);
    engine.tick(kFrame);
    shop = engine.findComponent<game::playerStoreManager>();
    ASSERT_TRUE(shop);
  }
  ct::GameObject* find(std::string_view name) { return engine.findByName(name); }
  bool shown(std::string_view name) { return find(name) != nullptr; }
  std::string text(std::string_view name) {
    auto* o = find(name);
    return o ? o->getComponent<ct::TextLabel>()->text : "";
  }
  // A click at the button's centre; false when a click there would not reach it.
  bool press(std::string_view name) {
    auto* o = find(name);
    if (!o) return false;
    auto* sel = o->getComponent<ct::Selectable>();
    auto* rect = o->getComponent<ct::UIRect>();
    if (!sel || !rect || !ct::UISystem::get().isClickable(*sel)) return false;
    auto& in = ct::InputSystem::get();
    in.feedMouseMove(ct::UISystem::screenCenter(*rect));
    in.feedMouseButton(ct::mouse::Left, true);
    engine.tick(kFrame);
    in.feedMouseButton(ct::mouse::Left, false);
    engine.tick(kFrame);
    return true;
  }

  static constexpr double kFrame = 1.0 / 60;
  ct::MemoryPrefs save;
  ct::Engine engine;
  game::playerStoreManager* shop = nullptr;
};

TEST_F(ItemShopTest, APlayerPagesBuysAfterConfirmingAndWearsThePair) {
  save.setInt(keys::Cash, 1000);
  open();
  EXPECT_EQ(save.getInt(keys::buyItemKey(0)), 1);
  EXPECT_EQ(text("TotalCashText"), "$ 1000");
  EXPECT_TRUE(shown("BootCard1"));
  EXPECT_TRUE(shown("BootPair1"));
  EXPECT_TRUE(shown("EquippedButton"));  // everyone wears the first pair
  EXPECT_FALSE(shown("BuyButton"));
  EXPECT_FALSE(shown("PreviousButton"));
  const auto pairs = game::shopItems();

  ASSERT_TRUE(press("NextButton"));
  EXPECT_TRUE(shown("BootCard2"));
  EXPECT_FALSE(shown("BootCard1"));
  EXPECT_TRUE(shown("BootPair2"));
  EXPECT_FALSE(shown("BootPair1"));
  EXPECT_EQ(text("BootCard2Price"), "400");
  EXPECT_FLOAT_EQ(shop->FirstProperty->value(), game::walkBar(pairs[1]));
  EXPECT_FLOAT_EQ(shop->ThirdProperty->value(), game::jumpBar(pairs[1]));
  EXPECT_FALSE(shown("EquipButton"));  // not owned: no wearing it
  ASSERT_TRUE(press("BuyButton"));
  ASSERT_TRUE(shown("ConfirmBuy"));
  EXPECT_EQ(save.getInt(keys::Cash), 1000);  // nothing is paid before the yes
  ASSERT_TRUE(press("ConfirmBuy_Yes"));
  EXPECT_FALSE(shown("ConfirmBuy"));
  EXPECT_EQ(save.getInt(keys::Cash), 600);
  EXPECT_EQ(text("TotalCashText"), "$ 600");
  EXPECT_EQ(save.getInt(game::shopItemKey(1)), 1);
  EXPECT_EQ(game::shopItemKey(1), "BuyItem_101");
  EXPECT_EQ(save.getInt(keys::buyItemKey(1)), 0) << "the vehicle of the same number is not handed out";
  EXPECT_FALSE(shown("BootCard2PriceBadge"));
  EXPECT_FALSE(shown("BuyButton"));
  ASSERT_TRUE(press("EquipButton"));
  EXPECT_EQ(save.getInt(keys::EquipeItem), 1);
  EXPECT_EQ(save.getInt(keys::CurrentItem), 1);
  EXPECT_TRUE(shown("EquippedButton"));
  EXPECT_FALSE(shown("EquipButton"));

  // Back to the first pair: owned, not worn now; then to the last pair, where paging stops.
  ASSERT_TRUE(press("PreviousButton"));
  EXPECT_TRUE(shown("EquipButton"));
  EXPECT_FALSE(shown("PreviousButton"));
  while (press("NextButton")) {
  }
  EXPECT_EQ(shop->arrayIndex, static_cast<int>(pairs.size()) - 1);
  EXPECT_FALSE(shown("NextButton"));
  EXPECT_TRUE(shown("PreviousButton"));

  // Played on: the level screen; and a pair bought stays bought on the next visit.
  ASSERT_TRUE(press("PlayButton"));
  engine.tickUntil([&] { return engine.activeSceneName() == game::scenes::LevelSelection; }, 2, kFrame);
  EXPECT_EQ(engine.activeSceneName(), game::scenes::LevelSelection);
  open();
  ASSERT_TRUE(press("NextButton"));
  EXPECT_TRUE(shown("EquippedButton"));
  EXPECT_FALSE(shown("BuyButton"));
}

TEST_F(ItemShopTest, ShortOfCashOrSayingNoBuysNothingAndOnlyOwnedPairsCanBeWorn) {
  save.setInt(keys::Cash, 399);
  open();
  ASSERT_TRUE(press("NextButton"));
  ASSERT_TRUE(press("BuyButton"));
  EXPECT_TRUE(shown("NECMessage"));
  EXPECT_FALSE(shown("ConfirmBuy"));
  ASSERT_TRUE(press("NECMessage_OK"));
  EXPECT_FALSE(shown("NECMessage"));
  EXPECT_EQ(save.getInt(keys::Cash), 399);
  EXPECT_EQ(save.getInt(game::shopItemKey(1)), 0);

  // A yes with no confirmed purchase pending, and a pair that is not owned: both refused.
  shop->YNButton("Yes");
  shop->BtnController("Equipe");
  EXPECT_EQ(save.getInt(game::shopItemKey(1)), 0);
  EXPECT_EQ(save.getInt(keys::EquipeItem), 0);
  EXPECT_EQ(save.getInt(keys::Cash), 399);

  save.setInt(keys::Cash, 400);
  ASSERT_TRUE(press("BuyButton"));
  ASSERT_TRUE(press("ConfirmBuy_No"));
  EXPECT_FALSE(shown("ConfirmBuy"));
  EXPECT_EQ(save.getInt(keys::Cash), 400);
  EXPECT_EQ(save.getInt(game::shopItemKey(1)), 0);
}

TEST_F(ItemShopTest, ShortOfCashAVideoOffersFreeCash) {
  save.setInt(keys::Cash, 100);
  open();
  ASSERT_TRUE(press("NextButton"));
  ASSERT_TRUE(press("BuyButton"));
  ASSERT_TRUE(press("NECMessage_No"));  // "Free cash"
  EXPECT_FALSE(shown("NECMessage"));
  ASSERT_TRUE(shown("PermissionForAd"));
  ct::Device::setReachability(ct::Reachability::NotReachable);
  ASSERT_TRUE(press("PermissionForAd_Yes"));
  EXPECT_TRUE(shown("CheckInternet"));
  EXPECT_EQ(save.getInt(keys::Cash), 100);
  ASSERT_TRUE(press("CheckInternet_OK"));
  ct::Device::setReachability(ct::Reachability::ReachableViaLocalAreaNetwork);
  shop->RewardSuccessfull();  // the video watched to its end
  EXPECT_EQ(save.getInt(keys::Cash), 300);
  EXPECT_EQ(text("TotalCashText"), "$ 300");
  EXPECT_TRUE(shown("youAreRewarded"));
}

TEST_F(ItemShopTest, TheMainMenuAndTheLevelScreenLeadToTheShopAndItsBackButtonToTheMenu) {
  for (int from : {game::scenes::index::MainMenu, game::scenes::index::LevelSelection}) {
    SCOPED_TRACE(from);
    engine.loadSceneNow(from);
    engine.tickFrames(6, kFrame);
    ASSERT_TRUE(press("ShopButton"));
    ASSERT_TRUE(engine.tickUntil([&] { return engine.activeSceneName() == game::scenes::ItemShop; }, 2, kFrame));
    engine.tick(kFrame);
    ASSERT_TRUE(press("BackButton"));
    ASSERT_TRUE(engine.tickUntil([&] { return engine.activeSceneName() == game::scenes::MainMenu; }, 2, kFrame));
  }
}

// The pair the player wears in play: the equipped one when owned, else the first.
TEST_F(ItemShopTest, ThePlayerWalksRunsAndJumpsInTheEquippedPair) {
  const auto pairs = game::shopItems();
  struct Case {
    int equipped;
    bool owned;
    int worn;
  } cases[] = {{0, true, 0}, {3, true, 3}, {2, false, 0}, {99, true, 0}, {-1, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.equipped);
    ct::MemoryPrefs p;
    ct::usePrefs(&p);
    p.setInt(keys::EquipeItem, c.equipped);
    if (c.owned && c.equipped > 0 && c.equipped < static_cast<int>(pairs.size()))
      p.setInt(game::shopItemKey(c.equipped), 1);
    ct::Engine e;
    auto& player = e.createObject("Player");
    auto& fpc = player.addComponent<ct::FirstPersonController>();
    player.addComponent<game::EquippedBoots>();
    e.tick(kFrame);
    const auto& pair = pairs[static_cast<size_t>(c.worn)];
    EXPECT_FLOAT_EQ(fpc.moveSpeed, pair.walkSpeed);
    EXPECT_FLOAT_EQ(fpc.runSpeed, pair.runSpeed);
    EXPECT_FLOAT_EQ(fpc.jumpHeight, pair.jumpHeight);
  }
  ct::usePrefs(&save);
}

}  // namespace
