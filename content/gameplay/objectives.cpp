// The objectives button and the screen it opens, with the computer's take-in and adoption notices.
#include "content/gameplay/scene.h"
#include "content/gameplay/parts.h"
#include "content/kit/ui_kit.h"
#include "platform/input/input.h"
#include "base/progress.h"
#include "shell/game_manager.h"
#include "shelter/objectives.h"

#include <string>
#include <vector>

namespace game::gameplay {

using ui::at;

namespace {

// The tour levels' own list on the overview page: a stop is ticked once its station popup has
// come up (or, for the computer's take-ins, once its waiting entry has gone), and the page only
// shows in the level it belongs to.
class TourChecklist : public ct::Component {
 public:
  int career = 0;
  int level = 0;
  struct Stop {
    std::string object;
    ct::Ref<ct::GameObject> tick;
    bool whenGone = false;  // ticked when the object, once shown, is hidden again
    ct::Ref<ct::GameObject> seen;  // found at start (the levels are built after this)
    bool wasShown = false;
  };
  std::vector<Stop> stops;
  ct::Ref<ct::GameObject> page;           // the list on the overview page
  ct::Ref<ct::GameObject> hideWhenShown;  // the overview's "choose an animal" line

  void start() override {
    auto* gm = gameManager::instance.get();
    const bool mine = gm && gm->LevelNumber == level && progress::career() == career;
    if (page) page->setActive(mine);
    setEnabled(mine);
    if (!mine) return;
    if (hideWhenShown) hideWhenShown->setActive(false);
    for (auto& s : stops) s.seen = findObject(s.object);
  }
  void update() override {
    for (auto& s : stops) {
      if (!s.seen || !s.tick) continue;
      // A popup counts once it is on screen; an entry on the computer by its own switch (the
      // screen is usually closed).
      const bool on = s.whenGone ? s.seen->activeSelf() : s.seen->activeInHierarchy();
      if (s.whenGone ? (s.wasShown && !s.seen->activeSelf()) : on) s.tick->setActive(true);
      s.wasShown = s.wasShown || on;
    }
  }
};

// The side tabs of the care levels: only the running level's animals are offered.
class LevelTabs : public ct::Component {
 public:
  struct Tab {
    ct::Ref<ct::GameObject> button;
    int level;  // 0-based
  };
  std::vector<Tab> tabs;
  void start() override {
    auto* gm = gameManager::instance.get();
    const bool shelter = progress::career() == careerNumber(Career::Shelter);
    for (auto& t : tabs) setShown(t.button, shelter && gm && gm->LevelNumber == t.level);
  }
};

}  // namespace

ObjectivesScreen buildObjectivesScreen(ct::Scene& s, ObjectivesHandling& oh, Objectivesviewing& ov,
                                       std::function<void()> open) {
  ObjectivesScreen out;
  auto& canvas = ui::canvasRoot(s, "ObjectivesCanvas", 20).gameObject();
  out.canvas = &canvas;
  auto& button = ui::button(canvas, std::string(names::ObjectivesButton), "Tasks",
                            at(1.f, 1.f).by(-20.f, -112.f).sized(150.f, 64.f), std::move(open), ui::Style::Secondary);
  out.button = &button.gameObject();
  // T opens the tasks while the pointer is held for mouse look (the button cannot be clicked
  // then); not when a player has bound T to an action.
  ui::keyPrompt(button).key = ct::Key::T;

  auto& panelImg = ui::panel(canvas, "ObjPanel", ui::fillParent(36.f));
  auto& panel = panelImg.gameObject();
  panelImg.raycastTarget = true;
  panel.addComponent<ct::ModalPanel>();  // no walking while the list is open
  panel.setActive(false);
  ov.ObjPanel = &panel;
  ui::title(panel, "ObjPanelTitle", "Objectives", at(0.5f, 1.f).by(0.f, -20.f).sized(600.f, 64.f), ui::fonts::heading)
      .getComponent<ct::UIRect>()
      ->pivot = {0.5f, 1.f};
  auto& close = ui::button(panel, std::string(names::CloseObjectives), "Close",
                           at(1.f, 1.f).by(-20.f, -20.f).sized(170.f, 64.f), {}, ui::Style::Neutral);
  close.isCancel = true;                  // Esc closes the list before it pauses
  ui::keyPrompt(close).key = ct::Key::T;  // and T, which opened it
  ui::bind(close, ov, &Objectivesviewing::CloseObjectives);

  auto& pages = ui::group(panel, "Pages", at(0.62f, 0.45f).sized(700.f, 460.f));
  auto& empty = ui::group(pages, "EmptyObjectives");
  auto& emptyText = ui::body(empty, "EmptyObjectivesText", "Choose an animal on the left to see what it still needs.",
                             ui::fillParent(20.f));
  ov.EmptyObjectives = &empty;

  struct Row {
    const char* text;
    ct::Ref<ct::GameObject>* tick;
  };
  auto checklist = [&](ct::GameObject& parent, const char* name, const char* heading, std::vector<Row> rows,
                       void (Objectivesviewing::*back)()) -> ct::GameObject& {
    auto& page = ui::group(parent, name);
    page.setActive(false);
    ui::label(page, std::string(name) + "Heading", heading, at(0.5f, 1.f).by(0.f, -10.f).sized(640.f, 50.f),
              ui::fonts::heading)
        .getComponent<ct::UIRect>()
        ->pivot = {0.5f, 1.f};
    for (size_t i = 0; i < rows.size(); ++i) {
      const float y = -90.f - 70.f * static_cast<float>(i);
      auto& row = ui::group(page, std::string(name) + "Row" + std::to_string(i),
                            at(0.5f, 1.f).by(0.f, y).sized(620.f, 60.f));
      ui::image(row, std::string(name) + "Box" + std::to_string(i), "panel", at(0.f, 0.5f).by(0.f, 0.f).sized(52.f, 52.f),
                ui::palette::barTrack);
      ui::label(row, std::string(name) + "Task" + std::to_string(i), rows[i].text,
                at(0.f, 0.5f).by(72.f, 0.f).sized(540.f, 52.f), ui::fonts::body, ui::palette::ink,
                ct::TextAlign::MiddleLeft);
      if (rows[i].tick) {
        auto& tick = ui::image(row, std::string(name) + "Tick" + std::to_string(i), "tick",
                               at(0.f, 0.5f).by(0.f, 0.f).sized(52.f, 52.f), ui::palette::secondary);
        tick.gameObject().setActive(false);  // hidden until the objective is met
        *rows[i].tick = &tick.gameObject();
      }
    }
    if (back)
      ui::bind(ui::button(page, std::string(name) + "_Back", "Back", at(0.5f, 0.f).by(0.f, 10.f).sized(200.f, 60.f),
                          {}, ui::Style::Neutral),
               ov, back);
    return page;
  };

  // The tour levels 1 to 6 have no animal tabs: the overview lists their stops.
  struct TourStop {
    const char* text;
    const char* popup;
    bool whenGone = false;
  };
  auto tour = [&](const char* name, const char* heading, int level, std::vector<TourStop> list) {
    std::vector<ct::Ref<ct::GameObject>> ticks(list.size());
    std::vector<Row> rows;
    for (size_t i = 0; i < list.size(); ++i) rows.push_back({list[i].text, &ticks[i]});
    auto& page = checklist(empty, name, heading, rows, nullptr);
    // Its own object, always live: the stops are seen while the screen is closed.
    auto& c = s.create(std::string(name) + "Watch").addComponent<TourChecklist>();
    c.page = &page;
    c.career = careerNumber(Career::Shelter);
    c.level = level;
    c.hideWhenShown = &emptyText.gameObject();
    for (size_t i = 0; i < list.size(); ++i) c.stops.push_back({list[i].popup, ticks[i], list[i].whenGone, {}});
  };
  tour("TourObjectivesL1", "Level 1: The Office", 0,
       {{"Visit the shelter computer", "PCPopUp"},
        {"Find the food rack", "FoodRackPopUp"},
        {"Step out onto the front porch", "PorchPopUp"}});
  tour("TourObjectivesL2", "Level 2: The Yard", 1,
       {{"See the play area", "PlaygroundPopUp"},
        {"Visit the shelters", "SheltersPopUp"},
        {"Walk to the walking track", "TrackPopUp"},
        {"Find the stables", "StablesPopUp"}});
  tour("TourObjectivesL3", "Level 3: The Rooms", 2,
       {{"Visit the doctor's room", "DoctorRoomPopUp"},
        {"See the bathroom", "BathRoomPopUp"},
        {"Look into the shelter room", "ShelterRoomPopUp"}});
  tour("TourObjectivesL4", "Level 4: Meet the Animals", 3,
       {{"Meet Luna at the cat's cage", "CatPopUp"},
        {"Meet Tobby at the dog's cage", "DogPopUp"},
        {"Meet Blaze in the stables", "HorsePopUp"}});
  tour("TourObjectivesL5", "Level 5: Taking Animals In", 4,
       {{"Take in Luna on the computer", "TakenInCat", true},
        {"Take in Tobby", "TakenInDog", true},
        {"Take in Blaze", "TakenInHorse", true}});
  tour("TourObjectivesL6", "Level 6: Supplies Day", 5,
       {{"Look at the supplies on the computer", "GoToDogFoodRackPopUp"},
        {"Find the food rack", "L6FoodRackPopUp"},
        {"Find the horse's food rack", "HorseFoodPopUp"}});

  // Level 7: two dogs share one tab; a two-way switch picks whose list is shown.
  auto& dogL7 = checklist(pages, "DogObjectivesL7", "Level 7: The Dogs", {}, &Objectivesviewing::OpenEmptyObjectivesL7);
  ov.DogObjectivesL7 = &dogL7;
  auto& dogSwitch = dogL7.addComponent<ObjPanelHandeling>();
  auto& inky = checklist(dogL7, "InkyObjectivesL7", "",
                         {{"Serve food to Inky", &oh.L7DogTick1},
                          {"Take Inky to the play area", &oh.L7DogTick2},
                          {"Walk Inky to the end of the track", &oh.L7DogTick3}},
                         nullptr);
  inky.setActive(true);
  auto& daisy = checklist(dogL7, "DaisyObjectivesL7", "",
                          {{"Serve food to Daisy", nullptr}, {"Take Daisy to the play area", nullptr}}, nullptr);
  // The two lists sit below the dog tabs.
  for (ct::GameObject* list : {&inky, &daisy}) list->getComponent<ct::UIRect>()->anchoredPosition = {0.f, -40.f};
  dogSwitch.Dog1Objectives = &inky;
  dogSwitch.Dog2Objectives = &daisy;
  ui::bind(ui::button(dogL7, "InkyTab", "Inky", at(0.5f, 1.f).by(-110.f, -60.f).sized(180.f, 52.f)), dogSwitch,
           &ObjPanelHandeling::onDog1Selected);
  ui::bind(ui::button(dogL7, "DaisyTab", "Daisy", at(0.5f, 1.f).by(110.f, -60.f).sized(180.f, 52.f)), dogSwitch,
           &ObjPanelHandeling::onDog2Selected);

  using OV = Objectivesviewing;
  ov.DogObjectivesL8 = &checklist(pages, "DogObjectivesL8", "Level 8: Inky",
                                  {{"Serve water to Inky", &oh.L8DogTick1}, {"Give Inky a bath", &oh.L8DogTick2}},
                                  &OV::OpenEmptyObjectivesL8);
  ov.CatObjectivesL8 = &checklist(pages, "CatObjectivesL8", "Level 8: Luna", {{"Serve food to Luna", &oh.L8CatTick1}},
                                  &OV::OpenEmptyObjectivesL8);
  ov.HorseObjectivesL8 = &checklist(pages, "HorseObjectivesL8", "Level 8: The Horse",
                                    {{"Serve food to the horse", &oh.L8HorseTick1}}, &OV::OpenEmptyObjectivesL8);
  ov.DogObjectivesL9 = &checklist(pages, "DogObjectivesL9", "Level 9: Inky",
                                  {{"Find Inky a new home", &oh.L9DogTick1}}, &OV::OpenEmptyObjectivesL9);
  ov.CatObjectivesL9 = &checklist(pages, "CatObjectivesL9", "Level 9: Luna",
                                  {{"Serve water to Luna", &oh.L9CatTick1}, {"Serve food to Luna", &oh.L9CatTick2}},
                                  &OV::OpenEmptyObjectivesL9);
  ov.HorseObjectivesL9 = &checklist(pages, "HorseObjectivesL9", "Level 9: The Horse",
                                    {{"Serve water to the horse", &oh.L9HorseTick1}}, &OV::OpenEmptyObjectivesL9);
  ov.CatObjectivesL10 = &checklist(pages, "CatObjectivesL10", "Level 10: Luna",
                                   {{"Find Luna a new home", &oh.L10CatTick1}}, &OV::OpenEmptyObjectivesL10);
  ov.HorseObjectivesL10 = &checklist(pages, "HorseObjectivesL10", "Level 10: The Horse",
                                     {{"Serve food to the horse", &oh.L10HorseTick1}}, &OV::OpenEmptyObjectivesL10);
  // The tick marks go by their objectives' names, as the objective flags' writers know them.
  for (auto [name, tick] : {std::pair{"L7DogTick1", &oh.L7DogTick1}, {"L7DogTick2", &oh.L7DogTick2},
                            {"L7DogTick3", &oh.L7DogTick3}, {"L8DogTick1", &oh.L8DogTick1}, {"L8DogTick2", &oh.L8DogTick2},
                            {"L8CatTick1", &oh.L8CatTick1}, {"L8HorseTick1", &oh.L8HorseTick1},
                            {"L9DogTick1", &oh.L9DogTick1}, {"L9CatTick1", &oh.L9CatTick1}, {"L9CatTick2", &oh.L9CatTick2},
                            {"L9HorseTick1", &oh.L9HorseTick1}, {"L10CatTick1", &oh.L10CatTick1},
                            {"L10HorseTick1", &oh.L10HorseTick1}})
    if (*tick) (*tick)->setName(name);

  // Tabs down the left side.
  struct Tab {
    const char* name;
    const char* text;
    void (OV::*op)();
  };
  const Tab tabs[] = {
      {"Tab_Overview", "Overview", &OV::OpenEmptyObjectives},  {"Tab_L7Dogs", "L7 Dogs", &OV::OpenDogObjectivesL7},
      {"Tab_L8Dog", "L8 Inky", &OV::OpenDogObjectivesL8},      {"Tab_L8Cat", "L8 Luna", &OV::OpenCatObjectivesL8},
      {"Tab_L8Horse", "L8 Horse", &OV::OpenHorseObjectivesL8}, {"Tab_L9Dog", "L9 Inky", &OV::OpenDogObjectivesL9},
      {"Tab_L9Cat", "L9 Luna", &OV::OpenCatObjectivesL9},      {"Tab_L9Horse", "L9 Horse", &OV::OpenHorseObjectivesL9},
      {"Tab_L10Cat", "L10 Luna", &OV::OpenCatObjectivesL10},   {"Tab_L10Horse", "L10 Horse", &OV::OpenHorseObjectivesL10},
  };
  // Ten tabs fit the shortest panel (a wide window's canvas is about 640 units tall).
  auto& tabColumn = ui::group(panel, "Tabs", at(0.f, 0.5f).by(30.f, -10.f).sized(220.f, 530.f));
  for (int i = 0; i < 10; ++i) {
    ui::Place p = at(0.5f, 1.f).by(0.f, -24.f - 50.f * static_cast<float>(i)).sized(200.f, 44.f);
    ui::bind(ui::button(tabColumn, tabs[i].name, tabs[i].text, p, {}, ui::Style::Neutral), ov, tabs[i].op);
  }
  // Only the running level's tabs show, under the overview in the order the table has them.
  auto& levelTabs = s.create("ObjectivesTabs").addComponent<LevelTabs>();
  {
    const int levelOf[] = {-1, 6, 7, 7, 7, 8, 8, 8, 9, 9};
    int row[10] = {};
    for (int i = 1; i < 10; ++i) {
      int k = 1;
      for (int j = 1; j < i; ++j) k += levelOf[j] == levelOf[i] ? 1 : 0;
      row[i] = k;
      auto* b = tabColumn.findChild(tabs[i].name);
      b->getComponent<ct::UIRect>()->anchoredPosition = {0.f, -24.f - 50.f * static_cast<float>(row[i])};
      levelTabs.tabs.push_back({b, levelOf[i]});
    }
  }

  // Notices the computer shows over the screen.
  ui::PopupOptions ok;
  ok.size = {560.f, 320.f};
  auto takenIn = ui::popup(canvas, "TakenInPopUp", "Taken In", "The animal has moved into its new cage.", ok);
  ui::bind(*takenIn.ok, ov, &OV::TakenInPopUpClose);
  ov.TakenInPopUp = takenIn.root;
  auto toBeAdopted = ui::popup(canvas, "ToBeAdoptedPopUp", "Ready for Adoption",
                               "This animal is healthy and happy, and ready for a new family.", ok);
  ui::bind(*toBeAdopted.ok, ov, &OV::ToBeAdoptedPopUpClose);
  ov.ToBeAdoptedPopUp = toBeAdopted.root;
  return out;
}

}  // namespace game::gameplay
