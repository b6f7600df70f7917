#include "app/game_app.h"

#include "base/game_settings.h"
#include "base/progress.h"
#include "base/scenes.h"
#include "app/ad_overlay.h"
#include "app/background.h"
#include "app/data_paths.h"
#include "app/save_notice.h"
#include "autoplay/bot.h"
#include "content/gameplay/scene.h"
#include "content/screens/screens.h"
#include "platform/adsdk/ad_sim.h"
#include "platform/audio/audio.h"
#include "platform/audio/clips.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/fx/fx.h"
#include "platform/fpkit/fpkit.h"
#include "platform/input/input.h"
#include "platform/input/pointer_lock.h"
#include "platform/touch/touch.h"
#include "platform/ui/ui.h"

#ifdef CARETAKER_HAS_WINDOW
#include "platform/audio/sdl/sdl_backend.h"
#include "platform/render/frame_stats.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/input_pump.h"
#include "platform/render/painter.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/window.h"
#endif

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace app {

namespace {
using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
// Processor time of every thread of the process (the software rasteriser's too).
[[maybe_unused]] double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return sec(u.ru_utime) + sec(u.ru_stime);
}
}  // namespace

GameApp::GameApp(Options o) : o_(std::move(o)) {}

void GameApp::setBot(autoplay::Bot* bot, std::string screenshotDir) {
  bot_ = bot;
  shotDir_ = std::move(screenshotDir);
  hook_ = [this](ct::Engine& e, int& exitCode) {
    autoplay::BotState st = bot_->step(e);
    if (st == autoplay::BotState::Running) return true;
    exitCode = st == autoplay::BotState::Done ? 0 : 3;
    if (st == autoplay::BotState::Failed) ct::log::error("autoplay failed: {}", bot_->failure());
    return false;
  };
}

GameApp::~GameApp() {
  engine_.reset();  // components may still write progress while they are removed
  ct::usePrefs(nullptr);
}

ct::PrefsStatus GameApp::saveStatus() const { return ct::prefs().status(); }

bool GameApp::init(std::string& error) {
  // The shipped music and effects, read when the first sound is asked for.
  ct::ClipLibrary::useAudioFolder(shippedDataDir() / "audio");
  if (!o_.replayFile.empty()) return initReplay(error);
  std::filesystem::path dir = o_.dataDir.empty() ? ct::defaultDataDir() : std::filesystem::path(o_.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The save file logs what it found (a damaged file moved aside, a read-only file) itself.
  auto r = ec ? ct::PrefsOpenResult{nullptr, "cannot create the data folder " + dir.string() + ": " + ec.message(), {}}
              : ct::SqlitePrefs::open(dir / ct::kPrefsFileName);
  if (r.prefs) {
    prefs_ = std::move(r.prefs);
    ct::usePrefs(prefs_.get());
    for (const auto& note : r.notes) notices_.push_back(SaveNotice::forOpenNote(note));
  } else if (r.inUse) {
    error = r.error;
    return false;
  } else {
    // Nothing can be saved (a read-only folder without a save yet, say): the game is still
    // played, on a save in memory, and the player is told.
    ct::log::warn("prefs: {}; playing on a save in memory, changes made in this run will not be kept", r.error);
    memoryPrefs_ = std::make_unique<ct::MemoryPrefs>(true);
    ct::usePrefs(memoryPrefs_.get());
    notices_.push_back(SaveNotice::kNotKept);
  }
  dataDir_ = dir;

  std::filesystem::path settingsFile = o_.settingsFile.empty() ? shippedDataDir() / "settings.ini"
                                                               : std::filesystem::path(o_.settingsFile);
  std::string settingsText;
  if (std::filesystem::exists(settingsFile)) {
    ct::log::info("settings: {}", settingsFile.string());
    game::GameSettings::setCurrent(game::GameSettings::load(settingsFile).settings);
    if (game::GameSettings::checkFile(settingsFile).empty()) {
      std::ifstream in(settingsFile, std::ios::binary);
      settingsText.resize(game::GameSettings::kMaxFileBytes);
      in.read(settingsText.data(), static_cast<std::streamsize>(settingsText.size()));
      settingsText.resize(static_cast<size_t>(in.gcount()));
    }
  } else if (!o_.settingsFile.empty()) {
    error = "settings file not found: " + settingsFile.string();
    return false;
  } else {
    ct::log::warn("settings: {} not found (the data folder beside the executable); using the built-in defaults",
                  settingsFile.string());
  }
  ct::Random::seed(o_.seed);
  // Corrected before a recording notes the start: a value of the wrong type has no form of its
  // own in a recording, so the replay starts from the corrected save.
  game::progress::checkStoredValues();
  if (!o_.recordFile.empty() || o_.monkeySeconds > 0) {
    recorder_ = std::make_unique<Recorder>();
    Recording& rec = recorder_->rec;
    rec.seed = o_.seed;
    rec.frameTime = o_.frameTime;
    rec.scene = o_.startScene;
    rec.settings = std::move(settingsText);
    rec.start = ct::prefs().entries();
  }
  return true;
}

// A replay never touches the player's save: it plays on a copy in memory of the one recorded.
bool GameApp::initReplay(std::string& error) {
  auto rec = Recording::read(o_.replayFile, error);
  if (!rec) return false;
  replay_ = std::make_unique<Recording>(std::move(*rec));
  memoryPrefs_ = std::make_unique<ct::MemoryPrefs>();
  for (const auto& e : replay_->start) {
    if (e.isFloat) memoryPrefs_->setFloat(e.key, e.f);
    else memoryPrefs_->setInt(e.key, e.i);
  }
  ct::usePrefs(memoryPrefs_.get());
  auto settings = game::GameSettings::parse(replay_->settings, "recorded settings");
  game::GameSettings::setCurrent(replay_->settings.empty() ? game::GameSettings{} : settings.settings);
  o_.seed = replay_->seed;
  o_.frameTime = replay_->frameTime;
  o_.startScene = replay_->scene;
  o_.startSceneIndex = -1;
  if (!o_.startScene.empty() && o_.startScene.find_first_not_of("0123456789") == std::string::npos)
    o_.startSceneIndex = std::atoi(o_.startScene.c_str());
  o_.frames = static_cast<int64_t>(replay_->frames.size());
  ct::Random::seed(o_.seed);
  ct::log::info("replay: {} ({} frames, seed {})", o_.replayFile, replay_->frames.size(), o_.seed);
  return true;
}

double GameApp::beforeTick(int64_t frame, double dt) {
  // Headless, a size asked for is the size (a window has dealt with it already).
  if (int w = 0, h = 0; ct::Screen::takeSizeRequest(w, h)) ct::Screen::setSize(w, h);
  if (replay_ && frame < static_cast<int64_t>(replay_->frames.size())) {
    const Recording::Frame& f = replay_->frames[static_cast<size_t>(frame)];
    if (f.screenW > 0) ct::Screen::setSize(f.screenW, f.screenH);
    auto& in = engine_->system<ct::InputSystem>();
    for (const auto& e : f.events) in.feed(e);
    dt = f.dt;
  }
  if (recorder_) recorder_->frame(dt, ct::Screen::width(), ct::Screen::height());
  return dt;
}

bool GameApp::writeRecording(const std::string& file, std::string& error) {
  if (!recorder_) {
    error = "this run was not recorded";
    return false;
  }
  recorder_->rec.end = ct::prefs().entries();
  return recorder_->rec.write(file, error);
}

std::string GameApp::replayDifference() const {
  if (!replay_) return {};
  return compareSaves(replay_->end, ct::prefs().entries());
}

void GameApp::configureEngine(bool windowed) {
  engine_ = std::make_unique<ct::Engine>();
  ct::Engine& e = *engine_;
  const auto& s = game::GameSettings::current();
  ct::Device::setStoreScheme(std::string(game::kStoreLinkScheme));
  ct::Device::setPackageId(s.packageName);
  auto& sim = e.system<ct::AdSimSystem>();
  s.applyTo(sim.settings());
  sim.setAppPauseHandler([](bool paused) { ct::Device::notifyPause(paused); });
  auto& input = e.system<ct::InputSystem>();
  if (recorder_) input.onFeed = [r = recorder_.get()](const ct::InputEvent& ev) { r->fed(ev); };
  // Arrows, Enter and the pad move through menus and popups, but not while the player walks.
  e.system<ct::UISystem>().navigationSuspended = [] { return ct::FirstPersonController::playerHasControl(); };
  auto& audio = e.system<ct::AudioSystem>();
  // Positioned sounds (an animal, a machine) are heard from the camera.
  audio.listenerPose = [](ct::Vec3& p, ct::Vec3& f, ct::Vec3& r) {
    const ct::Camera* cam = ct::Camera::main();
    if (!cam) return false;
    const auto& t = cam->gameObject().transform();
    p = t.position();
    f = t.forward();
    r = t.right();
    return true;
  };
#ifdef CARETAKER_HAS_WINDOW
  if (windowed) {
    audio.setBackend(ct::openSdlAudio());
    // The random player and a replay press "Rate us" too: their links are noted, not opened.
    if (o_.monkeySeconds <= 0 && !replay_) ct::Device::setLinkOpener(ct::desktopLinkOpener());
  }
#else
  (void)windowed;
#endif
  (void)audio;
  if (recorder_) recorder_->rec.window = windowed;
  // A replay runs the way its recording ran, window or not: touches from the mouse and ads that
  // wait for their close button, or neither.
  const bool asWindow = replay_ ? replay_->window : windowed;
  input.mouseAsTouch = asWindow;
  touchFromMouse_ = asWindow;
  game::registerScenes(e, game::buildGameplayScene);
  if (asWindow) adOverlay_ = &AdOverlay::create(e);
  notice_ = &SaveNotice::create(e);
  for (const auto& n : notices_) notice_->Show(n);
}

int GameApp::startScene() const {
  if (o_.startScene.empty()) return 0;
  if (o_.startSceneIndex >= 0) return o_.startSceneIndex;
  return engine_->sceneIndex(o_.startScene);
}

bool GameApp::updatePointerLock(bool windowFocused) {
  auto& input = engine_->system<ct::InputSystem>();
  auto* ui = engine_->findSystem<ct::UISystem>();
  const ct::Vec2 mid = ct::PointerLock::restingPoint(ct::Screen::size());
  ct::PointerLock::Situation sit;
  sit.windowFocused = windowFocused;
  sit.playerHasControl = ct::FirstPersonController::playerHasControl();
  sit.screenTaken = ui && ui->hitTest(mid) != nullptr;
  sit.buttonHeld = input.mouseButton(ct::mouse::Left) || input.mouseButton(ct::mouse::Right);
  sit.freeAsked = input.key(ct::PointerLock::kFreeKey) && ct::PointerLock::freeKeyAvailable();
  if (!pointerLock_.update(sit)) return false;
  const bool held = pointerLock_.held();
  input.setPointerHeld(held);
  input.mouseAsTouch = touchFromMouse_ && !held;
  ct::FirstPersonController::pointerCapture = held;
  // Held, the pointer rests at the crosshair; let go, it is there too.
  input.feedMousePlace(mid);
  return true;
}

RunResult GameApp::runHeadless() {
  configureEngine(false);
  RunResult res;
  int start = startScene();
  if (!engine_->loadSceneNow(start)) {
    std::cerr << "caretaker: no scene '" << o_.startScene << "' (the build has " << engine_->sceneCount()
              << " scenes)\n";
    res.exitCode = 2;
    return res;
  }
  // Without a bot or a frame count a headless run plays ten seconds of game time.
  int64_t frames = o_.frames >= 0 ? o_.frames : (hook_ ? -1 : static_cast<int64_t>(10.0 / o_.frameTime));
  // --bench-frames: each frame's own time. A scene load (its build, and the new scene's start
  // steps in the frame after) is a hitch of its own and is told apart from frames of play.
  const bool bench = o_.benchFrames > 0;
  std::vector<double> times;
  int64_t loadsSeen = 0, loadFrame = -10;
  int loadedCb = bench ? engine_->onSceneLoaded([&loadsSeen](ct::Scene&) { ++loadsSeen; }) : -1;
  double worstPlay = 0;
  int64_t worstFrame = -1;
  auto t0 = Clock::now();
  while ((frames < 0 || res.frames < frames) && !engine_->quitRequested()) {
    auto f0 = Clock::now();
    const int64_t loadsBefore = loadsSeen;
    engine_->tick(beforeTick(res.frames, o_.frameTime));
    ++res.frames;
    updatePointerLock(true);
    if (bench) {
      double t = secondsSince(f0);
      if (loadsSeen != loadsBefore) loadFrame = res.frames;
      bool loaded = res.frames <= loadFrame + 1 || res.frames <= 1;
      times.push_back(t);
      if (!loaded && t > worstPlay) worstPlay = t, worstFrame = res.frames;
      if (static_cast<int64_t>(times.size()) >= o_.benchFrames) break;
    }
    if (hook_ && !hook_(*engine_, res.exitCode)) break;
  }
  res.wallSeconds = secondsSince(t0);
  if (loadedCb >= 0) engine_->removeSceneLoaded(loadedCb);
  if (bench && !times.empty()) {
    std::vector<double> s = times;
    std::sort(s.begin(), s.end());
    auto at = [&](double p) { return s[std::min(s.size() - 1, size_t(p / 100.0 * double(s.size())))] * 1e6; };
    std::printf("bench: headless, scene '%s': frames %zu, p50 %.1f us, p99 %.1f us, max %.1f us; frames of play (no scene load) max %.1f us "
                "(frame %lld, %.1fx the median)\n",
                engine_->activeSceneName().c_str(), s.size(), at(50), at(99), s.back() * 1e6, worstPlay * 1e6,
                static_cast<long long>(worstFrame), at(50) > 0 ? worstPlay * 1e6 / at(50) : 0.0);
  }
  ct::log::info("headless: {} frames, {:.1f} s of game time in {:.3f} s wall ({:.0f} frames/s)", res.frames,
                static_cast<double>(res.frames) * o_.frameTime, res.wallSeconds,
                res.wallSeconds > 0 ? static_cast<double>(res.frames) / res.wallSeconds : 0.0);
  return res;
}

RunResult GameApp::runWindowed() {
#ifdef CARETAKER_HAS_WINDOW
  std::string error;
  ct::WindowSettings ws;
  ws.width = o_.width;
  ws.height = o_.height;
  auto window = ct::Window::displayAvailable() ? ct::Window::open(ws, error) : nullptr;
  if (!window) {
    ct::log::warn("no window ({}); running headless", error.empty() ? "no display" : error);
    return runHeadless();
  }
  ct::log::info("window: {}", window->glInfo());
  configureEngine(true);
  if (bot_ && !shotDir_.empty()) bot_->setScreenshotDir(shotDir_);
  ct::GLRenderer gl;
  ct::Painter2D painter;
  if (!gl.init(error) || !painter.init(error)) {
    std::cerr << "caretaker: the renderer cannot start: " << error << "\n";
    return {1, 0, 0};
  }
  ct::SceneRenderer sceneRenderer(gl, painter);
  ct::UIRenderer uiRenderer(painter);
  uiRenderer.installTextMeasure();
  // The on-screen joystick and buttons answer the mouse too (touch emulation on the desktop);
  // configureEngine has set that up.
  // A replay takes its input from the recording alone; what the window gets goes nowhere.
  ct::InputSystem ignored;
  ct::InputPump pump(replay_ ? ignored : engine_->system<ct::InputSystem>());
  // A focus change is no trip to the background on a desktop; a long minimise is.
  BackgroundWatch background;
  pump.minimizedChanged = [&background](bool minimized) {
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (minimized) {
      background.minimized(now);
    } else if (background.restored(now)) {
      ct::Device::notifyPause(true);
      ct::Device::notifyPause(false);
    }
  };
  ct::Screen::setSize(window->width(), window->height());
  // A desktop shows the on-screen controls only once a finger touches the screen.
  ct::TouchControls::autoHide = true;
  ct::Window* win = window.get();
  ct::Display::install([win](bool on) { win->setFullscreen(on); }, [win](bool on) { win->setVsync(on); });
  auto updateWindowPointer = [&] {
    if (!updatePointerLock(window->hasInputFocus())) return;
    const bool held = pointerLock_.held();
    window->setRelativeMouse(held);
    pump.relativeMouse = held;
    // Let go, the pointer reappears at the crosshair.
    if (!held) window->warpMouse(ct::PointerLock::restingPoint(ct::Screen::size()));
  };


  RunResult res;
  if (!engine_->loadSceneNow(startScene())) {
    std::cerr << "caretaker: no scene '" << o_.startScene << "'\n";
    return {2, 0, 0};
  }
  // A scene that has loaded gets its shaders, textures, sprites and label glyphs built before it
  // is drawn, switched-off parts included (its start steps switch them on in the next frame).
  bool loaded = true;
  int preparedCb = engine_->onSceneLoaded([&loaded](ct::Scene&) { loaded = true; });
  ct::FrameStats stats;
  std::error_code ec;
  double cpuSum = 0;  // over the frames the bench counts
  const bool bench = o_.benchFrames > 0;
  const bool shot = !o_.screenshot.empty();
  // A single screenshot, or a run off the clock, is drawn at full size unless a scale is asked for;
  // otherwise automatic. The settings may change it while the game runs (ct::Display).
  float scaleSetting = 0;
  if (o_.renderScale.empty())
    scaleSetting = shot || o_.noFrameCap ? 1.f : 0.f;
  else if (o_.renderScale != "auto")
    scaleSetting = std::stof(o_.renderScale);
  ct::Display::setRenderScale(scaleSetting);
  scaleSetting = ct::Display::renderScale();
  ct::RenderScaler scaler = ct::RenderScaler::forSetting(scaleSetting);
  sceneRenderer.setRenderScale(scaler.scale());
  double scaleSum = 0;
  double worstPlay = 0;  // a scene load (its build and warm-up) is a hitch of its own
  auto t0 = Clock::now();
  auto last = Clock::now();
  while (!engine_->quitRequested()) {
    auto frameStart = Clock::now();
    const double frameCpu = bench ? cpuSeconds() : 0;
    if (int w = 0, h = 0; ct::Screen::takeSizeRequest(w, h)) window->setSize(w, h);
    if (!window->pump(pump) || pump.quit()) break;
    double dt = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    // A stall (a dragged window, a breakpoint) must not fast-forward the game.
    if (dt > 0.1) dt = 0.1;
    if (o_.frameTimeGiven || shot || o_.noFrameCap) dt = o_.frameTime;
    if (replay_ && res.frames >= o_.frames) break;
    engine_->tick(beforeTick(res.frames, dt));
    ++res.frames;
    updateWindowPointer();
    const bool loadFrame = loaded;
    if (loaded) {
      loaded = false;
      auto p0 = Clock::now();
      int built = sceneRenderer.prepare(window->width(), window->height());
      if (built) ct::log::info("scene warm-up: {} shader states in {:.0f} ms", built, secondsSince(p0) * 1000);
    }
    int w = window->width(), h = window->height();
    if (adOverlay_ && adOverlay_->coversWindow()) {
      // A full-screen ad: the world behind it would be drawn for no one to see.
      glViewport(0, 0, w, h);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
      sceneRenderer.render(w, h);
    }
    uiRenderer.render(w, h);
    if (shot && res.frames > o_.afterFrames) {
      if (!ct::Screenshot::save(o_.screenshot, &error)) {
        std::cerr << "caretaker: screenshot failed: " << error << "\n";
        res.exitCode = 1;
      } else {
        ct::log::info("screenshot: {} after {} frames", o_.screenshot, res.frames);
      }
      break;
    }
    // F12 keeps a picture of the window in the data folder.
    if (engine_->system<ct::InputSystem>().keyDown(ct::Key::F12)) {
      std::filesystem::path dir = dataDir_ / "screenshots";
      std::filesystem::create_directories(dir, ec);
      std::filesystem::path file;
      for (int n = 1; n < 100000; ++n) {
        file = dir / ("caretaker-" + std::to_string(n) + ".png");
        if (!std::filesystem::exists(file)) break;
      }
      if (ct::Screenshot::save(file.string(), &error)) ct::log::info("screenshot: {}", file.string());
      else ct::log::warn("screenshot failed: {}", error);
    }
    if (bot_) {
      std::string file = bot_->pendingScreenshot();
      if (!file.empty()) {
        std::string err;
        bool ok = ct::Screenshot::save(file, &err);
        bot_->screenshotTaken(ok, err);
      }
    }
    window->swap();
    if (hook_ && !hook_(*engine_, res.exitCode)) break;
    const double frameSeconds = secondsSince(frameStart);
    if (ct::Display::renderScale() != scaleSetting) {
      scaleSetting = ct::Display::renderScale();
      scaler = ct::RenderScaler::forSetting(scaleSetting);
    }
    scaler.setFloor(ct::RenderScaler::floorFor(h));
    sceneRenderer.setRenderScale(scaler.record(frameSeconds));
    if (bench) {
      // With the bot playing, the figures are those of play: the menus on the way in do not count.
      if (!bot_ || engine_->activeSceneName() == game::scenes::GamePlay) {
        stats.record(frameSeconds);
        if (!loadFrame) worstPlay = std::max(worstPlay, frameSeconds);
        cpuSum += cpuSeconds() - frameCpu;
        scaleSum += sceneRenderer.renderScale();
      }
      if (static_cast<int64_t>(stats.frames()) >= o_.benchFrames) break;
      if (!bot_) continue;  // alone it draws flat out; with the bot the game keeps its own pace
    }
    if (o_.frames >= 0 && res.frames >= o_.frames) break;
    if (o_.noFrameCap) continue;
    int fps = engine_->targetFrameRate();
    if (fps > 0) {
      double budget = 1.0 / fps - secondsSince(frameStart);
      if (budget > 0) std::this_thread::sleep_for(std::chrono::duration<double>(budget));
    }
  }
  res.wallSeconds = secondsSince(t0);
  engine_->removeSceneLoaded(preparedCb);
  ct::Display::install({}, {});
  ct::FirstPersonController::pointerCapture = false;
  if (bench) {
    const double n = double(std::max<size_t>(stats.frames(), 1));
    char extra[256];
    const double median = stats.percentileMs(50);
    std::snprintf(extra, sizeof extra,
                  ", max %.2f ms, cpu %.2f ms per frame (all threads), render scale %s %.2f (mean); frames of play (no "
                  "scene load) max %.2f ms (%.1fx the median)",
                  stats.percentileMs(100), cpuSum * 1000 / n, scaler.automatic() ? "auto" : "fixed", scaleSum / n,
                  worstPlay * 1000, median > 0 ? worstPlay * 1000 / median : 0.0);
    std::cout << "bench: " << window->width() << "x" << window->height() << ", scene '"
              << engine_->activeSceneName() << "': " << stats.summary() << extra << "\n";
  }
  return res;
#else
  ct::log::warn("this build has no window; running headless");
  return runHeadless();
#endif
}

}  // namespace app
