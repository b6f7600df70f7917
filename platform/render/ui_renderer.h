#pragma once
// Draws every shown canvas in sorting order with its widgets: images (sprites, slices, fills),
// both label kinds, and selectables tinted by their hover/press/disabled state; canvas groups
// fade what is under them and scroll views clip their content.
#include "platform/render/painter.h"
#include "platform/ui/ui.h"

namespace ct {

struct UIRenderStats {
  int canvases = 0;
  int images = 0;
  int labels = 0;
};

class UIRenderer {
 public:
  explicit UIRenderer(Painter2D& painter) : painter_(&painter) {}
  // Takes back the text measure it installed: the painter goes with the window, while labels may
  // still be measured as the scenes are torn down.
  ~UIRenderer();
  UIRenderer(const UIRenderer&) = delete;
  UIRenderer& operator=(const UIRenderer&) = delete;

  // Makes the UI measure text with the painter's fonts (auto-size and layout then match drawing).
  void installTextMeasure();
  void render(int width, int height);

  // How a label's alignment splits into the painter's two axes.
  static HAlign hAlign(TextAlign a);
  static VAlign vAlign(TextAlign a);
  // The pixel size a label is drawn at in a box, with the canvas scale applied.
  int fontPixels(const TextLabel& label, const PixelRect& box, float scale);

  const UIRenderStats& stats() const { return stats_; }

 private:
  void drawImage(const ct::Image& img, const Color& color);
  void drawLabel(const TextLabel& label, const Color& color);

  Painter2D* painter_;
  bool installedMeasure_ = false;
  UIRenderStats stats_;
};

}  // namespace ct
