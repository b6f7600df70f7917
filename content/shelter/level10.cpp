// Shelter level 10, the last: Luna goes to a new home and Blaze gets his food; the season ends.
#include "content/levels.h"
#include "content/shelter/care.h"
#include "content/kit/ui_kit.h"
#include "shelter/care_levels.h"
#include "shelter/pc_canvas.h"

namespace game::levels {

namespace {

// Luna is adopted out and the food is bought in a single visit to the computer, and only after it
// is turned off does the route go to the porch rack. Every name here must match an object made by
// build(), the shared care helpers or the computer.
constexpr RouteStep kRoute[] = {
    {RouteStep::Press, "L10StartPopUp_OK"},     {RouteStep::Shot, "shelter10_guidance.png"},
    {RouteStep::Reach, "PCDesk"},               {RouteStep::Press, "UseComputerButton"},
    {RouteStep::Press, "TobbyAdoptBtn"},        {RouteStep::Press, "HorseFoodBuyButton"},
    {RouteStep::Press, "HorseFoodConfirmationPopUp_Yes"}, {RouteStep::Press, "PcTurnOffButton"},
    {RouteStep::Reach, "L10HorseFoodRackTrigger"},      {RouteStep::PickUp, "HorseFoodItem1"},
    {RouteStep::PutDown, "HorseFoodDetection"}, {RouteStep::Shot, "shelter10_season_over.png"},
    {RouteStep::Press, "GameEndsPopUp_OK"},
};

void build(const LevelSite& site) {
  ct::GameObject& root = site.root;
  auto& d = root.addComponent<ObjectHandlingL10>();
  auto& canvas = care::setUp(site, d, "L10PopUps", /*withDog=*/false);
  // Inky found his home in level 9; supplies come from the computer.
  if (site.animals) animalsOnLevel(site, true, {site.animals->inky, site.animals->servings});
  else animalsOnLevel(site, true);
  const care::Spots at = care::spots(site);

  // Both are looked up by name, so they depend on the objectives screen having objects called
  // exactly that.
  d.L10ObjectivesAnimals = care::screenObject(site, "Tab_L10Cat");
  d.L10Objectives = care::screenObject(site, "CatObjectivesL10");
  // TobbyToAdopted is Luna's row in the adoption list. In a site without a computer the field is
  // left null.
  d.PCCatAdopted = site.computer.pc ? site.computer.pc->TobbyToAdopted.get() : nullptr;

  auto& t = root.createChild("L10Footsteps");
  auto& pcSteps = care::trail(site, t, "PCFootSteps", site.grounds.playerStart, at.pc);
  // Trails are made hidden, and this one is needed from the start, so it is shown right away. The
  // next two continue from where it ends: computer to porch rack, then rack to stables.
  pcSteps.setActive(true);
  d.PCFootSteps = &pcSteps;
  d.PCToHorseFoodRack = &care::trail(site, t, "PCToHorseFoodRack", at.pc, at.porchRack);
  d.HorseFoodRackToStables = &care::trail(site, t, "HorseFoodRackToStables", at.porchRack, at.stables);
  // A fixed place in the world, not taken from the care spots, so it has to be moved by hand if
  // the stables move.
  d.HorseFoodPutBack = &care::putBack(root, "HorseFoodPutBack", {27.2f, 0.02f, 17.4f});
  // The trigger gets its own name in place of the default because the route reaches it as
  // L10HorseFoodRackTrigger.
  auto& porch = care::horseRackTrigger(site, root, "L10HorseFoodRackTrigger");
  d.HorseFoodRack = &porch;

  // The arrow needs something to point at for the computer too, so a marker stands in beside the
  // rack's trigger.
  auto& pcMarker = computerMarker(site, "L10ComputerMarker");
  aimArrowAt(site, {&porch, &pcMarker});

  auto start = guidancePopup(canvas, "L10StartPopUp", "A Home for Luna",
                             "Luna's new family is here. Adopt her out on your computer, then bring Blaze his food.",
                             "Let's go");
  d.L10StartPopUp = start.root;
  ui::bind(*start.ok, d, &ObjectHandlingL10::OK_ToBeAdoptedPopUp);
  // Built now but meant for the end: the route reaches its OK button last, after the food has been
  // put down for Blaze.
  auto end = guidancePopup(canvas, "GameEndsPopUp", "The Season Is Over",
                           "Every animal is cared for and two have new homes. Thank you, caretaker!", "Finish");
  d.GameEndsPopUp = end.root;
  ui::bind(*end.ok, d, &ObjectHandlingL10::OK_GameEndsPopUp);
}

}  // namespace

LevelContent shelterLevel10() { return {build, kRoute, "L10StartPopUp"}; }

}  // namespace game::levels
