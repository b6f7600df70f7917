#pragma once
// The window's picture of a full-screen ad: a dark page with a countdown and a close button, drawn
// over every screen while the simulated network shows an ad. Headless runs have no overlay and the
// simulated viewer closes the ad by itself.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace app {

class AdOverlay : public ct::Component {
 public:
  ct::Ref<ct::GameObject> page;
  ct::Ref<ct::TextLabel> title, countdown;
  ct::Ref<ct::Button> close;

  void update() override;
  void CloseAd();
  // The opaque page hides the whole window: nothing under it needs drawing.
  bool coversWindow() const { return page && page->activeInHierarchy(); }

  // Builds the overlay on its own canvas above everything; it survives scene loads.
  static AdOverlay& create(ct::Engine& engine);
};

}  // namespace app
