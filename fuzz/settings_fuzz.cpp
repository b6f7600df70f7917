// Any text as a settings file: the reader returns, and every link it keeps is one the game opens.
#include "base/game_settings.h"
#include "platform/core/log.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (ct::log::setConsoleEnabled(false), true);
  (void)quiet;
  const auto r = game::GameSettings::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  for (const std::string* link : {&r.settings.developerPage, &r.settings.privacyPolicy, &r.settings.dataUsePolicy}) {
    const std::string_view v = *link;
    const bool https = v.starts_with("https://");
    bool store = v.size() > game::kStoreLinkScheme.size();
    for (size_t i = 0; store && i < game::kStoreLinkScheme.size(); ++i)
      store = (v[i] | 0x20) == game::kStoreLinkScheme[i] || v[i] == game::kStoreLinkScheme[i];
    if (!https && !store) std::abort();
  }
  if (!game::GameSettings::isPackageName(r.settings.packageName)) std::abort();
  return 0;
}
