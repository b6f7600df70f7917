#pragma once
// The item shop: boots that change how fast the keeper walks and runs and how high they jump.
// The screen pages through them one at a time with three property bars, buys with "Cash" after a
// confirmation, offers a rewarded video when cash is short, and equips only boots the player owns;
// the gameplay scene puts the equipped pair on the player.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <span>
#include <string>
#include <vector>

namespace game {

struct ShopItem {
  const char* name;
  const char* blurb;
  int price;                               // in cash; the first pair is everyone's
  float walkSpeed, runSpeed, jumpHeight;   // m/s, m/s, m: what the player gets on
  unsigned upperColour, soleColour;        // the pair as the shop shows it
};
// Every pair, in shop order; the first is the pair a new player wears.
std::span<const ShopItem> shopItems();
// The three bars of a pair, 0..1 over the range the shop's pairs span.
float walkBar(const ShopItem& i);
float runBar(const ShopItem& i);
float jumpBar(const ShopItem& i);

// "BuyItem_" + a number past the vehicles' own, so a pair bought here never hands out a vehicle
// and a vehicle never a pair. The first pair keeps its place on "BuyItem_0", owned by everyone.
std::string shopItemKey(int index);
inline constexpr int kShopKeyOffset = 100;
bool shopItemOwned(int index);
// "EquipeItem" as stored, or the first pair when the stored one is not a pair the player owns.
int equippedShopItem();

// On the player of the gameplay scene: wears the equipped pair.
class EquippedBoots : public ct::Component {
 public:
  void start() override;
};

class playerStoreManager : public ct::Component {
 public:
  std::vector<ct::Ref<ct::GameObject>> itemSwipe, ModelSwipe;
  int arrayIndex = 0;
  ct::Ref<ct::Slider> FirstProperty, SecondProperty, ThirdProperty;
  std::vector<float> FirstValues, SecondValues, ThirdValues;
  std::vector<ct::Ref<ct::TextLabel>> ItemPrices;
  std::vector<ct::Ref<ct::GameObject>> ItemPricesImages;
  int ItemPrice = 0;
  ct::Ref<ct::GameObject> buy_button, select_button, selected_button, next_button, prev_button;
  ct::Ref<ct::GameObject> ConfirmBuy, NECMessage, VideoButton;
  ct::Ref<ct::TextLabel> totalCashText;
  bool confirmation = false;
  // The rewarded video for cash: the offer, the no-connection notice and the reward.
  ct::Ref<ct::GameObject> PermissionForAd, CheckInternet, youAreRewarded;
  int RewardedCash = 200;

  void BtnController(std::string name);  // "Next", "Previous", "Buy", "Equipe", "Back", "Proceed"
  void YNButton(std::string btnName);    // "Yes", "No"
  void OKButton();
  void BtnSoundControl();
  void WatchVideo();
  void WatchVideo_yes();
  void WatchVideo_No();
  void Ok_CheckInternet();
  void RewardSuccessfull();
  void RewardFailed();

  void start() override;
  void refs(ct::SceneRefs& c) override;

 private:
  int count() const { return static_cast<int>(itemSwipe.size()); }
  void showItem();    // the item at arrayIndex: display, model, bars, price and state buttons
  void paging();
  void showCash(int cash);
};

}  // namespace game
