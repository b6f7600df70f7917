/*
 * Builds the game's interface from plain game objects. A builder makes a named child under the
 * given parent, sizes it through place(), adds the graphic and control components, and returns a
 * handle for the caller to adjust. Larger widgets are assembled from smaller ones, so a popup is a
 * background, a panel, two texts and its buttons. Nothing is remembered between calls; the state
 * lives in the objects. Part names matter, because keyPrompt() finds a button's label by the name
 * button() gave it. keyPrompt() and declineByDefault() adjust finished widgets, so they come after
 * button() and popup().
 */
#include "content/kit/ui_kit.h"

#include <utility>

namespace game::ui {

// Reuses a rect the object already has, so an object can be placed again. In fill mode the size
// and anchor of the Place are ignored; only its inset and offset count.
ct::UIRect& place(ct::GameObject& obj, const Place& where, ct::Vec2 defaultSize) {
  auto* r = obj.getComponent<ct::UIRect>();
  if (!r) r = &obj.addComponent<ct::UIRect>();
  if (where.fill) {
    r->stretch(where.inset, where.inset, where.inset, where.inset);
    // Added rather than assigned, so the position stretch() worked out is kept and the filled area
    // merely shifts.
    r->anchoredPosition += where.offset;
    return *r;
  }
  r->anchorAt(where.anchor);
  // Both sides must be positive for the given size to count. A Place of 300 by 0 gets the whole
  // default size, not a width of 300.
  r->sizeDelta = (where.size.x > 0 && where.size.y > 0) ? where.size : defaultSize;
  r->anchoredPosition = where.offset;
  return *r;
}

namespace {

ct::GameObject& child(ct::GameObject& parent, std::string name) { return parent.createChild(std::move(name)); }

ct::Canvas& setUpCanvas(ct::GameObject& o, int sortingOrder) {
  auto& c = o.addComponent<ct::Canvas>();
  c.sortingOrder = sortingOrder;
  // Sizes and offsets in this kit are in units of this 1280 by 720 screen. At 1920 by 1080 both
  // sides are 1.5 times larger; the even match below only matters when the two ratios differ.
  c.referenceResolution = {1280.f, 720.f};
  c.matchWidthOrHeight = 0.5f;
  o.addComponent<ct::UIRect>().stretch();
  return c;
}

}  // namespace

ct::Canvas& canvasRoot(ct::Scene& scene, std::string name, int sortingOrder) {
  return setUpCanvas(scene.create(std::move(name)), sortingOrder);
}

ct::Canvas& canvasRoot(ct::GameObject& parent, std::string name, int sortingOrder) {
  return setUpCanvas(child(parent, std::move(name)), sortingOrder);
}

ct::GameObject& group(ct::GameObject& parent, std::string name, const Place& where) {
  auto& o = child(parent, std::move(name));
  place(o, where, {400.f, 300.f});
  return o;
}

ct::Image& background(ct::GameObject& parent, std::string name, ct::Color color, bool blocking) {
  auto& o = child(parent, std::move(name));
  place(o, fillParent());
  auto& img = o.addComponent<ct::Image>();
  img.color = color;
  // With blocking off the colour is only a tint, and the pointer reaches whatever lies behind it.
  img.raycastTarget = blocking;
  return img;
}

ct::Image& panel(ct::GameObject& parent, std::string name, const Place& where, ct::Color color) {
  auto& o = child(parent, std::move(name));
  place(o, where, {720.f, 440.f});
  auto& img = o.addComponent<ct::Image>();
  img.sprite = "panel";
  img.type = ct::ImageType::Sliced;
  img.color = color;
  return img;  // takes the pointer, so clicks on the panel never reach what is behind it
}

ct::Image& image(ct::GameObject& parent, std::string name, std::string sprite, const Place& where, ct::Color color) {
  auto& o = child(parent, std::move(name));
  // Reads the sprite's name for its native size, so it has to run before the name is moved into
  // the image below.
  place(o, where, ct::spriteNativeSize(sprite));
  auto& img = o.addComponent<ct::Image>();
  img.sprite = std::move(sprite);
  img.color = color;
  img.preserveAspect = true;
  // Pictures let the pointer through, so an icon laid over a button does not swallow its clicks.
  img.raycastTarget = false;
  return img;
}

ct::Text& title(ct::GameObject& parent, std::string name, std::string text, const Place& where, float fontSize) {
  auto& t = label(parent, std::move(name), std::move(text), where, fontSize, palette::ink);
  t.bold = true;
  t.wrap = false;
  return t;
}

ct::StyledText& body(ct::GameObject& parent, std::string name, std::string text, const Place& where, float fontSize,
                     ct::TextAlign align) {
  auto& o = child(parent, std::move(name));
  place(o, where, {600.f, 160.f});
  auto& t = o.addComponent<ct::StyledText>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  // Long text shrinks to fit the box but never below 0.6 of the asked size, and short text never
  // grows past it: 30 may go down to 18.
  t.autoSize = true;
  t.fontSizeMax = fontSize;
  t.fontSizeMin = fontSize * 0.6f;
  t.color = palette::inkSoft;
  t.alignment = align;
  t.wrap = true;
  return t;
}

ct::Text& label(ct::GameObject& parent, std::string name, std::string text, const Place& where, float fontSize,
                ct::Color color, ct::TextAlign align) {
  auto& o = child(parent, std::move(name));
  // Without a size the box is 400 wide and 1.6 times the font size high, so a 20 point label gets
  // 32.
  place(o, where, {400.f, fontSize * 1.6f});
  auto& t = o.addComponent<ct::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.alignment = align;
  t.wrap = false;
  return t;
}

ct::Color styleColor(Style s) {
  switch (s) {
    case Style::Primary: return palette::primary;
    case Style::Secondary: return palette::secondary;
    case Style::Neutral: return palette::neutral;
    case Style::Danger: return palette::danger;
    case Style::Icon: return palette::accent;
  }
  // Reached only by a value outside the enum. The switch has no default case, so compilers can
  // warn when a new style is left out.
  return palette::primary;
}

ct::Button& button(ct::GameObject& parent, std::string name, std::string text, const Place& where,
                   std::function<void()> onClick, Style style) {
  // Taken before name is moved away. keyPrompt() looks for this same suffix, so the two must
  // change together.
  std::string labelName = name + "Label";
  auto& o = child(parent, std::move(name));
  place(o, where, style == Style::Icon ? ct::Vec2{88.f, 88.f} : ct::Vec2{260.f, 72.f});
  auto& img = o.addComponent<ct::Image>();
  img.sprite = style == Style::Icon ? "circle" : "button";
  img.type = ct::ImageType::Sliced;
  img.color = styleColor(style);
  auto& b = o.addComponent<ct::Button>();
  b.targetGraphic = &img;
  // An empty function is not registered, since calling one would throw. Callers that pass none
  // attach their handler later, for example with bind().
  if (onClick) b.onClick.addListener(std::move(onClick));
  if (!text.empty()) {
    auto& t = label(o, std::move(labelName), std::move(text), fillParent(6.f), fonts::button, palette::onButton);
    t.bold = true;
  }
  return b;
}

// Adds a shortcut to a finished button and rewrites its label to match. A button made without text
// has no label child, so it gets the shortcut alone.
ct::KeyShortcut& keyPrompt(ct::Button& b, ct::Action action) {
  auto& k = b.gameObject().addComponent<ct::KeyShortcut>();
  k.action = action;
  if (auto* l = b.gameObject().findChild(b.gameObject().name() + "Label")) {
    k.label = l->getComponent<ct::TextLabel>();
    // The plain caption is saved before the label is overwritten below. A second call on the same
    // button would take the rewritten text as its caption.
    if (k.label) k.caption = k.label->text;
  }
  if (k.label) k.label->text = k.labelText();
  return k;
}

// Registers the handler together with its owning component, whereas one passed to button() has no
// owner.
void bind(ct::Button& b, ct::Component& owner, std::function<void()> fn) { b.onClick.addListener(owner, std::move(fn)); }

ct::Toggle& toggle(ct::GameObject& parent, std::string name, std::string text, const Place& where, bool on) {
  std::string base = name;
  auto& o = child(parent, std::move(name));
  place(o, where, {96.f, 56.f});
  auto& box = o.addComponent<ct::Image>();
  box.sprite = "button";
  box.type = ct::ImageType::Sliced;
  box.color = palette::barTrack;
  auto& t = o.addComponent<ct::Toggle>();
  t.targetGraphic = &box;
  auto& check = image(o, base + "Check", "tick", fillParent(8.f), palette::secondary);
  t.graphicObject = &check.gameObject();
  // Set once the tick is linked, and without notifying, so building the switch does not count as
  // the player changing it.
  t.setIsOnWithoutNotify(on);
  // The caption sits to the left of the switch.
  auto& cap = label(o, base + "Label", std::move(text), at(0.f, 0.5f).by(-24.f, 0.f).sized(300.f, 48.f),
                    fonts::body, palette::ink, ct::TextAlign::MiddleRight);
  // The right edge becomes the fixed point, so the caption spans from 324 to 24 units left of the
  // switch. It lies outside the control's own rect, and the layout must leave that room.
  cap.getComponent<ct::UIRect>()->pivot = {1.f, 0.5f};
  return t;
}

ct::Slider& slider(ct::GameObject& parent, std::string name, std::string text, const Place& where, float minValue,
                   float maxValue, float value) {
  std::string base = name;
  auto& o = child(parent, std::move(name));
  place(o, where, {320.f, 28.f});
  auto& track = o.addComponent<ct::Image>();
  track.sprite = "button";
  track.type = ct::ImageType::Sliced;
  track.color = palette::barTrack;
  auto& s = o.addComponent<ct::Slider>();
  s.targetGraphic = &track;
  s.minValue = minValue;
  s.maxValue = maxValue;

  auto& fill = child(o, base + "Fill");
  auto& fillRect = fill.addComponent<ct::UIRect>();
  fillRect.stretch();
  auto& fillImg = fill.addComponent<ct::Image>();
  fillImg.sprite = "button";
  fillImg.type = ct::ImageType::Sliced;
  fillImg.color = palette::primary;
  fillImg.raycastTarget = false;

  auto& handle = child(o, base + "Handle");
  auto& handleRect = handle.addComponent<ct::UIRect>();
  handleRect.sizeDelta = {44.f, 44.f};
  auto& handleImg = handle.addComponent<ct::Image>();
  handleImg.sprite = "circle";
  handleImg.color = palette::panel;
  handleImg.raycastTarget = false;

  s.fillRect = &fillRect;
  s.handleRect = &handleRect;
  // Comes after the range and both rects, so the starting value is applied to the finished slider,
  // and no listener hears of it.
  s.setValueWithoutNotify(value);

  auto& cap = label(o, base + "Label", std::move(text), at(0.f, 0.5f).by(-24.f, 0.f).sized(300.f, 48.f),
                    fonts::body, palette::ink, ct::TextAlign::MiddleRight);
  cap.getComponent<ct::UIRect>()->pivot = {1.f, 0.5f};
  return s;
}

// A display only: neither image takes the pointer. The returned pair holds the bar's object and
// the fill image, whose fillAmount the caller changes to move the bar.
FillBar fillBar(ct::GameObject& parent, std::string name, const Place& where, float amount, ct::Color fillColor) {
  std::string base = name;
  auto& o = child(parent, std::move(name));
  place(o, where, {520.f, 28.f});
  auto& track = o.addComponent<ct::Image>();
  track.sprite = "button";
  track.type = ct::ImageType::Sliced;
  track.color = palette::barTrack;
  track.raycastTarget = false;

  auto& f = child(o, base + "Fill");
  // The inset leaves a rim of track round the fill: a default bar of 520 by 28 has a fill area of
  // 514 by 22.
  place(f, fillParent(3.f));
  auto& img = f.addComponent<ct::Image>();
  img.sprite = "button";
  img.type = ct::ImageType::Filled;
  img.fillMethod = ct::FillMethod::Horizontal;
  img.fillOrigin = 0;
  img.fillAmount = amount;
  img.color = fillColor;
  img.raycastTarget = false;
  return {&o, &img};
}

// Only draws the lock. The parent's button is left as it was, so the caller has to make it not
// interactable.
ct::GameObject& lockOverlay(ct::GameObject& parent) {
  auto& o = child(parent, parent.name() + "Lock");
  place(o, fillParent());
  auto& shade = o.addComponent<ct::Image>();
  shade.sprite = "button";
  shade.type = ct::ImageType::Sliced;
  shade.color = palette::lockShade;
  shade.raycastTarget = false;  // a locked button is not interactable anyway
  // The padlock sits in the corner so the level number under the shade stays readable.
  image(o, parent.name() + "LockIcon", "lock", at(1.f, 1.f).by(-6.f, -6.f).sized(30.f, 30.f), palette::panel);
  return o;
}

ct::Image& star(ct::GameObject& parent, std::string name, const Place& where, bool earned) {
  // Earned or not, the sprite is the same and only the tint differs, so recolouring the returned
  // image is enough to award a star later.
  auto& s = image(parent, std::move(name), "star", where, earned ? palette::accent : palette::starOff);
  return s;
}

// Moves the default from Yes to No, clearing the first so that two buttons never hold it. No keeps
// its cancel flag as well. Popups without both buttons, including OkCancel, are left unchanged.
void declineByDefault(const Popup& p) {
  if (!p.yes || !p.no) return;
  p.yes->isDefault = false;
  p.no->isDefault = true;
}

// The buttons are made without click handlers; the caller attaches them through the returned
// pointers. With PopupButtons::None there is nothing to press, so other code has to take the popup
// down.
Popup popup(ct::GameObject& parent, std::string name, std::string titleText, std::string message,
            const PopupOptions& opt) {
  Popup p;
  const std::string base = name;
  auto& dim = background(parent, std::move(name), palette::backdrop, /*blocking=*/true);
  p.root = &dim.gameObject();
  p.root->addComponent<ct::ModalPanel>();  // holds the input while it is up
  auto& pan = panel(*p.root, base + "Panel", center().sized(opt.size.x, opt.size.y));
  p.panel = &pan.gameObject();
  p.title = &title(*p.panel, base + "Title", std::move(titleText), at(0.5f, 1.f).by(0.f, -36.f).sized(opt.size.x - 60.f, 60.f),
                   fonts::heading);
  // Hung by its top edge, the title fills the band from 36 to 96 units below the panel's top.
  p.title->getComponent<ct::UIRect>()->pivot = {0.5f, 1.f};
  // The 210 units held back leave room for the title above and the buttons below: a panel 440 high
  // gives the message 230.
  p.message = &body(*p.panel, base + "Message", std::move(message),
                    center().by(0.f, 10.f).sized(opt.size.x - 80.f, opt.size.y - 210.f));

  // The zero width is never used, because rowSlot() sets the width of each slot and takes only the
  // height from here.
  const Place row = at(0.5f, 0.f).by(0.f, 40.f).sized(0.f, 72.f);
  auto slot = [&](int i, int n) {
    Place s = rowSlot(row, i, n, 220.f, 32.f);
    s.anchor = {0.5f, 0.f};
    return s;
  };
  switch (opt.buttons) {
    case PopupButtons::None: break;
    case PopupButtons::Ok:
      p.ok = &button(*p.panel, base + "_OK", opt.okText, slot(0, 1));
      p.ok->isDefault = true;
      p.ok->isCancel = true;  // Esc closes the popup on top, before it could pause
      break;
    case PopupButtons::YesNo:
      p.yes = &button(*p.panel, base + "_Yes", opt.yesText, slot(0, 2), {}, Style::Secondary);
      p.no = &button(*p.panel, base + "_No", opt.noText, slot(1, 2), {}, Style::Neutral);
      p.yes->isDefault = true;
      p.no->isCancel = true;
      break;
    case PopupButtons::OkCancel:
      p.ok = &button(*p.panel, base + "_OK", opt.okText, slot(0, 2), {}, Style::Secondary);
      // The cancelling button is returned in the no field here too, so callers bind p.no for both
      // two-button kinds.
      p.no = &button(*p.panel, base + "_No", opt.noText, slot(1, 2), {}, Style::Neutral);
      p.ok->isDefault = true;
      p.no->isCancel = true;
      break;
  }
  // Done last, once the whole popup is built; hiding the root hides the panel and buttons with it.
  p.root->setActive(opt.shown);
  return p;
}

Place rowSlot(const Place& where, int i, int count, float slotWidth, float gap) {
  Place s = where;
  s.fill = false;
  const float step = slotWidth + gap;
  // Centres the row on the given offset. Two popup buttons 220 wide with a gap of 32 have a step
  // of 252 and land at -126 and 126; a single one lands at 0.
  s.offset.x = where.offset.x + (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * step;
  s.size = {slotWidth, where.size.y > 0 ? where.size.y : 72.f};
  return s;
}

Place gridSlot(const Place& where, int i, int columns, int rows, ct::Vec2 cell, ct::Vec2 gap) {
  Place s = where;
  s.fill = false;
  // Slots fill row by row from the left: with 3 columns, index 4 is column 1 of row 1. The check
  // avoids dividing by zero, and without columns every index shares one slot.
  const int c = columns > 0 ? i % columns : 0;
  const int r = columns > 0 ? i / columns : 0;
  s.offset.x = where.offset.x + (static_cast<float>(c) - static_cast<float>(columns - 1) * 0.5f) * (cell.x + gap.x);
  // Subtracted because y grows upwards and later rows go lower. With 2 rows, cells 100 high and a
  // gap of 20, the rows sit at 60 and -60.
  s.offset.y = where.offset.y - (static_cast<float>(r) - static_cast<float>(rows - 1) * 0.5f) * (cell.y + gap.y);
  s.size = cell;
  return s;
}

}  // namespace game::ui
