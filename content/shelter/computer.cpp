// The office computer: the desk volume and its "Use Computer" button, the screen with its pages,
// the supply items that purchases put out in the shelter, and the screen's popups.
#include "content/gameplay/parts.h"
#include "content/kit/ui_kit.h"
#include "content/kit/world_kit.h"
#include "shell/coin_system.h"
#include "platform/fpkit/fpkit.h"
#include "platform/physics/physics.h"
#include "shelter/pc_canvas.h"

#include <string>

namespace game::gameplay {

namespace {

using ui::at;
using ui::center;

// A popup over the screen's shared backdrop: its own root only catches clicks.
ui::Popup screenPopup(ct::GameObject& canvas, const char* name, const char* title, const char* message,
                      ui::PopupButtons buttons = ui::PopupButtons::Ok, const char* yes = "Yes",
                      const char* no = "No") {
  // Callers that pass YesNo bind p.yes and p.no, and callers that keep the default bind p.ok. The
  // yes and no texts are set either way, so an Ok popup carries them without needing them.
  ui::PopupOptions o;
  o.buttons = buttons;
  o.yesText = yes;
  o.noText = no;
  o.size = {640.f, 340.f};
  auto p = ui::popup(canvas, name, title, message, o);
  // Alpha 0 leaves the dimming to the shared PcPopUpBG, which would otherwise be doubled by the
  // popup's own root. The image component itself has to stay, because it is what takes the clicks
  // around the window.
  if (auto* img = p.root->getComponent<ct::Image>()) img->color = {0, 0, 0, 0};
  return p;
}

// A pointing arrow for the guided levels; `deg` turns it counter-clockwise from pointing right.
ct::GameObject& indicator(ct::GameObject& parent, const char* name, const ui::Place& where, float deg) {
  auto& img = ui::image(parent, name, "arrow", where, ui::palette::danger);
  // An arrow may lie partly over the button it points at, so it must not take the pointer from
  // that button.
  img.raycastTarget = false;
  img.getComponent<ct::UIRect>()->pivot = {0.5f, 0.5f};  // placed by its centre
  // Rotation turns about the pivot, so with the pivot at the centre the arrow stays on its spot at
  // any angle. The callers use 0 for right, 180 for left and -90 for down.
  img.transform().setLocalRotation(ct::eulerDeg(0.f, 0.f, deg));
  img.gameObject().setActive(false);
  return img.gameObject();
}

// A speech-bubble hint that never takes a click.
ct::GameObject& tooltip(ct::GameObject& parent, const char* name, const char* text, const ui::Place& where) {
  auto& p = ui::panel(parent, name, where, ui::palette::accent);
  p.raycastTarget = false;
  // A tooltip anchored at the middle is centred on its position, as AnimalsSelectionToolTip is.
  // One anchored at the left edge, x 0, grows to the right from its position, so its left end can
  // be set against an arrow.
  p.getComponent<ct::UIRect>()->pivot = {where.anchor.x == 0.5f ? 0.5f : 0.f, 0.5f};  // by its left middle
  auto& t = ui::body(p.gameObject(), std::string(name) + "Text", text, ui::fillParent(10.f), ui::fonts::small);
  // The text is a graphic of its own over the panel, so it needs the same switch or it would still
  // catch clicks.
  t.raycastTarget = false;
  p.gameObject().setActive(false);
  return p.gameObject();
}

// One row of a list: a name on the left and an optional button on the right.
struct Row {
  // root is set by row() in every case, while button stays null for a row made without a button
  // name. Check which kind a row is before binding its button.
  ct::GameObject* root = nullptr;
  ct::Button* button = nullptr;
};
// Slots count down from the top of the list: a row's top edge is 36 + 56 * slot below it, so slot
// 0 starts at 36 and slot 2 at 148. Rows are 50 tall, which leaves 6 between neighbours. Rows are
// hidden unless `shown` is passed.
Row row(ct::GameObject& list, const char* name, int slot, const std::string& text, const char* buttonName = nullptr,
        const char* buttonText = nullptr, bool shown = false) {
  auto& r = ui::panel(list, name, at(0.5f, 1.f).by(0.f, -36.f - 56.f * static_cast<float>(slot)).sized(700.f, 50.f),
                      ui::palette::background);
  // The row's background lets clicks through; its button is a separate object and still takes
  // them.
  r.raycastTarget = false;
  ui::label(r.gameObject(), std::string(name) + "Name", text, at(0.f, 0.5f).by(18.f, 0.f).sized(480.f, 44.f),
            ui::fonts::body, ui::palette::ink, ct::TextAlign::MiddleLeft);
  Row out{&r.gameObject(), nullptr};
  if (buttonName)
    out.button = &ui::button(r.gameObject(), buttonName, buttonText, at(1.f, 0.5f).by(-4.f, 0.f).sized(190.f, 46.f), {},
                             ui::Style::Secondary);  // as tall as its label needs, inside the row
  r.gameObject().setActive(shown);
  return out;
}

// Supply items on a small table: `perKind` of each kind in a row, hidden until bought.
std::vector<ct::Ref<ct::GameObject>> supplyItems(ct::GameObject& table, const char* name, int perKind, float z,
                                                 bool water, float x0) {
  // The items are children of `table` and are placed in its local space, so moving the table moves
  // the whole set. The list holds them in shelf order, with the object numbered i + 1 at index i.
  const auto& p = world::Palette::get();
  std::vector<ct::Ref<ct::GameObject>> out;
  for (int i = 0; i < perKind; ++i) {
    // Items stand 0.34 apart from x0. On the office rack the dog's start at -0.95 and reach -0.27
    // with the third, and the cat's run from 0.27 to 0.95, so the two kinds share a shelf without
    // touching.
    const ct::Vec3 at{x0 + 0.34f * static_cast<float>(i), 0.78f, z};
    // Numbers in the names start at 1, giving HorseFoodItem1 and so on. Level routes pick items up
    // by these names, so changing the scheme breaks them. The food box is raised by 0.12, half its
    // height of 0.24, so that its base rests at 0.78.
    ct::GameObject& item = water ? world::shape(table, std::string(name) + std::to_string(i + 1), ct::Shape::Cylinder,
                                                at + ct::Vec3(0, 0.1f, 0), {0.2f, 0.1f, 0.2f}, p.water)
                                 : world::box(table, std::string(name) + std::to_string(i + 1),
                                              at + ct::Vec3(0, 0.12f, 0), {0.26f, 0.24f, 0.18f}, p.straw, world::None);
    item.setTag(water ? "Water" : "Food");
    // The player carries it to a bowl or the stall, where the care volumes see its tag.
    item.addComponent<ct::BoxCollider>();
    // Kinematic and without gravity, an item stays where it was put when it is switched on,
    // instead of dropping or being knocked off the shelf.
    auto& body = item.addComponent<ct::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& pick = item.addComponent<ct::PickUpObject>();
    pick.hintText = water ? "Pick up water" : "Pick up food";
    pick.putDownHint = water ? "Put the water down" : "Put the food down";
    item.setActive(false);
    out.emplace_back(&item);
  }
  return out;
}

// Depth first, starting with the object itself: the first exact match in child order wins, so a
// second object of the same name further on is not reached. Returns null when nothing matches.
ct::GameObject* findUnder(ct::GameObject& o, std::string_view name) {
  if (o.name() == name) return &o;
  for (auto& c : o.children())
    if (auto* f = findUnder(*c, name)) return f;
  return nullptr;
}

}  // namespace

// Call this once the grounds are built, because the racks are looked up by name under g.root.
// hud.hud, hud.coinCounter and g.root must be set. The returned struct only points at objects and
// components in the scene, so that a level can show rows or reach the desk and the take-in
// buttons.
Computer buildComputer(ct::Scene& s, const GameplayHud& hud, const DirectorHud& dh, const Grounds& g) {
  Computer out;

  // ---- the desk volume and the button it offers ----
  auto& desk = world::trigger(*g.root, "PCDesk", g.computer + ct::Vec3(0, 1, 0), {2.4f, 2.0f, 1.8f});
  // The button is a child of the HUD and not of the PC canvas, so it can be offered while the
  // computer's screen is still closed.
  auto& use = ui::button(*hud.hud, "UseComputerButton", "Use Computer", at(0.5f, 0.f).by(0.f, 130.f).sized(300.f, 72.f));
  ui::keyPrompt(use);  // pressed with the interact key while the player walks, pointer held
  use.gameObject().setActive(false);
  auto& interact = desk.addComponent<InteractWithPC>();
  interact.InteractButton = &use.gameObject();
  ui::bind(use, interact, &InteractWithPC::InteractionWithPC);
  out.desk = &desk;

  // ---- what purchases put out: a table by the food rack and one by the horse's rack ----
  // Orders go on the racks' shelves, where the instructions send the player, at the front edge
  // where a hand reaches them.
  auto shelf = [&](const char* rackName, const char* name, float shelfTop, float front) -> ct::GameObject& {
    // If the rack is not found, the shelf hangs on the grounds' root instead, and its offsets then
    // count from there.
    ct::GameObject* rack = findUnder(*g.root, rackName);
    auto& o = (rack ? *rack : *g.root).createChild(name);
    // The 0.78 that supplyItems adds is taken off here, so an item's base ends up at shelfTop
    // measured from the rack. For the water shelf 0.675 - 0.78 puts the shelf object at -0.105,
    // and the items come back up to 0.675.
    o.transform().setLocalPosition({0.f, shelfTop - 0.78f, front});  // supplyItems stand at 0.78 up
    return o;
  };
  // FoodShelf and WaterShelf are two heights of one rack, 0.7 apart. The horse's rack gets a
  // single shelf for both food and water.
  auto& foodShelf = shelf("FoodRack", "FoodShelf", -0.025f, 0.f);
  auto& waterShelf = shelf("FoodRack", "WaterShelf", 0.675f, 0.f);
  auto& horseShelf = shelf("HorseFoodRack", "HorseShelf", -0.025f, 0.f);

  // ---- the screen ----
  auto& canvas = ui::canvasRoot(s, "PcCanvas", 35).gameObject();
  // PcCanvas sits on the canvas and not on the screen below it, so it stays active while the
  // screen is hidden. Most of what follows fills in its fields and binds buttons to its methods.
  auto& pc = canvas.addComponent<PcCanvas>();
  out.pc = &pc;
  // The office rack faces south (-z), the porch rack north (+z).
  pc.DogFood = supplyItems(foodShelf, "DogFoodItem", 3, -0.2f, false, -0.95f);
  pc.CatFood = supplyItems(foodShelf, "CatFoodItem", 3, -0.2f, false, 0.27f);
  pc.DogWater = supplyItems(waterShelf, "DogWaterItem", 3, -0.2f, true, -0.95f);
  pc.CatWater = supplyItems(waterShelf, "CatWaterItem", 3, -0.2f, true, 0.27f);
  // Two of each kind fit side by side here: food at x -0.6 and -0.26, water at 0.12 and 0.46. The
  // z of 0.2 has the opposite sign to the office rack's because this rack faces the other way.
  pc.HorseFood = supplyItems(horseShelf, "HorseFoodItem", 2, 0.2f, false, -0.6f);
  pc.HorseWater = supplyItems(horseShelf, "HorseWaterItem", 2, 0.2f, true, 0.12f);

  auto& screen = ui::background(canvas, "ComputerScreen", {0.08f, 0.07f, 0.06f, 0.85f}, true).gameObject();
  auto& control = screen.addComponent<PcScreenControl>();
  control.TouchControlsCanvas = dh.touchControlsCanvas;
  control.ObjectivesCanvas = dh.objectivesCanvas;
  control.Hud = dh.hud;
  out.control = &control;
  // The desk's component was made before the screen existed, so its menu can only be filled in
  // now. Without this, the Use Computer button would have no screen to open.
  interact.InteractionMenu = &screen;
  // The monitor takes the whole screen but a margin, so it fits every window shape.
  auto& frame = ui::panel(screen, "PcMonitor", ui::fillParent(20.f), ct::Color::hex(0x3B3F46));
  // The inset of 14 leaves the darker frame visible as a rim around the face. Title, coins,
  // buttons and pages are all placed relative to the face, not to the frame.
  auto& face = ui::panel(frame.gameObject(), "PcMonitorFace", ui::fillParent(14.f), ui::palette::panel).gameObject();

  // Title bar with the coin balance.
  auto& title = ui::label(face, "PcTitle", "Shelter Computer", at(0.f, 1.f).by(24.f, -16.f).sized(460.f, 56.f),
                          ui::fonts::heading, ui::palette::ink, ct::TextAlign::MiddleLeft);
  // Pinned by its top left corner, so the offset of 24, -16 is exactly the gap to the face's
  // corner.
  title.getComponent<ct::UIRect>()->pivot = {0.f, 1.f};
  auto& coins = ui::panel(face, "PcCoins", at(1.f, 1.f).by(-24.f, -16.f).sized(230.f, 56.f), ui::palette::background);
  coins.raycastTarget = false;
  ui::image(coins.gameObject(), "PcCoinIcon", "coin", at(0.f, 0.5f).by(10.f, 0.f).sized(40.f, 40.f), ui::palette::accent);
  pc.CoinsText = &ui::label(coins.gameObject(), "PcCoinsText", "0", at(0.f, 0.5f).by(60.f, 0.f).sized(150.f, 46.f),
                            ui::fonts::body, ui::palette::ink, ct::TextAlign::MiddleLeft);

  // Left column: the two pages and the power switch.
  auto& supplies = ui::button(face, "PcSuppliesButton", "Supplies", at(0.f, 1.f).by(24.f, -100.f).sized(220.f, 72.f));
  auto& animals = ui::button(face, "PcAnimalsButton", "Animals", at(0.f, 1.f).by(24.f, -190.f).sized(220.f, 72.f));
  auto& turnOff = ui::button(face, "PcTurnOffButton", "Turn Off", at(0.f, 0.f).by(24.f, 24.f).sized(220.f, 72.f), {},
                             ui::Style::Danger);
  // The page buttons hang from their top edge and Turn Off stands on its bottom edge. Supplies
  // then covers 100 to 172 below the top and Animals 190 to 262, while Turn Off covers 24 to 96
  // above the bottom. The arrows further down are placed at the middles of these spans: 136, 226
  // and 60.
  for (auto* b : {&supplies, &animals, &turnOff}) b->getComponent<ct::UIRect>()->pivot = {0.f, b == &turnOff ? 0.f : 1.f};
  ui::bind(supplies, pc, &PcCanvas::OpenSupplies);
  ui::bind(animals, pc, &PcCanvas::OpenAdoptList);
  turnOff.isCancel = true;  // Esc turns the computer off before it could pause
  ui::bind(turnOff, control, &PcScreenControl::TurnOff);

  // The page area right of the column.
  auto& pages = ui::group(face, "PcPages");
  // The left column ends at 24 + 220 = 244 and the title bar at 16 + 56 = 72, so margins of 268
  // and 96 keep the pages 24 clear of both. Widening either one means changing these numbers too.
  pages.getComponent<ct::UIRect>()->stretch(268.f, 24.f, 24.f, 96.f);

  // The logo is the page seen first, because BuySupplies and AdoptList are both switched off as
  // they are made.
  auto& logo = ui::group(pages, "Logo");
  ui::image(logo, "LogoPaw", "paw", center().by(0.f, 20.f).sized(130.f, 130.f), ui::palette::primary);
  ui::title(logo, "LogoTitle", "Happy Tails Shelter", center().by(0.f, -80.f).sized(700.f, 70.f));
  ui::body(logo, "LogoText", "Supplies: order food and water. Animals: take-ins and adoptions.",
           center().by(0.f, -150.f).sized(700.f, 70.f), ui::fonts::body);
  pc.Logo = &logo;

  // Supplies: a tab per animal, a pane per animal with its food and water.
  auto& buy = ui::group(pages, "BuySupplies");
  buy.setActive(false);
  pc.BuySupplies = &buy;
  // The width is 0 because rowSlot is given the width of each tab. Three supply tabs of 220 with
  // gaps of 16 take 692 across, and the three wider animal tabs take 740.
  const ui::Place tabs = at(0.5f, 1.f).by(0.f, -4.f).sized(0.f, 64.f);
  auto tab = [&](ct::GameObject& parent, const char* name, const char* text, int i, int n, float w) -> ct::Button& {
    ui::Place p = ui::rowSlot(tabs, i, n, w, 16.f);
    return ui::button(parent, name, text, p, {}, ui::Style::Neutral);
  };
  ui::bind(tab(buy, "DogSuppliesTab", "Dog", 0, 3, 220.f), pc, &PcCanvas::OpenDogSupplies);
  ui::bind(tab(buy, "CatSuppliesTab", "Cat", 1, 3, 220.f), pc, &PcCanvas::OpenCatSupplies);
  ui::bind(tab(buy, "HorseSuppliesTab", "Horse", 2, 3, 220.f), pc, &PcCanvas::OpenHorseSupplies);
  // Made before the panes, so an opened pane is drawn over it. The prompt is visible only while no
  // animal has been chosen.
  ui::body(buy, "ChooseAnimalText", "Choose an animal to see its supplies.", center().by(0.f, -30.f).sized(700.f, 60.f));
  // `field` points at the PcCanvas member that will hold the pane, so one loop can build the panes
  // and fill three different members.
  struct Pane {
    const char* name;
    const char* animal;
    ct::Ref<ct::GameObject>* field;
  };
  const Pane panes[] = {{"DogSupplies", "Dog", &pc.DogSupplies},
                        {"CatSupplies", "Cat", &pc.CatSupplies},
                        {"HorseSupplies", "Horse", &pc.HorseSupplies}};
  // Two entries for each animal, food at i * 2 and water at i * 2 + 1: dog 0 and 1, cat 2 and 3,
  // horse 4 and 5. The `confirms` table below is matched to this by index alone, so both must keep
  // the same order.
  ct::Button* buyButtons[6] = {};
  for (int i = 0; i < 3; ++i) {
    auto& pane = ui::panel(buy, panes[i].name, ui::fillParent(), ui::palette::panel);
    // The tabs end 4 + 64 = 68 below the top of the page, so starting the pane at 80 leaves a gap
    // of 12 and keeps the tabs clickable while a pane is open.
    pane.getComponent<ct::UIRect>()->stretch(0.f, 0.f, 0.f, 80.f);  // below the tabs
    const std::string a = panes[i].animal;
    // The strings behind c_str() live until the end of this statement, which covers the call to
    // row(). The price is only text here, and nothing in this function charges coins, so a new
    // price must also be put into the popup texts and the code that takes the coins.
    buyButtons[i * 2] = row(pane.gameObject(), (a + "FoodRow").c_str(), 0, a + " Food - 15 coins",
                            (a + "FoodBuyButton").c_str(), "Buy", true).button;
    buyButtons[i * 2 + 1] = row(pane.gameObject(), (a + "WaterRow").c_str(), 1, a + " Water - 15 coins",
                                (a + "WaterBuyButton").c_str(), "Buy", true).button;
    // The second row ends at 36 + 56 + 50 = 142, so the note at 152 starts 10 below it.
    ui::body(pane.gameObject(), a + "SuppliesNote",
             i == 2 ? "Horse supplies go on the horse's food rack on the porch."
                    : "Your order goes on the food rack in the office.",
             // under the rows: the bottom edge is where the turn-off tooltip of level 6 shows
             at(0.5f, 1.f).by(0.f, -152.f).sized(680.f, 56.f), ui::fonts::small);
    pane.gameObject().setActive(false);
    *panes[i].field = &pane.gameObject();
  }

  // Animals: in the shelter, waiting to be taken in, ready for adoption.
  auto& adopt = ui::group(pages, "AdoptList");
  adopt.setActive(false);
  pc.AdoptList = &adopt;
  ui::bind(tab(adopt, "InShelterTab", "In Shelter", 0, 3, 236.f), pc, &PcCanvas::OpenInShelter);
  ui::bind(tab(adopt, "ToBeShelteredTab", "Take In", 1, 3, 236.f), pc, &PcCanvas::OpentoBeShelter);
  ui::bind(tab(adopt, "ToBeAdoptedTab", "Adoption", 2, 3, 236.f), pc, &PcCanvas::OpenToBeAdopted);
  // Builds one page of the animals list. Exactly one of the three is created shown,
  // InShelterPanel, so that is the page on view when the list is first opened.
  auto list = [&](const char* name, const char* empty, bool shown) -> ct::GameObject& {
    auto& l = ui::panel(adopt, name, ui::fillParent(), ui::palette::panel);
    l.getComponent<ct::UIRect>()->stretch(0.f, 0.f, 0.f, 80.f);  // below the tabs
    // The line stands at the bottom edge while the rows fill the page from the top. It belongs to
    // the page and is not tied to whether any rows are shown.
    ui::label(l.gameObject(), std::string(name) + "Empty", empty, at(0.5f, 0.f).by(0.f, 8.f).sized(680.f, 30.f),
              ui::fonts::small, ui::palette::inkSoft);
    l.gameObject().setActive(shown);
    return l.gameObject();
  };
  auto& inShelter = list("InShelterPanel", "Animals living at the shelter are listed here.", true);
  auto& toShelter = list("ToBeShelterPanel", "Animals waiting for a place at the shelter.", false);
  auto& toAdopt = list("ToBeAdoptedPanel", "Animals ready for a new home.", false);
  pc.InShelterPanel = &inShelter;
  pc.ToBeShelterPanel = &toShelter;
  pc.ToBeAdoptedPanel = &toAdopt;
  // The first three rows go back to the caller in `out`, while the next four are kept by PcCanvas.
  // All seven start hidden, so a level has to show the ones that fit its story.
  out.inShelterCat = row(inShelter, "InShelterCat", 0, "Luna, the black cat").root;
  out.inShelterDog = row(inShelter, "InShelterDog", 1, "Tobby, the dog").root;
  out.inShelterHorse = row(inShelter, "InShelterHorse", 2, "Blaze, the horse").root;
  pc.InShelterTobby = row(inShelter, "InShelterTobby", 3, "Tobby").root;
  // What the player reads is the row's text, not its object name: the Ceasar rows and card are
  // Inky's.
  pc.InShelterCeasar = row(inShelter, "InShelterCeasar", 4, "Inky").root;
  pc.InShelterDaisy = row(inShelter, "InShelterDaisy", 5, "Daisy").root;
  pc.InShelterAkiro = row(inShelter, "InShelterAkiro", 6, "Akiro").root;
  // These rows are kept as Row values because both halves are needed: the root for showing and
  // stacking, the button for binding and for handing out.
  const Row cat = row(toShelter, "TakenInCat", 0, "Luna, a black cat", "CatTakeInBtn", "Take In");
  const Row dog = row(toShelter, "TakenInDog", 1, "Tobby, a friendly dog", "DogTakeInBtn", "Take In");
  const Row horse = row(toShelter, "TakenInHorse", 2, "Blaze, a horse", "HorseTakeInBtn", "Take In");
  pc.TakenInCat = cat.root;
  pc.TakenInDog = dog.root;
  pc.TakenInHorse = horse.root;
  pc.DogTakeInBtn = dog.button;
  pc.HorseTakeInBtn = horse.button;
  // All three buttons are handed to the caller, whereas PcCanvas gets fields for the dog's and the
  // horse's only.
  out.catTakeIn = cat.button;
  out.dogTakeIn = dog.button;
  out.horseTakeIn = horse.button;
  ui::bind(*cat.button, pc, &PcCanvas::CatTookIn);
  ui::bind(*dog.button, pc, &PcCanvas::DogTookIn);
  ui::bind(*horse.button, pc, &PcCanvas::HorseTookIn);
  // The Tobby row and button here are Luna's, and level 10 adopts her out by pressing
  // TobbyAdoptBtn. Go by the text when looking for an animal, and keep the object names because
  // routes use them.
  const Row tobbyAdopt = row(toAdopt, "TobbyToAdopted", 0, "Luna, ready for a home", "TobbyAdoptBtn", "Adopt Out");
  const Row ceasarAdopt = row(toAdopt, "CeasarToAdopted", 1, "Inky, ready for a home", "CeasarAdoptBtn", "Adopt Out");
  pc.TobbyToAdopted = tobbyAdopt.root;
  pc.CeasarToAdopted = ceasarAdopt.root;
  // No button name is passed, so this row has no button and there is nothing to bind for Daisy.
  pc.DaisyToAdopted = row(toAdopt, "DaisyToAdopted", 2, "Daisy, ready soon").root;
  // Each page stacks its shown rows from the top: an entry taken off leaves no gap.
  auto stack = [](ct::GameObject& page, std::initializer_list<ct::GameObject*> rows) -> PcListLayout& {
    auto& l = page.addComponent<PcListLayout>();
    for (auto* r : rows) l.rows.push_back({r, {}});
    return l;
  };
  // Only this page's layout is returned, so a caller can reach it after the build; the other two
  // are just attached to their pages.
  out.inShelterList = &stack(inShelter, {out.inShelterCat, out.inShelterDog, out.inShelterHorse, pc.InShelterTobby.get(),
                                         pc.InShelterCeasar.get(), pc.InShelterDaisy.get(), pc.InShelterAkiro.get()});
  stack(toShelter, {cat.root, dog.root, horse.root});
  ui::bind(*tobbyAdopt.button, pc, &PcCanvas::TobbyAdopted);
  ui::bind(*ceasarAdopt.button, pc, &PcCanvas::CeasarAdopted);
  // The adoptable animals' own cards, shown by the care volumes that get them ready.
  pc.Tobby = row(toAdopt, "Tobby", 3, "Luna's card: fed and watered").root;
  pc.Ceasar = row(toAdopt, "Ceasar", 4, "Inky's card: fed, walked and played with").root;
  // This has to wait until the two cards above exist. Stacked together with the other pages, their
  // fields would still have been empty.
  stack(toAdopt, {tobbyAdopt.root, ceasarAdopt.root, pc.DaisyToAdopted.get(), pc.Tobby.get(), pc.Ceasar.get()});

  // ---- guidance on the screen: level 5's indicators and level 6's tooltips ----
  // Beside the Animals button, clear of the pages' rows.
  pc.AnimalListIndicator = &indicator(face, "AnimalListIndicator", at(0.f, 1.f).by(254.f, -226.f).sized(52.f, 52.f), 180.f);
  // Points down from 26 above the page area at its middle, which is where the second of the three
  // tabs, Take In, stands.
  pc.ToBeShelterIndicator = &indicator(pages, "ToBeShelterIndicator", at(0.5f, 1.f).by(0.f, 26.f).sized(52.f, 52.f), -90.f);
  for (int i = 0; i < 3; ++i) {
    static const char* names[] = {"CatTakeInIndicator", "DogTakeInIndicator", "HorseTakeInIndicator"};
    // The y is the middle of a take-in row seen from the page area: 80 for the tabs, 36 to the
    // first row and 25 for half its height make 141, then 56 for each further row. The x of 120
    // puts the arrow's right edge at 144, and the button starts at 156. Changes to row() or to the
    // list's top margin must be carried over here.
    auto& ind = indicator(pages, names[i], at(0.5f, 1.f).by(120.f, -141.f - 56.f * static_cast<float>(i)).sized(48.f, 48.f), 0.f);
    (i == 0 ? pc.CatTakeInIndicator : i == 1 ? pc.DogTakeInIndicator : pc.HorseTakeInIndicator) = &ind;
  }
  pc.TurnOffIndicator = &indicator(face, "TurnOffIndicator", at(0.f, 0.f).by(254.f, 60.f).sized(52.f, 52.f), 180.f);
  pc.SuppliesIndicator = &indicator(face, "SuppliesIndicator", at(0.f, 1.f).by(282.f, -136.f).sized(64.f, 64.f), 180.f);
  // The arrow beside it is 64 wide around x 282 and so ends at 314; the bubble starts at 324, and
  // both share the button's middle height of 136.
  pc.SuppliesToolTip = &tooltip(face, "SuppliesToolTip", "Order food and water for the animals here.",
                                at(0.f, 1.f).by(324.f, -136.f).sized(440.f, 64.f));
  pc.AnimalsListToolTip = &tooltip(face, "AnimalsListToolTip", "Take-ins and adoptions are on the Animals page.",
                                   at(0.f, 1.f).by(324.f, -226.f).sized(440.f, 64.f));
  pc.AnimalsSelectionToolTip = &tooltip(pages, "AnimalsSelectionToolTip", "Pick an animal to see its food and water.",
                                        center().by(0.f, 40.f).sized(460.f, 64.f));
  pc.ExitingCanvasToolTip = &tooltip(face, "ExitingCanvasToolTip",
                                     "Bought what you need? Turn the computer off and fetch it from the rack.",
                                     at(0.f, 0.f).by(324.f, 60.f).sized(600.f, 76.f));
  // The same spot as TurnOffIndicator, since both point at Turn Off. They are separate objects, so
  // each guided level can switch its own.
  pc.ExitingCanvasIndicator = &indicator(face, "ExitingCanvasIndicator", at(0.f, 0.f).by(254.f, 60.f).sized(52.f, 52.f), 180.f);
  // The popups below are children of the canvas and not of the screen, so hiding the screen does
  // not hide them along with it.
  screen.setActive(false);

  // ---- the screen's popups, over everything on it ----
  auto& bg = ui::background(canvas, "PcPopUpBG", ui::palette::backdrop, true).gameObject();
  bg.setActive(false);
  pc.PopUpBG = &bg;
  using B = ui::PopupButtons;
  // One row for each purchase. `open` goes on the Buy button in the supplies pane, `ok` on the
  // popup's yes button and `close` on its no button; `field` is where PcCanvas keeps the popup.
  struct Confirm {
    const char* name;
    const char* title;
    const char* text;
    ct::Ref<ct::GameObject>* field;
    void (PcCanvas::*open)();
    void (PcCanvas::*close)();
    void (PcCanvas::*ok)();
  };
  // Food before water, and dog, cat, horse, exactly as in buyButtons. With two entries swapped, a
  // Buy button would open the popup of another supply and the code would still compile.
  const Confirm confirms[] = {
      {"DogFoodConfirmationPopUp", "Buy Dog Food?", "One bag of dog food for 15 coins.", &pc.DogFoodConfirmationPopUp,
       &PcCanvas::DogFoodPurchaseConfirmationPopUp, &PcCanvas::CloseDogFoodConfirmationPopUp,
       &PcCanvas::DogFoodPurchaseConfirmed},
      {"DogWaterConfirmationPopUp", "Buy Dog Water?", "One bowl of fresh water for 15 coins.",
       &pc.DogWaterConfirmationPopUp, &PcCanvas::DogWaterPurchaseConfirmationPopUp,
       &PcCanvas::CloseDogWaterConfirmationPopUp, &PcCanvas::DogWaterPurchaseConfirmed},
      {"CatFoodConfirmationPopUp", "Buy Cat Food?", "One bag of cat food for 15 coins.", &pc.CatFoodConfirmationPopUp,
       &PcCanvas::CatFoodPurchaseConfirmationPopUp, &PcCanvas::CloseCatFoodConfirmationPopUp,
       &PcCanvas::CatFoodPurchaseConfirmed},
      {"CatWaterConfirmationPopUp", "Buy Cat Water?", "One bowl of fresh water for 15 coins.",
       &pc.CatWaterConfirmationPopUp, &PcCanvas::CatWaterPurchaseConfirmationPopUp,
       &PcCanvas::CloseCatWaterConfirmationPopUp, &PcCanvas::CatWaterPurchaseConfirmed},
      {"HorseFoodConfirmationPopUp", "Buy Horse Food?", "One sack of horse feed for 15 coins.",
       &pc.HorseFoodConfirmationPopUp, &PcCanvas::HorseFoodPurchaseConfirmationPopUp,
       &PcCanvas::CloseHorseFoodConfirmationPopUp, &PcCanvas::HorseFoodPurchaseConfirmed},
      {"HorseWaterConfirmationPopUp", "Buy Horse Water?", "One bucket of fresh water for 15 coins.",
       &pc.HorseWaterConfirmationPopUp, &PcCanvas::HorseWaterPurchaseConfirmationPopUp,
       &PcCanvas::CloseHorseWaterConfirmationPopUp, &PcCanvas::HorseWaterPurchaseConfirmed},
  };
  for (int i = 0; i < 6; ++i) {
    const Confirm& c = confirms[i];
    // The popup's name is the stem of its buttons' names. Level 10 presses
    // HorseFoodConfirmationPopUp_Yes, although the button reads "Buy".
    auto p = screenPopup(canvas, c.name, c.title, c.text, B::YesNo, "Buy", "Cancel");
    *c.field = p.root;
    ui::bind(*buyButtons[i], pc, c.open);
    ui::bind(*p.yes, pc, c.ok);
    ui::bind(*p.no, pc, c.close);
  }
  // A plain notice with one button, which only closes it; the purchases themselves go through the
  // six popups above.
  auto water = screenPopup(canvas, "WaterConfirmationPopUp", "Water", "Choose the animal whose water you want to buy.");
  pc.WaterConfirmationPopUp = water.root;
  ui::bind(*water.ok, pc, &PcCanvas::CloseWaterConfirmationPopUp);

  // The refusal is the coin counter's popup and backdrop: the same objects as the screen's.
  auto notEnough = screenPopup(canvas, "NotEnoughCoinsPopUp", "Not Enough Coins",
                               "A supply costs 15 coins. Watch a short video to get 20 coins?", B::YesNo,
                               "Watch Video", "Close");
  pc.NotEnoughCoinsPopUp = notEnough.root;
  ui::declineByDefault(notEnough);
  ui::bind(*notEnough.yes, pc, &PcCanvas::WatchVideo);
  ui::bind(*notEnough.no, pc, &PcCanvas::NoEnoughCoinsClose);
  // With this, a refusal raised by the coin counter and one raised by the computer show the same
  // window. If the counter has no CoinSystem the step is skipped and PcCanvas still has its own
  // references.
  if (auto* cs = hud.coinCounter->getComponent<CoinSystem>()) {
    cs->NotEnoughCoins = notEnough.root;
    cs->PopUpBG = &bg;
  }
  // Asking, failing and rewarding each have a popup with its own closing method on PcCanvas. The
  // 20 coins are named in three texts here but paid out elsewhere, so the amounts must be kept in
  // step by hand.
  auto permission = screenPopup(canvas, "PcPermissionForAd", "Watch a Video?",
                                "Watch a short video and 20 coins are yours.", B::YesNo);
  pc.PermissionForAd = permission.root;
  ui::declineByDefault(permission);
  ui::bind(*permission.yes, pc, &PcCanvas::WatchVideo_yes);
  ui::bind(*permission.no, pc, &PcCanvas::WatchVideo_No);
  auto noNet = screenPopup(canvas, "PcCheckInternet", "No Connection", "Please check your internet connection.");
  pc.CheckInternet = noNet.root;
  ui::bind(*noNet.ok, pc, &PcCanvas::Ok_CheckInternet);
  auto noVideo = screenPopup(canvas, "VideoNotAvailable", "No Video", "No video is available right now. Try later.");
  pc.VideoNotAvailable = noVideo.root;
  ui::bind(*noVideo.ok, pc, &PcCanvas::OK_VideoNotAvailable);
  auto rewarded = screenPopup(canvas, "YouAreRewardedPopUp", "Reward!", "20 coins have been added to your balance.");
  pc.YouAreRewardedPopUp = rewarded.root;
  ui::bind(*rewarded.ok, pc, &PcCanvas::ok_RewardedPannel);
  return out;
}

}  // namespace game::gameplay
