// Shelter level 5: taking the cat, the dog and the horse in on the office computer, in that order.
#include "content/levels.h"
#include "content/kit/ui_kit.h"
#include "content/kit/world_kit.h"
#include "shelter/pc_canvas.h"
#include "shelter/tour_level5.h"

namespace game::levels {

namespace {

constexpr RouteStep kRoute[] = {
    {RouteStep::Press, "L4StartPopUp_OK"},   {RouteStep::Press, "GoTOPCPopUp_OK"}, {RouteStep::Shot, "shelter5_guidance.png"},
    {RouteStep::Reach, "PCDesk"},            {RouteStep::Press, "UseComputerButton"},
    {RouteStep::Shot, "shelter5_computer.png"}, {RouteStep::Press, "PcAnimalsButton"},
    {RouteStep::Press, "ToBeShelteredTab"},  {RouteStep::Shot, "shelter5_take_in.png"},
    {RouteStep::Press, "CatTakeInBtn"},      {RouteStep::Press, "DogTakeInBtn"},
    {RouteStep::Press, "HorseTakeInBtn"},    {RouteStep::Shot, "shelter5_turn_off.png"},
    {RouteStep::Press, "PcTurnOffButton"},
};

void build(const LevelSite& site) {
  ct::GameObject& root = site.root;
  const gameplay::Computer& pc = site.computer;
  auto& d = root.addComponent<ObjectHandlingL5>();
  auto& canvas = tourPopups(site, d, "L5PopUps");

  ct::GameObject& none = noAnimalsBoard(site);
  d.NoAnimalsObj = &none;
  d.PCCatTakeIn = pc.pc->TakenInCat;
  d.PCDogTakeIn = pc.pc->TakenInDog;
  d.PCHorseTakeIn = pc.pc->TakenInHorse;
  d.AnimalListIndicator = pc.pc->AnimalListIndicator;

  // Each animal moves into its cage or stall as it is taken in.
  // The shelter starts empty; the group is shown with the first take-in.
  const gameplay::ShelterAnimals& a = *site.animals;
  animalsOnLevel(site, false, {a.luna, a.tobby, a.blaze, a.inky, a.daisy, a.akiro});
  // and is listed on the computer's in-shelter page.
  ct::Ref<ct::GameObject> board(&none), group(a.root);
  auto arrive = [board, group](ct::GameObject* body, ct::GameObject* entry) {
    ct::Ref<ct::GameObject> b(body), e(entry);
    return [b, e, board, group] {
      setShown(group, true);
      setShown(b, true);
      setShown(e, true);
      setShown(board, false);
    };
  };
  ui::bind(*pc.catTakeIn, d, arrive(a.luna, pc.inShelterCat));
  ui::bind(*pc.dogTakeIn, d, arrive(a.tobby, pc.inShelterDog));
  ui::bind(*pc.horseTakeIn, d, arrive(a.blaze, pc.inShelterHorse));

  // The computer is this level's only stop.
  auto& marker = computerMarker(site, "L5ComputerMarker");
  aimArrowAt(site, {&marker});

  auto start = guidancePopup(canvas, "L4StartPopUp", "New Arrivals",
                             "Three animals need a home: a cat, a dog and a horse. Take them in on your "
                             "computer, the cat first.",
                             "Let's go");
  auto goPC = guidancePopup(canvas, "GoTOPCPopUp", "Your Computer",
                            "Walk to your desk and use the computer. Open Animals, then Take In.");
  d.L4StartPopUp = start.root;
  d.GoTOPCPopUp = goPC.root;
  ui::bind(*start.ok, d, &ObjectHandlingL5::OK_StartPopUp);
  ui::bind(*goPC.ok, d, &ObjectHandlingL5::OK_GoTOPCPopUp);
}

}  // namespace

LevelContent shelterLevel5() { return {build, kRoute, "L4StartPopUp"}; }

}  // namespace game::levels
