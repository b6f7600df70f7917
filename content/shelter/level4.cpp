// Shelter level 4: meeting the animals. The cat's cage, the dog's cage and the stables.
#include "content/levels.h"
#include "content/kit/ui_kit.h"
#include "content/kit/world_kit.h"
#include "shelter/tour_level4.h"

namespace game::levels {

namespace {

// Sets up a tour to three animals and lists the steps that play it through: the cat, the dog, then
// the horse. Unlike levels 2 and 3, the trails belong to the level's handler, ObjectHandlingL4,
// and the components on the triggers hold just popups and triggers. Control passes back and forth
// between the two: a go-to popup is answered by the handler, the arrival popup by the component at
// that stop. The names in the route must match those of the objects made in build.
constexpr RouteStep kRoute[] = {
    {RouteStep::Press, "L4StartPopUp_OK"}, {RouteStep::Press, "GoToCatPopUp_OK"}, {RouteStep::Shot, "shelter4_guidance.png"},
    {RouteStep::Reach, "CatCageTrigger"},  {RouteStep::Shot, "shelter4_cat.png"},
    {RouteStep::Press, "CatPopUp_OK"},     {RouteStep::Press, "GoToDogPopUp_OK"},
    {RouteStep::Reach, "DogCageTrigger"},  {RouteStep::Press, "DogPopUp_OK"},
    {RouteStep::Press, "GoToHorsePopUp_OK"}, {RouteStep::Reach, "HorseStableTrigger"},
    {RouteStep::Shot, "shelter4_horse.png"}, {RouteStep::Press, "HorsePopUp_OK"},
};

void build(const LevelSite& site) {
  ct::GameObject& root = site.root;
  const gameplay::Grounds& g = site.grounds;
  auto& d = root.addComponent<ObjectHandlingL4>();
  auto& canvas = tourPopups(site, d, "L4PopUps");

  // Called where levels 2 and 3 put up the no-animals board and keep the animals off the level,
  // since this tour needs animals to visit.
  firstThreeAnimals(site, d);

  // These two spots are written out here, while the stables come from Grounds. Each is used for
  // the end of one trail, the start of the next and the place of its trigger, so one edit moves
  // all three together.
  const ct::Vec3 catCage{10.8f, 0.02f, 16.6f}, dogCage{-2.5f, 0.02f, 16.6f};
  const float y = 0.02f;
  auto& trails = root.createChild("L4Footsteps");
  auto& catSteps = world::footprints(trails, "CatFootSteps",
                                     {g.playerStart, {0, y, -1.2f}, {7.5f, y, -1.2f}, {7.5f, y, 12}, catCage});
  // A short leg along the cages, from x 10.8 west to x -2.5. The middle point pulls it back from z
  // 16.6 to z 15.6.
  auto& dogSteps = world::footprints(trails, "DogFootSteps", {catCage, {4.f, y, 15.6f}, dogCage});
  auto& horseSteps = world::footprints(trails, "HorseFootSteps",
                                       {dogCage, {4.f, y, 13.f}, {20, y, 11.f}, {28, y, 11.f}, g.stables});
  // The cat's trail stays on as the first leg. The other two wait for their turn.
  dogSteps.setActive(false);
  horseSteps.setActive(false);
  // All three trails go to the handler, so a change in how they are switched belongs in
  // ObjectHandlingL4 and not in the trigger components.
  d.CatFootSteps = &catSteps;
  d.DogFootSteps = &dogSteps;
  d.HorseFootSteps = &horseSteps;

  auto start = guidancePopup(canvas, "L4StartPopUp", "Meet the Animals",
                             "The shelter has its first animals: Luna the cat, Tobby the dog and Blaze the "
                             "horse. Go and say hello!",
                             "Let's go");
  auto goCat = guidancePopup(canvas, "GoToCatPopUp", "Luna the Cat",
                             "Luna lives in the cat's cage at the end of the shelters.");
  auto atCat = guidancePopup(canvas, "CatPopUp", "Luna the Cat",
                             "Luna is a quiet black cat. She needs cat food and fresh water every day.");
  auto goDog = guidancePopup(canvas, "GoToDogPopUp", "Tobby the Dog", "Tobby is in the first dog cage.");
  auto atDog = guidancePopup(canvas, "DogPopUp", "Tobby the Dog",
                             "Tobby loves to eat, play with the ball and go for walks on the track.");
  auto goHorse = guidancePopup(canvas, "GoToHorsePopUp", "Blaze the Horse", "Blaze waits for you in the stables.");
  auto atHorse = guidancePopup(canvas, "HorsePopUp", "Blaze the Horse",
                               "Blaze eats from the horse food rack on the porch. You have met everyone!",
                               "Finish");
  d.L4StartPopUp = start.root;
  d.GoToCatPopUp = goCat.root;
  d.GoToDogPopUp = goDog.root;
  d.GoToHorsePopUp = goHorse.root;

  auto& triggers = root.createChild("L4Triggers");
  // Shallower than the stables volume, 1.6 against 2.0 in depth, and also narrower, 2.4 against 4.
  const ct::Vec3 volume{2.4f, 2.0f, 1.6f};
  auto& catT = world::trigger(triggers, "CatCageTrigger", catCage + ct::Vec3(0, 1, 0), volume);
  auto& dogT = world::trigger(triggers, "DogCageTrigger", dogCage + ct::Vec3(0, 1, 0), volume);
  auto& horseT = world::trigger(triggers, "HorseStableTrigger", g.stables + ct::Vec3(0, 1, 0), {4.f, 2.f, 2.f});
  // With these two off, the cat's cage is the one stop that can be entered first, which keeps the
  // order of the go-to popups.
  dogT.setActive(false);
  horseT.setActive(false);
  aimArrowAt(site, {&catT, &dogT, &horseT});

  auto& cat = catT.addComponent<L4CatCageTrigger>();
  cat.CatPopUp = atCat.root;
  cat.GoToDogPopUp = goDog.root;
  cat.CatCageTrigger = &catT;
  // The next trigger, switched off above, is handed to the stop before it. The dog's component
  // gets the horse's trigger in the same way.
  cat.DogCageTrigger = &dogT;
  auto& dog = dogT.addComponent<L4DogCageTrigger>();
  dog.DogPopUp = atDog.root;
  dog.GoToHorsePopUp = goHorse.root;
  dog.DogCageTrigger = &dogT;
  dog.HorseStableTrigger = &horseT;
  // No next popup or trigger is set, as the horse is the last animal.
  auto& horse = horseT.addComponent<L4HorseStableTrigger>();
  horse.HorsePopUp = atHorse.root;
  horse.HorseStableTrigger = &horseT;

  // Starting with goCat the handlers alternate: d for the popup that sends the player off, the
  // stop's own component for the one on arrival.
  ui::bind(*start.ok, d, &ObjectHandlingL4::OK_StartPopUp);
  ui::bind(*goCat.ok, d, &ObjectHandlingL4::OK_GoToCatPopUp);
  ui::bind(*atCat.ok, cat, &L4CatCageTrigger::OK_CatPopUp);
  ui::bind(*goDog.ok, d, &ObjectHandlingL4::OK_GoToDogPopUp);
  ui::bind(*atDog.ok, dog, &L4DogCageTrigger::OK_DogPopUp);
  ui::bind(*goHorse.ok, d, &ObjectHandlingL4::OK_GoToHorsePopUp);
  ui::bind(*atHorse.ok, horse, &L4HorseStableTrigger::OK_HorsePopUp);
}

}  // namespace

// Passes on the start popup by name, so this string, the name in build and the first route entry
// have to change together.
LevelContent shelterLevel4() { return {build, kRoute, "L4StartPopUp"}; }

}  // namespace game::levels
