/*
 * Turns "key = value" text into a GameSettings and copies its simulated-ads values into the ad
 * simulation. load() first asks checkFile(), then reads the bytes and hands them to parse(), which
 * starts from the built-in defaults and overwrites a field only when the value passes the check
 * for its kind. The kKeys table ties each name to that kind and field. Problems become messages
 * rather than failures, so the caller gets usable settings either way. The settings in use sit in
 * one static object behind current() and setCurrent(); load() leaves it alone, so its result has
 * to be passed to setCurrent() to take effect.
 */
#include "base/game_settings.h"

#include "platform/adsdk/ad_sim.h"
#include "platform/core/log.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <algorithm>

namespace game {

namespace {

// Selects both the check in parse() and the member pointer it writes through: Id, Link, Scheme and
// Package are text, Flag is a bool, and Rate, Seconds and Length are numbers that differ only in
// their allowed range.
enum class Kind { Id, Link, Scheme, Package, Flag, Rate, Seconds, Length };

// One of the three member pointers is set, and it must fit the kind, because parse() writes
// through it without a null test. Use T for the text kinds, B for flags and N for the number
// kinds.
struct Key {
  std::string_view name;
  Kind kind;
  std::string GameSettings::*text = nullptr;
  bool GameSettings::*flag = nullptr;
  double GameSettings::*number = nullptr;
};

constexpr Key T(std::string_view n, Kind k, std::string GameSettings::*m) { return {n, k, m, nullptr, nullptr}; }
constexpr Key B(std::string_view n, bool GameSettings::*m) { return {n, Kind::Flag, nullptr, m, nullptr}; }
constexpr Key N(std::string_view n, Kind k, double GameSettings::*m) { return {n, k, nullptr, nullptr, m}; }

using S = GameSettings;
// A new setting needs a field in GameSettings and a row here. Names must be unique, since
// findKey() stops at the first match. The table has static storage, so parse() can hold pointers
// to its rows and views of their names.
const Key kKeys[] = {
    T("store_page_prefix", Kind::Link, &S::storePagePrefix),
    T("developer_page", Kind::Link, &S::developerPage),
    T("privacy_policy", Kind::Link, &S::privacyPolicy),
    T("data_use_policy", Kind::Link, &S::dataUsePolicy),
    T("store_scheme", Kind::Scheme, &S::storeScheme),
    T("package_name", Kind::Package, &S::packageName),
    T("banner_unit_id", Kind::Id, &S::bannerUnitId),
    T("custom_banner_unit_id", Kind::Id, &S::customBannerUnitId),
    T("interstitial_unit_id", Kind::Id, &S::interstitialUnitId),
    T("rewarded_unit_id", Kind::Id, &S::rewardedUnitId),
    T("app_open_unit_id", Kind::Id, &S::appOpenUnitId),
    T("second_network_game_id", Kind::Id, &S::secondNetworkGameId),
    T("second_network_game_id_ios", Kind::Id, &S::secondNetworkGameIdIOS),
    B("test_mode", &S::testMode),
    T("rewarded_placement_id", Kind::Id, &S::rewardedPlacementId),
    T("interstitial_placement_id", Kind::Id, &S::interstitialPlacementId),
    N("sim_banner_fill_rate", Kind::Rate, &S::simBannerFillRate),
    N("sim_interstitial_fill_rate", Kind::Rate, &S::simInterstitialFillRate),
    N("sim_rewarded_fill_rate", Kind::Rate, &S::simRewardedFillRate),
    N("sim_app_open_fill_rate", Kind::Rate, &S::simAppOpenFillRate),
    N("sim_second_interstitial_fill_rate", Kind::Rate, &S::simSecondInterstitialFillRate),
    N("sim_second_rewarded_fill_rate", Kind::Rate, &S::simSecondRewardedFillRate),
    N("sim_load_latency", Kind::Seconds, &S::simLoadLatency),
    N("sim_load_error_rate", Kind::Rate, &S::simLoadErrorRate),
    N("sim_show_error_rate", Kind::Rate, &S::simShowErrorRate),
    N("sim_interstitial_length", Kind::Length, &S::simInterstitialLength),
    N("sim_rewarded_length", Kind::Length, &S::simRewardedLength),
};

const Key* findKey(std::string_view name) {
  for (const auto& k : kKeys)
    if (k.name == name) return &k;
  return nullptr;
}

// The result is a view into s and lives no longer than the text behind it. Stripping "\r" makes
// files with Windows line ends read the same: "a = 1\r" gives "a = 1".
std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// The loop variable must be unsigned: where char is signed, UTF-8 bytes from 0x80 up would be
// negative and fail the <= 0x20 test. As written, they pass.
bool plainText(std::string_view v) {
  for (unsigned char c : v)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

// Plain ASCII ranges, so unlike std::isalpha the answer does not change with the locale.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "name://" at the start of v, or empty.
std::string_view schemeOf(std::string_view v) {
  auto p = v.find("://");
  if (p == std::string_view::npos || p == 0 || !isAlpha(v[0])) return {};
  for (char c : v.substr(0, p))
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return {};
  return v.substr(0, p + 3);
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Reverse-domain package name: letters, digits and "_" in dot-separated parts, each starting
// with a letter. It is pasted into links, so nothing else gets through.
bool validPackage(std::string_view v) {
  if (v.empty()) return false;
  // True while the next character must open a part. "com..x" fails at the second dot, "com.1x" at
  // the digit, and "com." at the final return, because its last part never began.
  bool partStart = true;
  for (char c : v) {
    if (c == '.') {
      if (partStart) return false;
      partStart = true;
    } else if (partStart) {
      if (!isAlpha(c)) return false;
      partStart = false;
    } else if (!isAlpha(c) && !isDigit(c) && c != '_') {
      return false;
    }
  }
  return !partStart;
}

std::optional<double> parseNumber(std::string_view v) {
  double d = 0;
  // from_chars ignores the locale, so the decimal sign is a point everywhere. Requiring end to
  // reach the end of v refuses "0.5s"; isfinite refuses "inf" and "nan", which from_chars accepts.
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

// Holds a link until the line loop is over; the line number is kept so that a late warning can
// still point at its source.
struct PendingLink {
  const Key* key;
  std::string value;
  int line;
};

}  // namespace

bool GameSettings::isPackageName(std::string_view name) { return validPackage(name); }

std::string GameSettings::storeSchemeName() const { return std::string(schemeOf(storeScheme)); }

void GameSettings::applyTo(ct::AdSimSettings& sim) const {
  auto f = [](double d) { return static_cast<float>(d); };
  sim.banner.fillRate = f(simBannerFillRate);
  sim.interstitial.fillRate = f(simInterstitialFillRate);
  sim.rewarded.fillRate = f(simRewardedFillRate);
  sim.appOpen.fillRate = f(simAppOpenFillRate);
  sim.reelInterstitial.fillRate = f(simSecondInterstitialFillRate);
  sim.reelRewarded.fillRate = f(simSecondRewardedFillRate);
  // Latency and load errors have one setting for all six formats, while fill rates are set one by
  // one above.
  for (ct::AdFormatSim* fs : {&sim.banner, &sim.interstitial, &sim.rewarded, &sim.appOpen, &sim.reelInterstitial,
                              &sim.reelRewarded}) {
    fs->loadLatency = simLoadLatency;
    fs->loadErrorRate = f(simLoadErrorRate);
    // Banners are left out, so sim.banner keeps whatever show error rate it already had.
    if (fs != &sim.banner) fs->showErrorRate = f(simShowErrorRate);
  }
  sim.interstitial.adLength = simInterstitialLength;
  // App-open ads have no length key of their own and share the interstitial one.
  sim.appOpen.adLength = simInterstitialLength;
  sim.reelInterstitial.adLength = simInterstitialLength;
  sim.rewarded.adLength = simRewardedLength;
  sim.reelRewarded.adLength = simRewardedLength;
  // Placements the game asks for must be known to the second network.
  sim.reelPlacements[rewardedPlacementId] = ct::AdFormat::Rewarded;
  sim.reelPlacements[interstitialPlacementId] = ct::AdFormat::Interstitial;
}

GameSettingsLoad GameSettings::parse(std::string_view text, std::string_view source) {
  GameSettingsLoad out;
  GameSettings& s = out.settings;
  auto warn = [&](int line, std::string msg) {
    out.messages.push_back(fmt::format("{}:{}: {}", source, line, msg));
  };
  std::vector<PendingLink> links;
  std::vector<std::string_view> seen;

  int lineNo = 0;
  size_t pos = 0;
  // pos is set to size + 1 after the last line, which ends the loop. With <=, empty text or text
  // ending in a newline gives one last empty line, which is skipped below.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    std::string_view line = trim(raw);
    if (line.empty() || line[0] == '#') continue;

    auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      warn(lineNo, fmt::format("malformed line (expected \"key = value\"), ignored: \"{}\"", line));
      continue;
    }
    std::string_view name = trim(line.substr(0, eq));
    std::string_view value = trim(line.substr(eq + 1));
    if (name.empty()) {
      warn(lineNo, "malformed line (no key before \"=\"), ignored");
      continue;
    }
    const Key* key = findKey(name);
    if (!key) {
      warn(lineNo, fmt::format("unknown key \"{}\", ignored", name));
      continue;
    }
    if (value.empty()) {
      warn(lineNo, fmt::format("\"{}\" has no value, default kept", name));
      continue;
    }
    for (auto n : seen)
      if (n == key->name) warn(lineNo, fmt::format("\"{}\" is given again; this later value is the one used", name));
    seen.push_back(key->name);

    switch (key->kind) {
      case Kind::Link:
        // Checked once the whole file is read: the app-store scheme may come later.
        links.push_back({key, std::string(value), lineNo});
        break;
      case Kind::Id:
        if (!plainText(value)) warn(lineNo, fmt::format("\"{}\" must not contain spaces or control characters, default kept", name));
        else s.*(key->text) = std::string(value);
        break;
      case Kind::Package:
        if (!validPackage(value)) warn(lineNo, fmt::format("\"{}\" is not a package name like com.example.game, default kept", name));
        else s.*(key->text) = std::string(value);
        break;
      case Kind::Scheme:
        if (!plainText(value) || lower(schemeOf(value)) != kStoreLinkScheme || value.size() <= kStoreLinkScheme.size())
          warn(lineNo, fmt::format("\"{}\" must be a store link prefix starting with {} (like {}details?id=), "
                                   "default kept",
                                   name, kStoreLinkScheme, kStoreLinkScheme));
        else s.*(key->text) = std::string(value);
        break;
      case Kind::Flag:
        if (value == "true" || value == "1") s.*(key->flag) = true;
        else if (value == "false" || value == "0") s.*(key->flag) = false;
        else warn(lineNo, fmt::format("\"{}\" must be true or false, default kept", name));
        break;
      case Kind::Rate:
      case Kind::Seconds:
      case Kind::Length: {
        auto d = parseNumber(value);
        const char* need = key->kind == Kind::Rate      ? "a number from 0 to 1"
                           : key->kind == Kind::Seconds ? "a number of seconds, 0 or more"
                                                        : "a number of seconds above 0";
        // d is tested first, so *d is not read when the text was no number. A rate may be 0 or 1,
        // seconds may be 0, but a length of 0 is refused.
        bool ok = d && (key->kind == Kind::Rate ? (*d >= 0 && *d <= 1) : key->kind == Kind::Seconds ? *d >= 0 : *d > 0);
        if (!ok) warn(lineNo, fmt::format("\"{}\" must be {}, default kept", name, need));
        else s.*(key->number) = *d;
        break;
      }
    }
  }

  const std::string scheme(kStoreLinkScheme);
  for (const auto& l : links) {
    const std::string_view v = l.value;
    const bool https = v.starts_with("https://") && v.size() > 8;
    const bool store = !scheme.empty() && v.size() > scheme.size() && lower(v.substr(0, scheme.size())) == scheme;
    if (!plainText(v) || !(https || store)) {
      warn(l.line, fmt::format("\"{}\" must start with https:// or {}, default kept", l.key->name, scheme));
      continue;
    }
    s.*(l.key->text) = l.value;
  }
  return out;
}

std::string GameSettings::checkFile(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  // The error_code overloads report file system errors through ec instead of throwing, so they can
  // be returned as text.
  std::error_code ec;
  // What a link points to is what counts: a link to a device or a pipe is refused like either.
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return fmt::format("{}: settings file cannot be read ({})", path.string(), ec ? ec.message() : "not found");
  if (fs::is_directory(st)) return fmt::format("{}: is a folder, not a settings file", path.string());
  if (!fs::is_regular_file(st)) return fmt::format("{}: is not a regular file", path.string());
  // Asked only after the type checks, because file_size is meaningful for regular files. Exactly
  // 65536 bytes still passes; 65537 does not.
  const auto size = fs::file_size(path, ec);
  if (ec) return fmt::format("{}: settings file cannot be read ({})", path.string(), ec.message());
  if (size > kMaxFileBytes)
    return fmt::format("{}: is {} bytes; a settings file is at most {} bytes", path.string(), size, kMaxFileBytes);
  return {};
}

GameSettingsLoad GameSettings::load(const std::filesystem::path& path) {
  GameSettingsLoad out;
  std::string why = checkFile(path);
  std::string text;
  if (why.empty()) {
    std::ifstream in(path, std::ios::binary);
    // Read with the cap again: the file may have grown since it was looked at.
    text.resize(kMaxFileBytes + 1);
    // Asks for one byte more than the cap. A file within the cap ends early, which sets eof and
    // fail together, and gcount gives its true size. A full read of 65537 bytes means the file is
    // too big. A failed open sets fail without eof and is reported as unreadable.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(in ? text.size() : static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (!in.eof() && !in) why = fmt::format("{}: settings file cannot be read", path.string());
    else if (text.size() > kMaxFileBytes) why = fmt::format("{}: grew past {} bytes while read", path.string(), kMaxFileBytes);
  }
  if (!why.empty()) {
    out.messages.push_back(why + "; built-in defaults used");
  } else {
    out = parse(text, path.string());
  }
  // Logging happens here and not in parse(), so direct callers of parse() get the messages only in
  // the result.
  for (const auto& m : out.messages) ct::log::warn("settings: {}", m);
  return out;
}

namespace {
// A function-local static is built on first use, so current() also works during the start-up of
// other static objects.
GameSettings& currentStore() {
  static GameSettings s;
  return s;
}
}  // namespace

const GameSettings& GameSettings::current() { return currentStore(); }

// Assigns into the same object, so references obtained from current() stay valid and see the new
// values.
void GameSettings::setCurrent(GameSettings settings) { currentStore() = std::move(settings); }

}  // namespace game
