// Every screen, popup and dialog of the build, laid out at the window sizes players use: each
// text fits its box at the size it is drawn, each widget lies inside its panel and on screen, no
// two pressable widgets overlap, and the HUD's pieces keep clear of each other. A failure names
// the scene, the size, the layer and the widgets.
#include "base/game_settings.h"
#include "base/keys.h"
#include "base/scenes.h"
#include "content/gameplay/scene.h"
#include "content/levels.h"
#include "content/screens/screens.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/fpkit/fpkit.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/font.h"
#include "platform/ui/ui.h"
#include "shell/control_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {900, 700}, {640, 480}};
constexpr float kSlack = 1.5f;  // pixels of rounding

std::string str(const ct::Rect& r) {
  std::ostringstream o;
  o << "[" << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.w) << "x" << std::lround(r.h) << "]";
  return o.str();
}

bool inside(const ct::Rect& outer, const ct::Rect& r) {
  return r.x >= outer.x - kSlack && r.y >= outer.y - kSlack && r.xMax() <= outer.xMax() + kSlack &&
         r.yMax() <= outer.yMax() + kSlack;
}

float overlapArea(const ct::Rect& a, const ct::Rect& b) {
  const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
  const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0.f;
}

bool isAncestor(const ct::GameObject& a, const ct::GameObject* b) {
  for (; b; b = b->parent())
    if (b == &a) return true;
  return false;
}

void walk(ct::GameObject& o, const std::function<void(ct::GameObject&)>& fn) {
  if (!o.activeInHierarchy()) return;
  if (auto* c = o.getComponent<ct::Canvas>(); c && !c->enabled()) return;
  fn(o);
  for (auto& ch : o.children()) walk(*ch, fn);
}

ct::GameObject* findUnder(ct::GameObject& o, std::string_view name) {
  if (o.name() == name) return &o;
  for (auto& c : o.children())
    if (auto* f = findUnder(*c, name)) return f;
  return nullptr;
}

// Pages of the computer and the laptop, opened as a player opens them: the buttons pressed in turn.
const std::vector<std::vector<const char*>> kPages = {
    {"PcSuppliesButton"},
    {"PcSuppliesButton", "DogSuppliesTab"},
    {"PcSuppliesButton", "CatSuppliesTab"},
    {"PcSuppliesButton", "HorseSuppliesTab"},
    {"PcAnimalsButton", "InShelterTab"},
    {"PcAnimalsButton", "ToBeShelteredTab"},
    {"PcAnimalsButton", "ToBeAdoptedTab"},
    {"FurnitureTab"},
    {"ProductsTab"},
};

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::Random::seed(3);
    ct::usePrefs(&save);
    game::GameSettings::setCurrent({});
    std::string error;
    fontsReady = fonts.init(error);
    game::registerScenes(engine, game::buildGameplayScene);
  }
  void TearDown() override {
    ct::Screen::setSize(1280, 720);
    ct::usePrefs(nullptr);
  }

  void open(std::string_view scene) {
    engine.loadSceneNow(engine.sceneIndex(scene));
    engine.tickFrames(3, 1.0 / 60);
  }

  // The text's box and the size it needs there, drawn as the renderer draws it.
  void checkText(const ct::TextLabel& t, const std::string& where) {
    if (t.text.empty() || !fontsReady) return;
    const ct::Rect box = ct::rectOf(t.gameObject());
    const float scale = ct::pixelsPerUnit(t.gameObject()).y;
    float size = t.fontSize;
    std::string text = t.text;
    if (auto* s = dynamic_cast<const ct::StyledText*>(&t)) {
      if (s->autoSize) size = s->fontSizeMin;
      if (s->richText) text = ct::stripMarkup(text);
    }
    const int px = std::max(1, static_cast<int>(std::lround(size * scale)));
    ct::TextLayout l = fonts.layout(text, px, t.bold, t.wrap ? box.w : 0);
    if (l.width > box.w + kSlack || l.height > box.h + kSlack) {
      std::ostringstream o;
      o << where << ": text " << t.gameObject().name() << " \"" << t.text << "\" needs " << std::lround(l.width)
        << "x" << std::lround(l.height) << " px at " << px << " px in a box " << str(box);
      faults.push_back(o.str());
    }
  }

  // Where a text's letters are: its laid-out size placed in its box by its alignment.
  ct::Rect ink(const ct::TextLabel& t) {
    const ct::Rect box = ct::rectOf(t.gameObject());
    const float scale = ct::pixelsPerUnit(t.gameObject()).y;
    const int px = std::max(1, static_cast<int>(std::lround(t.fontSize * scale)));
    std::string text = t.text;
    if (auto* s = dynamic_cast<const ct::StyledText*>(&t); s && s->richText) text = ct::stripMarkup(text);
    ct::TextLayout l = fonts.layout(text, px, t.bold, t.wrap ? box.w : 0);
    const float w = std::min(l.width, box.w), h = std::min(l.height, box.h);
    const int a = static_cast<int>(t.alignment);
    const float x = a % 3 == 0 ? box.x : a % 3 == 1 ? box.x + (box.w - w) * 0.5f : box.xMax() - w;
    const float y = a / 3 == 0 ? box.y : a / 3 == 1 ? box.y + (box.h - h) * 0.5f : box.yMax() - h;
    return {x, y, w, h};
  }

  static const ct::GameObject* pressableOwner(const ct::GameObject& o) {
    for (const ct::GameObject* p = &o; p; p = p->parent())
      if (p->getComponent<ct::Selectable>()) return p;
    return nullptr;
  }

  // One layer (a screen, popup or dialog shown on its own over its canvas).
  void checkLayer(ct::GameObject& layer, const std::string& where) {
    std::vector<ct::Selectable*> pressable;
    std::vector<ct::GameObject*> texts, solids;  // letters, and what may not lie over them
    const ct::Rect layerRect = ct::rectOf(layer);
    walk(layer, [&](ct::GameObject& o) {
      if (auto* t = o.getComponent<ct::TextLabel>(); t && !t->text.empty() && fontsReady) texts.push_back(&o);
      auto* img = o.getComponent<ct::Image>();
      const bool solid = o.getComponent<ct::Selectable>() ||
                         (img && img->sprite != "panel" && img->color.a > 0.05f && !inside(ct::rectOf(o), layerRect));
      if (solid) solids.push_back(&o);
    });
    for (ct::GameObject* t : texts) {
      const ct::Rect letters = ink(*t->getComponent<ct::TextLabel>());
      const ct::GameObject* owner = pressableOwner(*t);
      for (ct::GameObject* s : solids) {
        if (isAncestor(*s, t) || isAncestor(*t, s)) continue;
        if (owner && (owner == pressableOwner(*s) || isAncestor(*owner, s))) continue;  // a button's own parts
        const ct::Rect r = ct::rectOf(*s);
        if (overlapArea(letters, r) > 4.f)
          faults.push_back(where + ": " + s->name() + " " + str(r) + " covers the text of " + t->name() + " " +
                           str(letters));
      }
    }
    const ct::Rect screen{0, 0, static_cast<float>(ct::Screen::width()), static_cast<float>(ct::Screen::height())};
    walk(layer, [&](ct::GameObject& o) {
      if (auto* t = o.getComponent<ct::TextLabel>()) checkText(*t, where);
      auto* sel = o.getComponent<ct::Selectable>();
      if (sel && sel->enabled() && sel->interactable) pressable.push_back(sel);
      const bool widget = sel || (o.getComponent<ct::TextLabel>() && !o.getComponent<ct::TextLabel>()->text.empty());
      if (!widget) return;
      const ct::Rect r = ct::rectOf(o);
      // A scroll view draws only what lies inside it: an entry scrolled out of it is not on screen.
      for (const ct::GameObject* p = o.parent(); p; p = p->parent())
        if (auto* sr = p->getComponent<ct::ScrollRect>(); sr && sr->enabled()) {
          if (overlapArea(r, ct::rectOf(*p)) <= 0.f) return;
          break;
        }
      if (!inside(screen, r)) faults.push_back(where + ": " + o.name() + " " + str(r) + " is off the screen");
      // Inside the nearest panel it sits on.
      for (ct::GameObject* p = o.parent(); p && p != layer.parent(); p = p->parent()) {
        auto* img = p->getComponent<ct::Image>();
        if (!img || img->sprite != "panel") continue;
        const ct::Rect pr = ct::rectOf(*p);
        if (!inside(pr, r))
          faults.push_back(where + ": " + o.name() + " " + str(r) + " sticks out of " + p->name() + " " + str(pr));
        break;
      }
    });
    // A popup's buttons sit on one of its panels, not beside or below them.
    std::vector<ct::Rect> panels;
    walk(layer, [&](ct::GameObject& o) {
      if (auto* img = o.getComponent<ct::Image>(); img && img->sprite == "panel") panels.push_back(ct::rectOf(o));
    });
    if (layer.getComponent<ct::ModalPanel>() && !panels.empty())
      for (ct::Selectable* sel : pressable) {
        const ct::Rect r = ct::rectOf(sel->gameObject());
        bool on = false;
        for (const ct::Rect& pr : panels) on = on || inside(pr, r);
        if (!on) faults.push_back(where + ": " + sel->gameObject().name() + " " + str(r) + " lies off its popup's panels");
      }
    for (size_t i = 0; i < pressable.size(); ++i)
      for (size_t j = i + 1; j < pressable.size(); ++j) {
        ct::GameObject& a = pressable[i]->gameObject();
        ct::GameObject& b = pressable[j]->gameObject();
        if (isAncestor(a, &b) || isAncestor(b, &a)) continue;
        const ct::Rect ra = ct::rectOf(a), rb = ct::rectOf(b);
        if (overlapArea(ra, rb) > 4.f)
          faults.push_back(where + ": " + a.name() + " " + str(ra) + " overlaps " + b.name() + " " + str(rb));
      }
  }

  // Shows each child of each live canvas alone (its siblings hidden), and each page of a tabbed
  // panel, at every size.
  void checkScene(std::string_view scene) {
    for (ct::Canvas* c : engine.findComponents<ct::Canvas>(true)) {
      ct::GameObject& co = c->gameObject();
      if (co.parent() && !co.parent()->activeInHierarchy()) continue;
      if (co.parent() && co.parent()->getComponentInParent<ct::Canvas>()) continue;  // drawn with its parent
      const bool wasEnabled = c->enabled(), wasActive = co.activeSelf();
      co.setActive(true);
      c->setEnabled(true);
      std::vector<ct::GameObject*> layers;
      for (auto& ch : co.children()) layers.push_back(ch.get());
      std::vector<bool> was;
      for (auto* l : layers) was.push_back(l->activeSelf());
      for (ct::GameObject* l : layers) {
        for (auto* other : layers) other->setActive(other == l);
        std::vector<std::function<void()>> pages{[] {}};
        for (auto* tabs : l->getComponentsInChildren<game::SettingsTabs>(true)) {
          pages.clear();
          for (size_t i = 0; i < tabs->Pages.size(); ++i) pages.push_back([tabs, i] { tabs->Show(static_cast<int>(i)); });
        }
        // Pages that buttons open (the computer's and the laptop's).
        for (const auto& presses : kPages) {
          bool all = true;
          for (const char* n : presses) all = all && findUnder(*l, n);
          if (!all) continue;
          pages.push_back([l, presses] {
            for (const char* n : presses)
              if (auto* b = findUnder(*l, n)->getComponent<ct::Button>()) b->click();
          });
        }
        // Widgets that grow in when shown are checked at their full size.
        std::vector<std::pair<ct::GameObject*, ct::Vec3>> grown;
        walk(*l, [&](ct::GameObject& o) {
          ct::Vec3 sc = o.transform().localScale();
          if (sc.x < 1.f || sc.y < 1.f) {
            grown.emplace_back(&o, sc);
            o.transform().setLocalScale(ct::Vec3(1.f));
          }
        });
        for (size_t pg = 0; pg < pages.size(); ++pg) {
          pages[pg]();
          for (const Size& s : kSizes) {
            ct::Screen::setSize(s.w, s.h);
            std::string where = std::string(scene) + " " + std::to_string(s.w) + "x" + std::to_string(s.h) + " " +
                                co.name() + "/" + l->name() + (pages.size() > 1 ? " page " + std::to_string(pg + 1) : "");
            checkLayer(*l, where);
          }
        }
        for (auto& [o, sc] : grown) o->transform().setLocalScale(sc);
      }
      for (size_t i = 0; i < layers.size(); ++i) layers[i]->setActive(was[i]);
      c->setEnabled(wasEnabled);
      co.setActive(wasActive);
    }
    ct::Screen::setSize(1280, 720);
  }

  std::string report() const {
    std::string all;
    for (auto& f : faults) all += f + "\n";
    return all;
  }

  ct::MemoryPrefs save;
  ct::FontCache fonts;
  bool fontsReady = false;
  ct::Engine engine;
  std::vector<std::string> faults;
};

TEST_F(LayoutTest, MenusAndTheirPopupsFitAtEverySize) {
  ASSERT_TRUE(fontsReady) << "no font to measure with";
  for (std::string_view scene : {game::scenes::MainMenu, game::scenes::ModeSelection, game::scenes::VehicleSelection,
                                 game::scenes::LevelSelection, game::scenes::ItemShop}) {
    open(scene);
    checkScene(scene);
  }
  EXPECT_TRUE(faults.empty()) << report();
}

TEST_F(LayoutTest, GameplayHudDialogsAndPopupsFitAtEverySize) {
  ASSERT_TRUE(fontsReady) << "no font to measure with";
  open(game::scenes::GamePlay);
  checkScene(game::scenes::GamePlay);
  EXPECT_TRUE(faults.empty()) << report();
}

// Each level's own popups, tutorials and screens (the shelter computer, the store's laptop and
// its popups), walked with the level live as a player starts it.
TEST_F(LayoutTest, EveryLevelsPopupsAndScreensFitAtEverySize) {
  ASSERT_TRUE(fontsReady) << "no font to measure with";
  for (const auto& level : game::levels::table()) {
    if (!level.content) continue;
    save.setInt(game::keys::FirstPlay, 1);
    save.setInt(game::keys::SceneNumber, game::careerNumber(level.career));
    save.setInt(game::keys::Level_Number, level.number());
    open(game::scenes::GamePlay);
    checkScene(game::levels::specOf(level));
  }
  EXPECT_TRUE(faults.empty()) << report();
}

// The HUD's pieces that can be on screen together never cover each other: the shared HUD, and
// on each store level the panels of its own that stand beside it (the served count, the bill).
TEST_F(LayoutTest, HudPiecesKeepClearOfEachOther) {
  auto check = [&](const std::string& where) {
    std::vector<ct::GameObject*> pieces;
    for (const char* name : {"InstructionBar", "PointerArrow", "PauseButton", "CoinCounter", "UserBalance", "TimeUi",
                             "ControlsHint", "TapItemIndication", "ObjectivesButton"})
      if (ct::GameObject* found = game::gameplay::findObject(name)) pieces.push_back(found);
    for (const char* name : {"CustomerCounter", "BillTotalPanel", "CheckoutBillPanel"}) {
      // A level's own panels count on their level only: the one whose parent is live (the
      // piece itself shows when it is needed).
      std::function<ct::GameObject*(ct::GameObject&)> live = [&](ct::GameObject& o) -> ct::GameObject* {
        if (o.name() == name && (!o.parent() || o.parent()->activeInHierarchy())) return &o;
        for (auto& c : o.children())
          if (auto* f = live(*c)) return f;
        return nullptr;
      };
      for (auto& r : engine.activeScene().roots())
        if (ct::GameObject* found = live(*r)) {
          pieces.push_back(found);
          break;
        }
    }
    ASSERT_GE(pieces.size(), 5u);
    for (const Size& s : kSizes) {
      ct::Screen::setSize(s.w, s.h);
      for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j) {
          const ct::Rect a = ct::rectOf(*pieces[i]), b = ct::rectOf(*pieces[j]);
          if (overlapArea(a, b) > 4.f)
            faults.push_back(where + " " + std::to_string(s.w) + "x" + std::to_string(s.h) + ": " + pieces[i]->name() +
                             " " + str(a) + " overlaps " + pieces[j]->name() + " " + str(b));
        }
    }
    ct::Screen::setSize(1280, 720);
  };
  open(game::scenes::GamePlay);
  check("default");
  for (const auto& level : game::levels::table()) {
    if (!level.content || level.career != game::Career::Store) continue;
    save.setInt(game::keys::FirstPlay, 1);
    save.setInt(game::keys::SceneNumber, game::careerNumber(level.career));
    save.setInt(game::keys::Level_Number, level.number());
    open(game::scenes::GamePlay);
    check(game::levels::specOf(level));
  }
  EXPECT_TRUE(faults.empty()) << report();
}

}  // namespace

namespace {

// Popups on top of each other (shelter level 9 opens "How to Play" over "A Home for Inky"): the
// top one holds the input and the focus, both fit, the one below is out of reach until the top
// one closes, then takes the keys back; no walking behind either.
TEST_F(LayoutTest, StackedPopupsTakeTheKeysTopFirstAndHoldThePlayer) {
  ASSERT_TRUE(fontsReady) << "no font to measure with";
  save.setInt(game::keys::FirstPlay, 1);
  save.setInt(game::keys::SceneNumber, game::careerNumber(game::Career::Shelter));
  save.setInt(game::keys::Level_Number, 9);
  open(game::scenes::GamePlay);
  engine.tickFrames(60 * 7, 1.0 / 60);  // past the start and the OK growing in
  ct::GameObject* top = game::gameplay::findObject("ControlsInstructionDialog");
  ct::GameObject* below = game::gameplay::findObject("DogToBeAdoptedPopUp");
  ASSERT_TRUE(top && below);
  ASSERT_TRUE(top->activeInHierarchy() && below->activeInHierarchy());
  for (const Size& s : kSizes) {
    ct::Screen::setSize(s.w, s.h);
    const std::string where = "shelter:9 " + std::to_string(s.w) + "x" + std::to_string(s.h);
    checkLayer(*top, where + " top");
    checkLayer(*below, where + " below");
  }
  ct::Screen::setSize(1280, 720);
  EXPECT_TRUE(faults.empty()) << report();

  auto& ui = ct::UISystem::get();
  auto& in = ct::InputSystem::get();
  auto reachable = [&](ct::GameObject& layer) {
    int n = 0;
    for (ct::Selectable* s : ui.navigable())
      for (const ct::GameObject* p = &s->gameObject(); p; p = p->parent())
        if (p == &layer) ++n;
    return n;
  };
  auto tap = [&](ct::Key k) {
    in.feedKey(k, true);
    engine.tick(1.0 / 60);
    in.feedKey(k, false);
    engine.tickFrames(3, 1.0 / 60);
  };
  EXPECT_GT(reachable(*top), 0);
  EXPECT_EQ(reachable(*below), 0) << "the popup below is out of reach";
  EXPECT_FALSE(ct::FirstPersonController::playerHasControl());

  tap(ct::Key::Enter);  // one press closes the top one
  EXPECT_FALSE(top->activeInHierarchy());
  ASSERT_TRUE(below->activeInHierarchy());
  EXPECT_GT(reachable(*below), 0) << "the popup below gets the keys back";
  EXPECT_FALSE(ct::FirstPersonController::playerHasControl()) << "no walking behind the popup still open";
  auto* fp = ct::FirstPersonController::instance.get();
  ASSERT_TRUE(fp);
  const ct::Vec3 at = fp->transform().position();
  in.feedKey(ct::Key::W, true);
  engine.tickFrames(30, 1.0 / 60);
  in.feedKey(ct::Key::W, false);
  engine.tick(1.0 / 60);
  EXPECT_LT(glm::distance(at, fp->transform().position()), 0.01f);

  tap(ct::Key::Space);  // and one press the one below
  EXPECT_FALSE(below->activeInHierarchy());
}

}  // namespace
