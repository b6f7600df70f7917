/*
 * Turns the UI tree into painter calls once per frame. For each canvas, render collects the
 * objects in draw order, gathers the tints of the selectables, then draws each object's graphics
 * while keeping a stack of open clips. Colours are settled in render, as graphic colour times tint
 * times group alpha, and handed to the image and label helpers, which work out pixel boxes and
 * options. All drawing happens between the painter's begin and end.
 */
#include "platform/render/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ct {

namespace {

PixelRect toPixels(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// An object counts as being under itself.
bool isUnder(const GameObject* o, const GameObject* ancestor) {
  for (const GameObject* p = o; p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

}  // namespace

HAlign UIRenderer::hAlign(TextAlign a) {
  switch (a) {
    case TextAlign::UpperLeft: case TextAlign::MiddleLeft: case TextAlign::LowerLeft: return HAlign::Left;
    case TextAlign::UpperRight: case TextAlign::MiddleRight: case TextAlign::LowerRight: return HAlign::Right;
    default: return HAlign::Center;
  }
}

VAlign UIRenderer::vAlign(TextAlign a) {
  switch (a) {
    case TextAlign::UpperLeft: case TextAlign::UpperCenter: case TextAlign::UpperRight: return VAlign::Top;
    case TextAlign::LowerLeft: case TextAlign::LowerCenter: case TextAlign::LowerRight: return VAlign::Bottom;
    default: return VAlign::Middle;
  }
}

void UIRenderer::installTextMeasure() {
  Painter2D* p = painter_;
  // The function holds the bare painter pointer rather than this, so it must not be called once
  // the painter is gone.
  setTextMeasure([p](std::string_view text, float size, bool bold) { return p->measureText(text, size, bold); });
  installedMeasure_ = true;
}

UIRenderer::~UIRenderer() {
  // The flag keeps a renderer that never installed a measure from clearing one set elsewhere.
  if (installedMeasure_) setTextMeasure({});
}

int UIRenderer::fontPixels(const TextLabel& label, const PixelRect& box, float scale) {
  auto* styled = dynamic_cast<const StyledText*>(&label);
  // A fixed size is scaled, rounded and kept at 1 or more: 14 at scale 1.5 gives 21, and 0.3 gives
  // 1 instead of 0.
  if (!styled || !styled->autoSize) return std::max(1, int(std::lround(label.fontSize * scale)));
  TextStyle s;
  s.bold = label.bold;
  s.wrap = label.wrap;
  s.autoSize = true;
  s.minSize = styled->fontSizeMin * scale;
  s.maxSize = styled->fontSizeMax * scale;
  // Tags are stripped before fitting because they take no room on screen.
  return painter_->fitTextSize(styled->richText ? stripMarkup(styled->text) : styled->text, box, s);
}

void UIRenderer::drawImage(const ct::Image& img, const Color& color) {
  PixelRect r = toPixels(rectOf(img.gameObject()));
  if (r.w <= 0 || r.h <= 0 || color.a <= 0) return;
  ImageOptions opt;
  opt.rotationDeg = -img.transform().eulerAngles().z;  // layout turns counter-clockwise, the painter clockwise
  // Near-zero and full turns become exactly 0, because the choice of the plain rectangle below
  // compares with 0.
  if (std::fabs(opt.rotationDeg) < 1e-3f || std::fabs(std::fabs(opt.rotationDeg) - 360.f) < 1e-3f) opt.rotationDeg = 0;
  if (img.preserveAspect && !img.sprite.empty()) {
    Vec2 native = spriteNativeSize(img.sprite);
    if (native.x > 0 && native.y > 0) {
      // The smaller ratio fits the whole sprite in the box. A 64 x 64 sprite in a 100 x 50 box
      // gets k = 0.78125, becomes 50 x 50 and is moved 25 pixels in to stay centred.
      float k = std::min(r.w / native.x, r.h / native.y);
      float w = native.x * k, h = native.y * k;
      r = {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
    }
  }
  if (img.type == ImageType::Filled) {
    opt.fillAmount = std::clamp(img.fillAmount, 0.f, 1.f);
    opt.clockwise = img.fillClockwise;
    switch (img.fillMethod) {
      case FillMethod::Horizontal: opt.fill = FillMode::Horizontal; opt.fillOrigin = img.fillOrigin; break;
      case FillMethod::Vertical: opt.fill = FillMode::Vertical; opt.fillOrigin = img.fillOrigin; break;
      case FillMethod::Radial360: {
        // The widget counts radial origins from the top, clockwise; the painter from the bottom.
        static const int kPainterOrigin[4] = {2, 1, 0, 3};
        opt.fill = FillMode::Radial360;
        // The clamp keeps the table index valid. Top, 0 for the widget, becomes 2 for the painter,
        // and bottom, 2, becomes 0.
        opt.fillOrigin = kPainterOrigin[std::clamp(img.fillOrigin, 0, 3)];
        break;
      }
    }
  }
  if (img.sprite.empty()) {
    if (opt.fill == FillMode::None && opt.rotationDeg == 0)
      painter_->rect(r, color);
    else
      painter_->image("", r, color, opt);  // a plain rectangle, still filled and turned
  } else {
    painter_->image(img.sprite, r, color, opt);
  }
  stats_.images++;
}

void UIRenderer::drawLabel(const TextLabel& label, const Color& color) {
  if (label.text.empty() || color.a <= 0) return;
  PixelRect r = toPixels(rectOf(label.gameObject()));
  if (r.w <= 0 || r.h <= 0) return;
  auto* styled = dynamic_cast<const StyledText*>(&label);
  float scale = pixelsPerUnit(label.gameObject()).y;
  TextStyle s;
  s.bold = label.bold;
  s.color = color;
  s.h = hAlign(label.alignment);
  s.v = vAlign(label.alignment);
  s.wrap = label.wrap;
  // Rich text goes to the painter with its markup and size limits, and the painter settles the
  // size. Other labels get their final size here from fontPixels.
  if (styled && styled->richText) {
    s.size = label.fontSize * scale;
    s.autoSize = styled->autoSize;
    s.minSize = styled->fontSizeMin * scale;
    s.maxSize = styled->fontSizeMax * scale;
    painter_->richText(label.text, r, s, scale);
  } else {
    s.size = float(fontPixels(label, r, scale));
    painter_->text(label.text, r, s);
  }
  stats_.labels++;
}

void UIRenderer::render(int width, int height) {
  // Reset before the early returns, so a frame without UI reports zeros and not the last frame's
  // counts.
  stats_ = {};
  if (!Engine::exists()) return;
  UISystem* ui = Engine::current().findSystem<UISystem>();
  if (!ui) return;
  // Comes after the early returns, so each begin is matched by the end at the bottom.
  painter_->begin(width, height);
  std::vector<GameObject*> order;
  std::unordered_map<const Graphic*, Color> tints;
  std::vector<const GameObject*> clipOwners;
  for (Canvas* canvas : ui->canvasesBackToFront()) {
    order.clear();
    UISystem::collectDrawOrder(*canvas, order);
    // Selectables tint the graphic they target, which may sit on another object.
    tints.clear();
    // Tints are collected before anything is drawn because a selectable may come later in the
    // order than its graphic. If two target the same graphic, the later one wins.
    for (GameObject* o : order)
      for (Selectable* sel : o->getComponents<Selectable>())
        if (sel->enabled())
          if (Graphic* g = sel->graphic()) tints[g] = sel->tint();
    clipOwners.clear();
    for (GameObject* o : order) {
      // Closes the clips whose owner does not contain this object. Nested scroll views close
      // innermost first, matching the painter's push and pop order.
      while (!clipOwners.empty() && !isUnder(o, clipOwners.back())) {
        painter_->popClip();
        clipOwners.pop_back();
      }
      float alpha = groupAlpha(*o);
      // A fully faded object skips only its graphics; its clip is still pushed below.
      if (alpha > 0) {
        for (Graphic* g : o->getComponents<Graphic>()) {
          if (!g->enabled()) continue;
          Color c = g->color;
          if (auto it = tints.find(g); it != tints.end()) c = mul(c, it->second);
          c.a *= alpha;
          if (auto* img = dynamic_cast<ct::Image*>(g))
            drawImage(*img, c);
          else if (auto* label = dynamic_cast<TextLabel*>(g))
            drawLabel(*label, c);
        }
      }
      // A scroll view shows its content only inside its own rect.
      if (auto* sr = o->getComponent<ScrollRect>(); sr && sr->enabled()) {
        // Pushed after the object's own graphics, so the clip applies to what follows and not to
        // the scroll view's own background.
        painter_->pushClip(toPixels(rectOf(*o)));
        clipOwners.push_back(o);
      }
    }
    // Clips still open here would otherwise cut the focus ring and the next canvas.
    while (!clipOwners.empty()) {
      painter_->popClip();
      clipOwners.pop_back();
    }
    // The keyboard / controller focus: a ring around the focused widget, over its canvas.
    if (Selectable* f = ui->focusVisible() ? ui->focused() : nullptr; f && f->gameObject().getComponentInParent<Canvas>() == canvas) {
      Rect fr = rectOf(f->gameObject());
      float px = std::max(3.f, pixelsPerUnit(f->gameObject()).y * 5.f);
      // The ring sits outside the widget. At 1 pixel per unit px is 5, so the box starts 7.5
      // pixels out and is 15 larger each way; the lower limit of 3 keeps it visible on small
      // scales.
      PixelRect ring{fr.x - px * 1.5f, fr.y - px * 1.5f, fr.w + px * 3.f, fr.h + px * 3.f};
      painter_->roundedRectOutline(ring, px * 3.f, px, Color{0.15f, 0.45f, 0.95f, 1.f});
    }
    stats_.canvases++;
  }
  painter_->end();
}

}  // namespace ct
