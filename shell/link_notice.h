#pragma once
// A notice over every screen, first of all when a link (policy, store page) could not be opened: which page it
// was, so the player can open it another way, instead of a button that silently does nothing.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <string>

namespace game {

class LinkNotice : public ct::Component {
 public:
  static inline ct::Ref<LinkNotice> instance;
  ct::Ref<ct::GameObject> Box;  // shown while the notice is up
  ct::Ref<ct::TextLabel> Text;
  float Seconds = 6.f;          // real time, so a paused game still clears it

  void Show(const std::string& url);
  // Any short notice in the same place (a locked level says what opens it).
  void ShowText(const std::string& text);
  bool showing() const { return left_ > 0; }
  void onCreate() override;
  void onDestroy() override;
  void update() override;

 private:
  float left_ = 0;
};

}  // namespace game
