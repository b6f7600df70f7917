/*
 * Maps each career and level index to the function that supplies that level's content, and offers
 * lookups by index or by "career:number" text. Compile-time checks keep the table in step with the
 * declared level counts. The remaining helpers are shared wiring for level content: they read a
 * LevelSite, create objects under its root and fill in the fields of tour directors. Indexes start
 * at 0 in the table but at 1 in text.
 */
#include "content/levels.h"

#include "content/kit/world_kit.h"
#include "shelter/pointer_arrow.h"
#include "shelter/tour.h"
#include "shelter/tour_level4.h"

#include <charconv>

namespace game::levels {

// Each level's content file defines its function.
LevelContent shelterLevel1();
LevelContent shelterLevel2();
LevelContent shelterLevel3();
LevelContent shelterLevel4();
LevelContent shelterLevel5();
LevelContent shelterLevel6();
LevelContent storeLevel1();
LevelContent storeLevel2();
LevelContent storeLevel3();
LevelContent storeLevel4();
LevelContent storeLevel5();
LevelContent storeLevel6();
LevelContent storeLevel7();
LevelContent storeLevel8();
LevelContent storeLevel9();
LevelContent storeLevel10();
LevelContent storeLevel11();
LevelContent storeLevel12();
LevelContent storeLevel16();
LevelContent shelterLevel7();
LevelContent shelterLevel8();
LevelContent shelterLevel9();
LevelContent shelterLevel10();

namespace {

using C = Career;

// A row with a null function still holds its index and is counted, so readers must test the
// function before calling it.
constexpr Level kLevels[] = {
    {C::Shelter, 0, shelterLevel1},
    {C::Shelter, 1, shelterLevel2},
    {C::Shelter, 2, shelterLevel3},
    {C::Shelter, 3, shelterLevel4},
    {C::Shelter, 4, shelterLevel5},
    {C::Shelter, 5, shelterLevel6},
    {C::Shelter, 6, shelterLevel7},
    {C::Shelter, 7, shelterLevel8},
    {C::Shelter, 8, shelterLevel9},
    {C::Shelter, 9, shelterLevel10},
    {C::Store, 0, storeLevel1},
    {C::Store, 1, storeLevel2},
    {C::Store, 2, storeLevel3},
    {C::Store, 3, storeLevel4},
    {C::Store, 4, storeLevel5},
    {C::Store, 5, storeLevel6},
    {C::Store, 6, storeLevel7},
    {C::Store, 7, storeLevel8},
    {C::Store, 8, storeLevel9},
    {C::Store, 9, storeLevel10},
    {C::Store, 10, storeLevel11},
    {C::Store, 11, storeLevel12},
    {C::Store, 12, nullptr},
    {C::Store, 13, nullptr},
    {C::Store, 14, nullptr},
    {C::Store, 15, storeLevel16},
};

// Being constexpr, this serves both the compile-time checks below and the runtime count().
constexpr int countIn(Career c) {
  int n = 0;
  for (const auto& l : kLevels) n += l.career == c ? 1 : 0;
  return n;
}
// Rows of a career are in level order with no gaps, and the level screen shows that many.
constexpr bool inOrder() {
  // Holds the next expected index for each career, so careers may be interleaved but each must run
  // 0, 1, 2 and so on. A skipped or repeated index fails: after 0 and 1, a row with 3 is compared
  // with 2.
  int next[kCareerCount] = {};
  for (const auto& l : kLevels)
    if (l.index != next[careerNumber(l.career)]++) return false;
  return true;
}
static_assert(inOrder(), "each career's levels are listed in order, from index 0");
// Adding or removing a row means changing the matching constant too, or the build stops here.
static_assert(countIn(Career::Shelter) == kShelterLevelCount);
static_assert(countIn(Career::Store) == kStoreLevelCount);

}  // namespace

// Does nothing when the site has no pointer or the pointer has no aim component. Targets are
// appended, so repeated calls add up rather than replace.
void aimArrowAt(const LevelSite& site, std::initializer_list<ct::GameObject*> stations) {
  auto* aim = site.hud.pointer ? site.hud.pointer->getComponent<PointerArrowAim>() : nullptr;
  if (!aim) return;
  for (auto* s : stations) aim->targets.emplace_back(s);
}

// Sets the world position, not the local one, so the marker lands on the computer wherever the
// site's root stands.
ct::GameObject& computerMarker(const LevelSite& site, const char* name) {
  auto& marker = site.root.createChild(name);
  marker.transform().setPosition(site.grounds.computer);
  return marker;
}

// site.animals must be set, as it is dereferenced at once. All six animals go on the hidden list,
// and three of them are also handed to the director as its cat, dog and horse.
void firstThreeAnimals(const LevelSite& site, AnimalTourDirector& d) {
  const gameplay::ShelterAnimals& a = *site.animals;
  animalsOnLevel(site, false, {a.luna, a.tobby, a.blaze, a.inky, a.daisy, a.akiro});
  d.ObjectiveAnimals = a.root;
  d.Cat = a.luna;
  d.Dog = a.tobby;
  d.Horse = a.blaze;
  d.InShelterCat = site.computer.inShelterCat;
  d.InShelterDog = site.computer.inShelterDog;
  d.InShelterHorse = site.computer.inShelterHorse;
}

// Call this before building the tour's popups, which go on the returned canvas. The backdrop is
// created first, as their earlier sibling, and starts inactive because it would otherwise block
// the pointer. The director keeps a pointer to it.
ct::GameObject& tourPopups(const LevelSite& site, TourDirector& d, const char* canvasName) {
  d.Hud = site.hud.hud;
  d.TouchControlsCanvas = site.hud.touchControlsCanvas;
  d.ObjectivesCanvas = site.hud.objectivesCanvas;
  d.IndicationText = site.hud.instruction;
  d.IndicationPointer = site.hud.pointer;
  auto& canvas = ui::canvasRoot(site.root, canvasName, 40).gameObject();
  auto& bg = ui::background(canvas, "PopUpBG", ui::palette::backdrop, /*blocking=*/true).gameObject();
  bg.setActive(false);
  d.PopUpBG = &bg;
  return canvas;
}

// The board and its label hang under an inactive parent, so switching the returned object on
// reveals both together. The board has no collider and no nav obstacle.
ct::GameObject& noAnimalsBoard(const LevelSite& site) {
  auto& none = site.root.createChild("NoAnimalsObj");
  none.setActive(false);
  world::label(world::box(none, "EmptyBoard", site.grounds.shelters + ct::Vec3(0, 1.2f, 1.2f), {1.6f, 0.8f, 0.05f},
                          world::Palette::get().sign, world::None),
               "No animals yet", 0.7f);
  return none;
}

// Returns null when the site has no animals, so callers that use the result must check it. Null
// entries in the list are skipped. The component sits on the site's root, not on the animals' own
// root.
AnimalsOnLevel* animalsOnLevel(const LevelSite& site, bool shown, std::initializer_list<ct::GameObject*> hidden) {
  if (!site.animals || !site.animals->root) return nullptr;
  auto& a = site.root.addComponent<AnimalsOnLevel>();
  a.Animals = site.animals->root;
  a.shown = shown;
  for (auto* o : hidden)
    if (o) a.Hidden.emplace_back(o);
  return &a;
}

ui::Popup guidancePopup(ct::GameObject& canvas, const char* name, const char* title, const char* message,
                        const char* okText) {
  ui::PopupOptions o;
  o.okText = okText;
  o.size = {720.f, 380.f};
  auto p = ui::popup(canvas, name, title, message, o);
  // Alpha 0 stops the popup's root image from dimming the screen a second time on top of the
  // shared backdrop made in tourPopups.
  if (auto* img = p.root->getComponent<ct::Image>()) img->color = {0, 0, 0, 0};
  return p;
}

std::span<const Level> table() { return kLevels; }

// The result points into the static table, so it stays valid for the whole run and must not be
// freed. Negative or too large indexes match no row and give null.
const Level* find(Career career, int index) {
  for (const auto& l : kLevels)
    if (l.career == career && l.index == index) return &l;
  return nullptr;
}

int count(Career career) { return countIn(career); }

// The career name must match exactly, and the number after the colon counts from 1, so 3 finds
// index 2. Malformed text and unknown levels both give null; a 0 becomes index -1, which no row
// has.
const Level* parse(std::string_view spec) {
  const auto colon = spec.find(':');
  if (colon == std::string_view::npos) return nullptr;
  const std::string_view name = spec.substr(0, colon), digits = spec.substr(colon + 1);
  Career career;
  if (name == careerName(Career::Shelter)) career = Career::Shelter;
  else if (name == careerName(Career::Store)) career = Career::Store;
  else return nullptr;
  int number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Empty or overflowing digits set an error code, while text such as "3x" parses as 3 but stops
  // early, so the end position has to be checked as well.
  if (ec != std::errc() || end != digits.data() + digits.size()) return nullptr;
  return find(career, number - 1);
}

// Writes the same "career:number" form that parse() reads.
std::string specOf(const Level& level) {
  return std::string(careerName(level.career)) + ":" + std::to_string(level.number());
}

}  // namespace game::levels
