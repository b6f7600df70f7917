#pragma once
// The game's one settings file: outside links, the app-store identity, the ad ids and the knobs of the
// simulated ad networks. A small "key = value" text with "#" comment lines (no trailing comments:
// links may carry a "#"). The built-in defaults equal the shipped data/settings.ini.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ct {
struct AdSimSettings;
}

namespace game {

struct GameSettingsLoad;

// The platform's app-store link scheme. A settings file may choose the path after it, never the
// scheme itself: any other scheme would hand the desktop opener whatever a file says.
inline constexpr std::string_view kStoreLinkScheme = "market://";

struct GameSettings {
  // Links. Each must start with https:// or with the app-store scheme's "name://".
  std::string storePagePrefix = "https://store.caretaker.invalid/app?id=";
  std::string developerPage = "https://store.caretaker.invalid/developer?id=caretaker-studio";
  std::string privacyPolicy = "https://caretaker.invalid/privacy";
  std::string dataUsePolicy = "https://caretaker.invalid/privacy/data-use";
  // Deep link into the platform's app store (kStoreLinkScheme and a path); the package name follows it.
  std::string storeScheme = "market://details?id=";
  std::string packageName = "com.caretaker.game";

  // First ad network: ad-unit ids.
  std::string bannerUnitId = "caretaker/banner";
  std::string customBannerUnitId = "caretaker/custom-banner";
  std::string interstitialUnitId = "caretaker/interstitial";
  std::string rewardedUnitId = "caretaker/rewarded";
  std::string appOpenUnitId = "caretaker/app-open";

  // Second ad network.
  std::string secondNetworkGameId = "1000001";
  std::string secondNetworkGameIdIOS = "1000002";
  bool testMode = true;
  std::string rewardedPlacementId = "Rewarded_Android";
  std::string interstitialPlacementId = "Interstitial_Android";

  // Simulated ads (what the ad SDK simulation does with every request).
  double simBannerFillRate = 1;
  double simInterstitialFillRate = 1;
  double simRewardedFillRate = 1;
  double simAppOpenFillRate = 1;
  double simSecondInterstitialFillRate = 1;
  double simSecondRewardedFillRate = 1;
  double simLoadLatency = 0.5;     // seconds from request to answer
  double simLoadErrorRate = 0;     // share of loads failing with a network error
  double simShowErrorRate = 0;     // share of shows failing
  double simInterstitialLength = 5;  // seconds; also app-open ads
  double simRewardedLength = 15;     // seconds

  bool operator==(const GameSettings&) const = default;

  // The app's page in the browser: prefix + package name.
  std::string storePageLink() const { return storePagePrefix + packageName; }
  // The app's page through the app store's own scheme: scheme + package name.
  std::string storeDeepLink() const { return storeScheme + packageName; }
  // "market://" out of "market://details?id=": what the device's link check allows.
  std::string storeSchemeName() const;

  // A plain reverse-domain package name (com.example.game): the only kind pasted into links.
  static bool isPackageName(std::string_view name);

  // Copies the simulated-ads knobs into the SDK simulation.
  void applyTo(ct::AdSimSettings& sim) const;

  // Reads a settings file. Every problem (missing file, unknown key, malformed line, bad value)
  // gives one message with the line number, is also logged as a warning, and leaves the default.
  // Only a regular file of at most kMaxFileBytes is read; anything else gives one message.
  static GameSettingsLoad load(const std::filesystem::path& path);
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;
  // Empty when `path` is a settings file load() would read; otherwise why not, in one line.
  static std::string checkFile(const std::filesystem::path& path);
  // The same for text in memory; `source` names it in the messages.
  static GameSettingsLoad parse(std::string_view text, std::string_view source = "settings");

  // The settings the game runs with (the defaults until the app sets the loaded ones).
  static const GameSettings& current();
  static void setCurrent(GameSettings settings);
};

struct GameSettingsLoad {
  GameSettings settings;
  std::vector<std::string> messages;  // warnings, in file order; empty when the file was clean
};

}  // namespace game
