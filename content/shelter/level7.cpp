// Shelter level 7: dog food for Inky from the computer and the food rack, then a walk on the track
// and a run in the play area.
#include "content/levels.h"
#include "content/shelter/care.h"
#include "content/kit/ui_kit.h"
#include "shelter/care_levels.h"

namespace game::levels {

namespace {

constexpr RouteStep kRoute[] = {
    {RouteStep::Press, "L7StartPopUp_OK"},   {RouteStep::Shot, "shelter7_guidance.png"},
    {RouteStep::Reach, "PCDesk"},            {RouteStep::Press, "UseComputerButton"},
    {RouteStep::Press, "DogFoodBuyButton"},  {RouteStep::Press, "DogFoodConfirmationPopUp_Yes"},
    {RouteStep::Press, "PcTurnOffButton"},   {RouteStep::Reach, "FoodRackTrigger"},
    {RouteStep::PickUp, "DogFoodItem1"},     {RouteStep::PutDown, "FoodDetectionCage2"},
    {RouteStep::Until, "L7DogTick1"},        {RouteStep::Shot, "shelter7_fed.png"},
    {RouteStep::PickUp, "Inky"},             {RouteStep::PutDown, "TrackStartVolumes"},
    {RouteStep::Reach, "L7TrackWalkEnd"},   {RouteStep::Until, "L7DogTick3"},
    {RouteStep::PickUp, "Inky"},             {RouteStep::Reach, "PlayAreaVolumes"},
};

void build(const LevelSite& site) {
  ct::GameObject& root = site.root;
  auto& d = root.addComponent<ObjectHandlingL7>();
  auto& canvas = care::setUp(site, d, "L7PopUps");
  // Supplies come from the computer in the care levels, not from the stock the animals start with.
  animalsOnLevel(site, true, {site.animals ? site.animals->servings : nullptr});
  const care::Spots at = care::spots(site);

  d.L7ObjectivesAnimals = care::screenObject(site, "Tab_L7Dogs");
  d.L7Objectives = care::screenObject(site, "DogObjectivesL7");

  auto& trails = root.createChild("L7Footsteps");
  auto& pcSteps = care::trail(site, trails, "PCFootSteps", site.grounds.playerStart, at.pc);
  pcSteps.setActive(true);  // the way to the computer shows from the start
  d.PCFootSteps = &pcSteps;
  d.PCToFoodRackFootSteps = &care::trail(site, trails, "PCToFoodRackFootSteps", at.pc, at.rack);
  d.FoodRackToCageFootSteps = &care::trail(site, trails, "FoodRackToCageFootSteps", at.rack, at.inkyCage);
  d.CageToWalkingTrackFootSteps = &care::trail(site, trails, "CageToWalkingTrackFootSteps", at.inkyCage, at.trackStart);
  d.WalkingTrackToPlayGroundFootSteps =
      &care::trail(site, trails, "WalkingTrackToPlayGroundFootSteps", at.trackEnd, at.playArea);
  d.TrackPutBack = &care::putBack(root, "TrackPutBack", at.trackStart);
  d.PlayGroundPutBack = &care::putBack(root, "PlayGroundPutBack", at.playArea);
  // Where a walk along the whole track ends: a step past its end, so the dog at heel is in too.
  auto& walkEnd = root.createChild("L7TrackWalkEnd");
  walkEnd.transform().setPosition(at.trackEnd + ct::Vec3(0, 0, 1.4f));
  d.TrackWalkFootSteps = &care::trail(site, trails, "TrackWalkFootSteps", at.trackStart, walkEnd.transform().position());
  auto& rack = care::foodRackTrigger(site, root);
  d.FoodRackTrigger = &rack;

  auto& pcMarker = computerMarker(site, "L7ComputerMarker");
  aimArrowAt(site, {&rack, &pcMarker});

  auto start = guidancePopup(canvas, "L7StartPopUp", "Inky's Day",
                             "Inky is hungry and full of energy. Buy dog food on your computer, fill his bowl, "
                             "then take him for a walk on the track and to the play area.",
                             "Let's go");
  d.L7StartPopUp = start.root;
  ui::bind(*start.ok, d, &ObjectHandlingL7::OK_StartPopUp);
}

}  // namespace

LevelContent shelterLevel7() { return {build, kRoute, "L7StartPopUp"}; }

}  // namespace game::levels
