// Shelter level 9: Inky goes to a new home; food and water for Luna, water for Blaze.
#include "content/levels.h"
#include "content/shelter/care.h"
#include "content/kit/ui_kit.h"
#include "shelter/care_levels.h"
#include "shelter/pc_canvas.h"

namespace game::levels {

namespace {

// Builds one shelter level and lists the steps that play it through. build hangs everything on the
// site's root and stores what it makes in one ObjectsHandlingL9 component, which also handles the
// opening popup's OK. kRoute names scene objects by string, in playing order: adoption, cat food,
// cat water, horse water. Renaming an object therefore means changing its step too. shelterLevel9
// hands out both, with the opening popup's name.
constexpr RouteStep kRoute[] = {
    {RouteStep::Press, "DogToBeAdoptedPopUp_OK"}, {RouteStep::Shot, "shelter9_guidance.png"},
    {RouteStep::Reach, "PCDesk"},                 {RouteStep::Press, "UseComputerButton"},
    {RouteStep::Press, "CeasarAdoptBtn"},         {RouteStep::Press, "CatFoodBuyButton"},
    {RouteStep::Press, "CatFoodConfirmationPopUp_Yes"}, {RouteStep::Press, "PcTurnOffButton"},
    {RouteStep::Reach, "FoodRackTrigger"},        {RouteStep::PickUp, "CatFoodItem1"},
    {RouteStep::PutDown, "CatFoodDetection"},     {RouteStep::Until, "L9CatTick2"},
    {RouteStep::Reach, "PCDesk"},                 {RouteStep::Press, "UseComputerButton"},
    {RouteStep::Press, "CatWaterBuyButton"},      {RouteStep::Press, "CatWaterConfirmationPopUp_Yes"},
    {RouteStep::Press, "PcTurnOffButton"},        {RouteStep::Reach, "FoodRackTrigger"},
    {RouteStep::PickUp, "CatWaterItem1"},         {RouteStep::PutDown, "CatWaterDetection"},
    {RouteStep::Until, "L9CatTick1"},             {RouteStep::Reach, "PCDesk"},
    {RouteStep::Press, "UseComputerButton"},      {RouteStep::Press, "HorseWaterBuyButton"},
    {RouteStep::Press, "HorseWaterConfirmationPopUp_Yes"}, {RouteStep::Press, "PcTurnOffButton"},
    {RouteStep::Reach, "HorseFoodRackTrigger"},   {RouteStep::PickUp, "HorseWaterItem1"},
    {RouteStep::PutDown, "HorseWaterDetection"},
};

void build(const LevelSite& site) {
  ct::GameObject& root = site.root;
  // Added first because setUp and the assignments below all need it.
  auto& d = root.addComponent<ObjectsHandlingL9>();
  auto& canvas = care::setUp(site, d, "L9PopUps");
  // Supplies come from the computer in the care levels, not from the stock the animals start with.
  animalsOnLevel(site, true, {site.animals ? site.animals->servings : nullptr});
  const care::Spots at = care::spots(site);

  d.ObjectiveAnimals = care::screenObject(site, "Tab_L9Dog");
  d.L9Objectives = care::screenObject(site, "DogObjectivesL9");
  // Stays null when the site has no computer panel, so code using this field has to allow for
  // that.
  d.PCDogToBeAdopted = site.computer.pc ? site.computer.pc->CeasarToAdopted.get() : nullptr;

  auto& t = root.createChild("L9Footsteps");
  auto& pcSteps = care::trail(site, t, "PCFootSteps", site.grounds.playerStart, at.pc);
  // The only trail switched on here: it leads from the player's start to the computer, where the
  // first task is done.
  pcSteps.setActive(true);
  d.PCFootSteps = &pcSteps;
  d.PCToFoodRack = &care::trail(site, t, "PCToFoodRack", at.pc, at.rack);
  d.FoodRackToCatCage = &care::trail(site, t, "FoodRackToCatCage", at.rack, at.catCage);
  d.CatCageToPC = &care::trail(site, t, "CatCageToPC", at.catCage, at.pc);
  d.PCToHorseFoodRack = &care::trail(site, t, "PCToHorseFoodRack", at.pc, at.porchRack);
  d.HorseFoodRackToStables = &care::trail(site, t, "HorseFoodRackToStables", at.porchRack, at.stables);
  // Three trails leave the cat cage: to the computer, this one and the next. kRoute returns to the
  // computer after each cat delivery, so it follows neither direct one.
  d.CatCageToFoodRack = &care::trail(site, t, "CatCageToFoodRack", at.catCage, at.rack);
  d.CatCageToHorseFoodRack = &care::trail(site, t, "CatCageToHorseFoodRack", at.catCage, at.porchRack);
  // These spots are fixed numbers, while the trail ends come from at, so a changed layout does not
  // move them. Cat food and cat water lie 1.8 apart in x (9.9 and 11.7).
  d.CatFoodPutBack = &care::putBack(root, "CatFoodPutBack", {9.9f, 0.02f, 20.2f});
  d.CatWaterPutBack = &care::putBack(root, "CatWaterPutBack", {11.7f, 0.02f, 20.2f});
  d.HorseWaterPutBack = &care::putBack(root, "HorseWaterPutBack", {28.8f, 0.02f, 17.4f});
  auto& rack = care::foodRackTrigger(site, root);
  auto& porch = care::horseRackTrigger(site, root);
  d.FoodRackTrigger = &rack;
  d.HorseFoodRackTrigger = &porch;

  auto& pcMarker = computerMarker(site, "L9ComputerMarker");
  aimArrowAt(site, {&rack, &porch, &pcMarker});

  // The name must match the one shelterLevel9 returns and the stem of kRoute's first step,
  // DogToBeAdoptedPopUp_OK.
  auto start = guidancePopup(canvas, "DogToBeAdoptedPopUp", "A Home for Inky",
                             "A family wants to give Inky a home. Adopt him out on your computer, then look "
                             "after Luna and Blaze.");
  d.DogToBeAdoptedPopUp = start.root;
  ui::bind(*start.ok, d, &ObjectsHandlingL9::OK_ToBeAdoptedPopUp);
}

}  // namespace

LevelContent shelterLevel9() { return {build, kRoute, "DogToBeAdoptedPopUp"}; }

}  // namespace game::levels
