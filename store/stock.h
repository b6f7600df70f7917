#pragma once
// Stock handling: delivered cartons, the rack's placement spot the items fly onto, the trash bin
// outside and the refill level's four products.
#include "platform/core/engine.h"

#include <array>
#include <vector>

namespace game {

class Placement;

class ItemsCarton : public ct::Component {
 public:
  static inline ct::Ref<ItemsCarton> instance;  // the carton created last
  std::vector<ct::Ref<ct::GameObject>> Items;   // in placement order
  ct::Ref<ct::GameObject> RackPlacement;        // carries the Placement
  bool isEmpty = false;

  // Child 0 is the closed model, child 1 the open one.
  void Opened();
  void Closed();
  bool isOpen() const;

  void onCreate() override;
  void refs(ct::SceneRefs& c) override;
};

class Placement : public ct::Component {
 public:
  std::vector<ct::Ref<ct::GameObject>> Positions;  // one slot per item, in order
  std::vector<ct::Ref<ct::GameObject>> Items;      // standing on the rack, in slot order
  ct::Ref<ct::GameObject> PlacementIndication;
  ct::Ref<ct::GameObject> Mesh;  // the spot's visible mesh; unset: the renderer on this object
  bool ItemsPlaced = false;

  static constexpr float kFlightSeconds = 0.3f;
  static constexpr float kItemInterval = 0.2f;

  void StartPlacingItems();
  bool placing() const { return placing_.running(); }
  void refs(ct::SceneRefs& c) override;

 private:
  ct::Routine placeItems(ct::Ref<ItemsCarton> carton);
  ct::RoutineHandle placing_;
};

class TrashBin : public ct::Component {
 public:
  ct::Ref<ct::GameObject> BinTransform;
  void DisposeCarton();
  void refs(ct::SceneRefs& c) override { c.require("BinTransform", BinTransform); }

 private:
  void afterShrink();
};

class RefillingRacks : public ct::Component {
 public:
  static inline ct::Ref<RefillingRacks> instance;
  // Coffee, potatoes, chicken, eggs: their laptop product buttons.
  static constexpr std::array<int, 4> kProductButtons{3, 7, 4, 5};

  ct::Ref<ct::GameObject> LaptopIndication;
  bool CoffeePurchased = false, PotatoesPurchased = false, ChickenPurchased = false, EggsPurchased = false;
  int ItemsPlaced = 0;
  ct::Ref<ct::GameObject> CoffeeCarton, PotatoesCarton, ChickenCarton, EggsCarton;
  ct::Ref<ct::GameObject> CoffeePlacementCutScene, PotatoesPlacementCutScene, ChickenPlacementCutScene,
      EggsPlacementCutScene;

  void EnableCoffeeButton();
  void EnablePotatoesButton();
  void EnableChickenButton();
  void EnableEggsButton();
  void PlayCutScene();

  // Purchases made so far when they are a prefix of the sequence (0 to 4), or -1 with a gap.
  int boughtPrefix() const;
  // The product to buy next (0 coffee ... 3 eggs), or -1 when all are bought or there is a gap.
  int nextProduct() const;
  // Marks the next product bought (the laptop's purchase); nothing with a gap or all bought.
  void markNextBought();
  // The carton of a product of the sequence.
  ct::GameObject* carton(int product) const;
  // After a carton went into the bin.
  void RefillStep();

  void start() override;
  void refs(ct::SceneRefs& c) override;

 private:
  std::array<bool*, 4> flags();
  void ask(int product);
};

}  // namespace game
