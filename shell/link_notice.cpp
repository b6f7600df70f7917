/*
 * Shows one shared notice when a link fails to open: the first live component registers the
 * handler, showing text restarts the countdown, and update hides the box when it ends.
 */
#include "shell/link_notice.h"

#include "platform/device/device.h"

namespace game {

void LinkNotice::onCreate() {
  if (instance && instance.get() != this) return;
  instance = this;
  ct::Ref<LinkNotice> self(this);
  ct::Device::setLinkFailedHandler([self](const std::string& url) {
    if (self) self->Show(url);
  });
}

void LinkNotice::onDestroy() {
  if (instance.get() != this) return;
  instance.reset();
  // A duplicate returns above, so it can't clear the live handler; the exists check covers engine
  // shutdown.
  if (ct::Engine::exists()) ct::Device::setLinkFailedHandler({});
}

void LinkNotice::Show(const std::string& url) { ShowText("No web browser could be opened. The page is " + url); }

void LinkNotice::ShowText(const std::string& text) {
  if (Text) Text->text = text;
  if (Box) Box->setActive(true);
  left_ = Seconds;
}

void LinkNotice::update() {
  if (left_ <= 0) return;
  left_ -= static_cast<float>(ct::Time::unscaledDeltaTime());
  if (left_ <= 0 && Box) Box->setActive(false);
}

}  // namespace game
