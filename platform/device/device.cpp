/*
 * Keeps the device's settings and a record of requests in an engine system, and the display
 * settings in plain globals. A link passes the scheme check, is recorded, and then goes to the
 * installed opener, whose failure is passed on to the link-failed handler. The program opener
 * starts an external program through a double fork and learns over a pipe whether the exec worked.
 * Display setters store the value first and then call a switch if one is installed.
 */
#include "platform/device/device.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace ct {
namespace {

// Device state, one per engine, so every test (and every run) starts from the defaults.
struct DeviceState : EngineSystem {
  DeviceRecord rec;
  SystemOrder order() const override { return SystemOrder::Device; }
  Reachability reach = Reachability::ReachableViaLocalAreaNetwork;
  std::string storeScheme = "market://";
  std::string packageId = "com.caretaker.game";
  LinkOpener opener;
  std::function<void(const std::string&)> linkFailed;
};

// Looked up on every call instead of being cached, because the current engine can change between
// tests.
DeviceState& state() { return Engine::current().system<DeviceState>(); }

bool startsWith(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// Stops at the first inactive object, as everything below it is inactive in the hierarchy too.
void collectActive(GameObject& o, std::vector<Ref<Component>>& out) {
  if (!o.activeInHierarchy()) return;
  o.forEachComponent([&](Component& c) { out.emplace_back(&c); });
  for (auto& ch : o.children()) collectActive(*ch, out);
}

}  // namespace

void Device::vibrate() { ++state().rec.vibrations; }

Reachability Device::reachability() { return state().reach; }
void Device::setReachability(Reachability r) { state().reach = r; }
bool Device::isOnline() { return state().reach != Reachability::NotReachable; }

bool Device::isAllowedURL(const std::string& url) {
  // Control characters never belong in a link; spaces and punctuation are harmless because the
  // opener passes the link as a single argument.
  for (unsigned char ch : url)
    if (ch < 0x20 || ch == 0x7f) return false;
  for (const std::string& scheme : {std::string("http://"), std::string("https://"), state().storeScheme})
    if (!scheme.empty() && startsWith(url, scheme) && url.size() > scheme.size()) return true;
  return false;
}

bool Device::openURL(const std::string& url) {
  auto& s = state();
  if (!isAllowedURL(url)) {
    s.rec.refused.push_back(url);
    log::warn("refused to open link '{}': only http, https and {} links are opened", url, s.storeScheme);
    return false;
  }
  // Recorded before the opener runs, so a link that then fails to open is still listed here.
  s.rec.opened.push_back(url);
  log::info("open link {}", url);
  // With no opener installed, recording the link counts as success.
  if (!s.opener) return true;
  if (s.opener(url)) return true;
  log::warn("could not open link {}: no program to open it", url);
  if (s.linkFailed) s.linkFailed(url);
  return false;
}

void Device::setLinkFailedHandler(std::function<void(const std::string& url)> fn) { state().linkFailed = std::move(fn); }

void Device::setStoreScheme(std::string scheme) { state().storeScheme = std::move(scheme); }
const std::string& Device::storeScheme() { return state().storeScheme; }
void Device::setLinkOpener(LinkOpener opener) { state().opener = std::move(opener); }

void Device::quit() {
  ++state().rec.quits;
  Engine::current().requestQuit();
}

void Device::setNeverSleep(bool on) { state().rec.neverSleep = on; }
bool Device::neverSleep() { return state().rec.neverSleep; }

const std::string& Device::packageId() { return state().packageId; }
void Device::setPackageId(std::string id) { state().packageId = std::move(id); }

void Device::notifyPause(bool paused) {
  state().rec.pauses.push_back(paused);
  // Gathered first: a handler may switch objects on or off while the others are told.
  std::vector<Ref<Component>> targets;
  Engine::current().forEachRoot([&](GameObject& r) { collectActive(r, targets); });
  // The handle reads null if an earlier handler removed this component.
  for (auto& c : targets)
    if (c) c->onApplicationPause(paused);
}

const DeviceRecord& Device::record() { return state().rec; }

// Returns an opener that blocks until the program has been exec'd or has failed to start, but does
// not wait for it to finish. The program name is captured by value, so the opener can outlive the
// caller's string.
LinkOpener programLinkOpener(std::string program) {
  return [program](const std::string& url) -> bool {
    // The child reports a failed exec through this pipe; a successful exec closes it unread.
    // Everything the child needs is made before the fork: it may only make plain system calls.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    int fds[2];
    // Close-on-exec is what lets a successful exec close the grandchild's write end, which the
    // parent sees as end of file.
    if (pipe2(fds, O_CLOEXEC) != 0) {
      log::error("cannot open link: pipe failed ({})", std::strerror(errno));
      return false;
    }
    pid_t child = fork();
    if (child < 0) {
      close(fds[0]);
      close(fds[1]);
      log::error("cannot open link: fork failed ({})", std::strerror(errno));
      return false;
    }
    if (child == 0) {
      // Double fork: the opener is reparented and never left as a zombie of the game.
      close(fds[0]);
      pid_t grand = fork();
      if (grand < 0) {
        // Saved at once, because the write below may change errno.
        int e = errno;
        (void)!write(fds[1], &e, sizeof e);
        _exit(1);
      }
      // The middle process exits immediately, so the parent's waitpid returns without waiting for
      // the opened program.
      if (grand > 0) _exit(0);
      // A session of its own detaches the program from the game's terminal and process group.
      setsid();
      execvp(argv[0], argv.data());
      int e = errno;
      (void)!write(fds[1], &e, sizeof e);
      _exit(127);
    }
    // The parent must drop its own write end before reading; while it stayed open, the read below
    // would never reach end of file.
    close(fds[1]);
    int status = 0;
    // Reaps the middle process, retrying when a signal interrupts the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    // Blocks until the exec closes the pipe (n is 0) or a child sends its errno (n is above 0).
    while ((n = read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    if (n > 0) {
      log::error("cannot open link with {}: {}", program, std::strerror(err));
      return false;
    }
    return true;
  };
}

LinkOpener desktopLinkOpener() { return programLinkOpener("xdg-open"); }

// ---- Display ----

namespace {
// Unlike DeviceState, these belong to the process and keep their values when a new engine is made.
Display::Switch gFullscreenSwitch, gVsyncSwitch;
bool gFullscreen = false, gVsync = false;
float gRenderScale = 0;
}  // namespace

// Only stores the switches; values set earlier are not replayed to them.
void Display::install(Switch fullscreen, Switch vsync) {
  gFullscreenSwitch = std::move(fullscreen);
  gVsyncSwitch = std::move(vsync);
}
void Display::setFullscreen(bool on) {
  gFullscreen = on;
  if (gFullscreenSwitch) gFullscreenSwitch(on);
}
bool Display::fullscreen() { return gFullscreen; }
void Display::setVsync(bool on) {
  gVsync = on;
  if (gVsyncSwitch) gVsyncSwitch(on);
}
bool Display::vsync() { return gVsync; }
void Display::setRenderScale(float scale) {
  // For example, 0.1 becomes 0.25, 2 becomes 1 and -1 becomes 0.
  gRenderScale = scale > 0 ? std::clamp(scale, 0.25f, 1.f) : 0.f;  // NaN and below zero: automatic
}
float Display::renderScale() { return gRenderScale; }

}  // namespace ct
