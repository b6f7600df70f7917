#pragma once
// The first-play demonstration: a slideshow of pages (Demo) and the demo level's controller with
// its tap button, completion popup and next and retry buttons (DemoController). Finishing either
// stores "Demo" = 1, so a player sees it once; retry stores 0 and plays it again.
#include "platform/core/engine.h"

#include <cstdint>
#include <vector>

namespace game {

class Demo : public ct::Component {
 public:
  std::vector<ct::Ref<ct::GameObject>> DemoList;
  int32_t DemoNum = 0;  // the next page to show
  ct::Ref<ct::GameObject> DemoObj;

  void start() override;
  void refs(ct::SceneRefs& c) override;
  void OnDemo();

 private:
  uint64_t firstPage_ = 0;
};

class DemoController : public ct::Component {
 public:
  static inline ct::Ref<DemoController> instance;
  ct::Ref<ct::GameObject> Hud, TapBtn, DemoConmpletePop;

  void start() override;
  void refs(ct::SceneRefs& c) override;
  void HereYouGoCall();
  void DemoComplete();
  void NextBtn();
  void RetryBtn();
};

}  // namespace game
