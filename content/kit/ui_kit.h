#pragma once
// Helpers that build UI in code, so every screen, HUD and popup is laid out and coloured the same
// way. Everything is placed by anchors (edges and centre of the parent), never by absolute screen
// pixels, so a layout made at 1280x720 also reads on a phone's aspect ratio.
//
// Every helper names the object it makes; the player bot and the tests find buttons by name.
// Popup buttons are named after their popup: "<popup>_OK", "<popup>_Yes", "<popup>_No".
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/ui/ui.h"

#include <functional>
#include <string>
#include <vector>

namespace game::ui {

// ---- palette: warm and friendly ----
namespace palette {
inline const ct::Color background = ct::Color::hex(0xFFF1DC);  // cream
inline const ct::Color panel = ct::Color::hex(0xFFFAF0);       // warm white
inline const ct::Color panelEdge = ct::Color::hex(0xE9C9A0);
inline const ct::Color ink = ct::Color::hex(0x5B3A29);         // chocolate text
inline const ct::Color inkSoft = ct::Color::hex(0x8A6A55);
inline const ct::Color onButton = ct::Color::hex(0xFFFFFF);
inline const ct::Color primary = ct::Color::hex(0xF0924A);     // carrot orange
inline const ct::Color secondary = ct::Color::hex(0x7BB37E);   // leaf green
inline const ct::Color neutral = ct::Color::hex(0xB89B82);     // fur brown
inline const ct::Color danger = ct::Color::hex(0xE0685A);      // soft red
inline const ct::Color accent = ct::Color::hex(0xF6C35B);      // honey (stars, coins)
inline const ct::Color barTrack = ct::Color::hex(0xEBD9C0);
inline const ct::Color barFill = ct::Color::hex(0x7BB37E);
inline const ct::Color lockShade{0.25f, 0.17f, 0.12f, 0.72f};
inline const ct::Color backdrop{0.12f, 0.08f, 0.05f, 0.6f};     // dims what is behind a popup
inline const ct::Color starOff{0.8f, 0.74f, 0.66f, 1.f};
}  // namespace palette

// Font sizes in layout units (reference 1280x720).
namespace fonts {
inline constexpr float title = 54.f;
inline constexpr float heading = 38.f;
inline constexpr float body = 26.f;
inline constexpr float button = 28.f;
inline constexpr float small = 20.f;
}  // namespace fonts

// Where a widget sits in its parent: an anchor point of the parent (0..1 each way, (0,0) bottom
// left), an offset from it in layout units (+y up), and a size in layout units (0: the widget's
// default). The widget's pivot is the anchor point, so at(1, 1) hugs the top-right corner.
struct Place {
  ct::Vec2 anchor{0.5f, 0.5f};
  ct::Vec2 offset{0.f, 0.f};
  ct::Vec2 size{0.f, 0.f};
  bool fill = false;    // stretch over the parent instead (inset by `inset`)
  float inset = 0.f;

  Place& by(float dx, float dy) { offset = {dx, dy}; return *this; }
  Place& sized(float w, float h) { size = {w, h}; return *this; }
};
inline Place at(float ax, float ay) { return Place{{ax, ay}}; }
inline Place center() { return at(0.5f, 0.5f); }
inline Place fillParent(float inset = 0.f) {
  Place p;
  p.fill = true;
  p.inset = inset;
  return p;
}
// Applies a place to an object's rect (adding the rect when missing).
ct::UIRect& place(ct::GameObject& obj, const Place& where, ct::Vec2 defaultSize = {100.f, 100.f});

// ---- building blocks ----

// A screen-space canvas on a new root object of the scene (or under `parent` for canvases that
// must travel with a long-lived object). Higher sortingOrder draws on top and takes the pointer.
ct::Canvas& canvasRoot(ct::Scene& scene, std::string name, int sortingOrder = 0);
ct::Canvas& canvasRoot(ct::GameObject& parent, std::string name, int sortingOrder = 0);

// An empty rect (a group to switch on and off); fills its parent unless placed otherwise.
ct::GameObject& group(ct::GameObject& parent, std::string name, const Place& where = fillParent());

// A full-size tinted rectangle (screen backgrounds); takes the pointer when `blocking`.
ct::Image& background(ct::GameObject& parent, std::string name, ct::Color color = palette::background,
                      bool blocking = false);

// A rounded panel of the given size (default centred 720x440).
ct::Image& panel(ct::GameObject& parent, std::string name, const Place& where = center(),
                 ct::Color color = palette::panel);

// An image of a named sprite; size 0 uses the sprite's native size.
ct::Image& image(ct::GameObject& parent, std::string name, std::string sprite, const Place& where,
                 ct::Color color = {1, 1, 1, 1});

ct::Text& title(ct::GameObject& parent, std::string name, std::string text, const Place& where,
                float fontSize = fonts::title);
// Wrapping body text that shrinks to fit its box.
ct::StyledText& body(ct::GameObject& parent, std::string name, std::string text, const Place& where,
                     float fontSize = fonts::body, ct::TextAlign align = ct::TextAlign::MiddleCenter);
// A single-line label (counters, prices).
ct::Text& label(ct::GameObject& parent, std::string name, std::string text, const Place& where,
                float fontSize = fonts::body, ct::Color color = palette::ink,
                ct::TextAlign align = ct::TextAlign::MiddleCenter);

enum class Style { Primary, Secondary, Neutral, Danger, Icon };
ct::Color styleColor(Style s);

// A button with a label child "<name>Label" (none when `text` is empty) and an optional handler.
// Default size 260x72 (Icon: 88x88).
ct::Button& button(ct::GameObject& parent, std::string name, std::string text, const Place& where,
                   std::function<void()> onClick = {}, Style style = Style::Primary);

// A HUD prompt that works while the pointer is held: the action's key presses the button (and a
// click at the crosshair, for Interact), and its label names the key ("E  Use Computer").
ct::KeyShortcut& keyPrompt(ct::Button& b, ct::Action action = ct::Action::Interact);

// Binds a component's no-argument operation to a click; the binding dies with the component.
template <class T> void bind(ct::Button& b, T& target, void (T::*op)()) {
  T* t = &target;
  b.onClick.addListener(target, [t, op] { (t->*op)(); });
}
template <class T, class A> void bind(ct::Button& b, T& target, void (T::*op)(A), A arg) {
  T* t = &target;
  b.onClick.addListener(target, [t, op, arg] { (t->*op)(arg); });
}
// The same for any function, tied to a component's life.
void bind(ct::Button& b, ct::Component& owner, std::function<void()> fn);

// A switch with a text label on its left; its check mark is the toggle's graphic object.
ct::Toggle& toggle(ct::GameObject& parent, std::string name, std::string text, const Place& where,
                   bool on = true);

// A horizontal slider with a label on its left, fill and handle.
ct::Slider& slider(ct::GameObject& parent, std::string name, std::string text, const Place& where,
                   float minValue = 0.f, float maxValue = 1.f, float value = 1.f);

// A track with a horizontally filled image over it: returns the fill image ("<name>Fill").
struct FillBar {
  ct::GameObject* root = nullptr;
  ct::Image* fill = nullptr;
};
FillBar fillBar(ct::GameObject& parent, std::string name, const Place& where, float amount = 0.f,
                ct::Color fillColor = palette::barFill);

// A shade with a padlock over a button (or any rect), named "<parent>Lock". Call it before
// adding anything else to the parent when the lock must be the parent's first child.
ct::GameObject& lockOverlay(ct::GameObject& parent);

// A star image; `earned` picks the gold or the faded colour.
ct::Image& star(ct::GameObject& parent, std::string name, const Place& where, bool earned = true);

// ---- modal popups ----

enum class PopupButtons { None, Ok, YesNo, OkCancel };

// A dimming backdrop that blocks clicks behind it, a centred panel, a title, a message and the
// chosen buttons. `root` is what to show and hide; it starts hidden unless `shown`.
struct Popup {
  ct::GameObject* root = nullptr;
  ct::GameObject* panel = nullptr;
  ct::Text* title = nullptr;
  ct::StyledText* message = nullptr;
  ct::Button* ok = nullptr;   // Ok and OkCancel ("<name>_OK")
  ct::Button* yes = nullptr;  // YesNo ("<name>_Yes")
  ct::Button* no = nullptr;   // YesNo and OkCancel ("<name>_No")
};
struct PopupOptions {
  PopupButtons buttons = PopupButtons::Ok;
  std::string okText = "OK";
  std::string yesText = "Yes";
  std::string noText = "No";
  ct::Vec2 size{680.f, 400.f};
  bool shown = false;
};
Popup popup(ct::GameObject& parent, std::string name, std::string titleText, std::string message,
            const PopupOptions& options = {});

// Offers of an ad: Enter, Space or pad A answer "no"; watching takes a deliberate click or a
// move of the focus. The buttons keep their places.
void declineByDefault(const Popup& p);

// Lays `count` equal slots along a row (or a column) centred on `where`, `gap` units apart; returns
// the place of slot i. Used for button rows and level grids.
Place rowSlot(const Place& where, int i, int count, float slotWidth, float gap);
Place gridSlot(const Place& where, int i, int columns, int rows, ct::Vec2 cell, ct::Vec2 gap);

}  // namespace game::ui
