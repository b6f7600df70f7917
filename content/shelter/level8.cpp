// Shelter level 8: food for Luna, water for Inky, food for Blaze, then Inky's bath. What is bought
// early is remembered, so the guidance skips the computer when the supply is already on the rack.
#include "content/levels.h"
#include "content/shelter/care.h"
#include "content/kit/ui_kit.h"
#include "shelter/care_levels.h"

namespace game::levels {

namespace {

// Sets up a day of care: Luna's food, Inky's water, Blaze's food and Inky's bath. build makes no
// popups; it fills ObjectHandlingL8 with a trail for each leg the day can take, the put-back spots
// and the two rack triggers, and leaves the choice between them to that handler. The route shows
// one way through: it buys cat food alone, so it must return to the computer, then buys dog water
// and horse food in one visit and goes from Inky's cage straight to the horse's rack.
constexpr RouteStep kRoute[] = {
    {RouteStep::Shot, "shelter8_guidance.png"},   {RouteStep::Reach, "PCDesk"},
    {RouteStep::Press, "UseComputerButton"},      {RouteStep::Press, "CatFoodBuyButton"},
    {RouteStep::Press, "CatFoodConfirmationPopUp_Yes"}, {RouteStep::Press, "PcTurnOffButton"},
    {RouteStep::Reach, "FoodRackTrigger"},        {RouteStep::PickUp, "CatFoodItem1"},
    {RouteStep::PutDown, "CatFoodDetection"},     {RouteStep::Until, "L8CatTick1"},
    {RouteStep::Reach, "PCDesk"},                 {RouteStep::Press, "UseComputerButton"},
    {RouteStep::Press, "DogWaterBuyButton"},      {RouteStep::Press, "DogWaterConfirmationPopUp_Yes"},
    {RouteStep::Press, "HorseSuppliesTab"},       {RouteStep::Press, "HorseFoodBuyButton"},
    {RouteStep::Press, "HorseFoodConfirmationPopUp_Yes"}, {RouteStep::Press, "PcTurnOffButton"},
    {RouteStep::Reach, "FoodRackTrigger"},        {RouteStep::PickUp, "DogWaterItem1"},
    {RouteStep::PutDown, "WaterServedCage2"},     {RouteStep::Until, "L8DogTick1"},
    {RouteStep::Reach, "HorseFoodRackTrigger"},   {RouteStep::PickUp, "HorseFoodItem1"},
    {RouteStep::PutDown, "HorseFoodDetection"},   {RouteStep::Until, "L8HorseTick1"},
    {RouteStep::PickUp, "Inky"},                  {RouteStep::Shot, "shelter8_carry.png"},
    {RouteStep::PutDown, "TubVolumes"},           {RouteStep::Shot, "shelter8_bath.png"},
};

void build(const LevelSite& site) {
  ct::GameObject& root = site.root;
  auto& d = root.addComponent<ObjectHandlingL8>();
  // The canvas that level 7 takes from this call is not kept, as no popup is added here.
  care::setUp(site, d, "L8PopUps");
  // Supplies come from the computer in the care levels, not from the stock the animals start with.
  animalsOnLevel(site, true, {site.animals ? site.animals->servings : nullptr});
  const care::Spots at = care::spots(site);

  d.L8ObjectiveAnimals = care::screenObject(site, "Tab_L8Dog");
  d.L8Objectives = care::screenObject(site, "DogObjectivesL8");

  auto& t = root.createChild("L8Footsteps");
  auto& pcSteps = care::trail(site, t, "PCFootSteps", site.grounds.playerStart, at.pc);
  // Switched on by hand because the walk to the computer is the first leg. The other trails are
  // left as care::trail makes them.
  pcSteps.setActive(true);
  d.PCFootSteps = &pcSteps;
  d.FoodRackFootSteps = &care::trail(site, t, "FoodRackFootSteps", at.pc, at.rack);
  d.CatCageFootSteps = &care::trail(site, t, "CatCageFootSteps", at.rack, at.catCage);
  // Two ways on from the cat's cage: to the computer if dog water is still to be bought, or by the
  // next trail straight to the rack if it is there already.
  d.CatCageToPCFootSteps = &care::trail(site, t, "CatCageToPCFootSteps", at.catCage, at.pc);
  d.CatCageToFoodRackFootSteps = &care::trail(site, t, "CatCageToFoodRackFootSteps", at.catCage, at.rack);
  d.FoodRackToDogCage = &care::trail(site, t, "FoodRackToDogCage", at.rack, at.inkyCage);
  // The same choice for the horse's food: by way of the computer, which needs PCToHorseFoodRack as
  // a second leg, or directly to the porch rack.
  d.DogCageToPC = &care::trail(site, t, "DogCageToPC", at.inkyCage, at.pc);
  d.DogCageToHorseFoodRack = &care::trail(site, t, "DogCageToHorseFoodRack", at.inkyCage, at.porchRack);
  d.PCToHorseFoodRack = &care::trail(site, t, "PCToHorseFoodRack", at.pc, at.porchRack);
  d.HorseFoodRackToStables = &care::trail(site, t, "HorseFoodRackToStables", at.porchRack, at.stables);
  // After the stables the player goes back for Inky, and the next trail leads from his cage to the
  // bath.
  d.StablesToDogCage = &care::trail(site, t, "StablesToDogCage", at.stables, at.inkyCage);
  d.DogCageToBathroom = &care::trail(site, t, "DogCageToBathroom", at.inkyCage, at.bathroom);
  d.CatFoodPutBack = &care::putBack(root, "CatFoodPutBack", {9.9f, 0.02f, 20.2f});
  d.DogWaterPutBack = &care::putBack(root, "DogWaterPutBack", {1.45f, 0.02f, 20.2f});
  d.HorseFoodPutBack = &care::putBack(root, "HorseFoodPutBack", {27.2f, 0.02f, 17.4f});
  // Stands at height 0.72 while the other three are at 0.02, because this one is for the tub and
  // not for the ground.
  d.DogTubPutBack = &care::putBack(root, "DogTubPutBack", {13.5f, 0.72f, 6.8f});
  auto& rack = care::foodRackTrigger(site, root);
  auto& porch = care::horseRackTrigger(site, root);
  // Both racks are needed: cat food and dog water are picked up at the food rack, horse food on
  // the porch.
  d.FoodRackTrigger = &rack;
  d.HorseFoodRackTrigger = &porch;

  auto& pcMarker = computerMarker(site, "L8ComputerMarker");
  aimArrowAt(site, {&rack, &porch, &pcMarker});
}

}  // namespace

// The empty braces stand where the other levels name their start popup. This level has none, and
// its route has no popup button to press at the start.
LevelContent shelterLevel8() { return {build, kRoute, {}}; }

}  // namespace game::levels
