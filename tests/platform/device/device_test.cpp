/*
 * Checks the device layer: which links may be opened, online state, the record of requests, pause
 * notices, the desktop link opener and the render scale. The link tests put in their own opener
 * with setLinkOpener, so no browser starts. A link first has to pass the rule in isAllowedURL and
 * only then reaches that opener. Two tests use the real program openers, pointed at a small script
 * in a temporary directory or at a program that does not exist.
 */
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace ct;
namespace fs = std::filesystem;

namespace {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setConsoleEnabled(false);
    log::clearCapture();
  }
  Engine engine;
};

TEST_F(DeviceTest, OnlyWebAndStoreLinksAreOpened) {
  // The rows cover upper-case schemes, schemes with nothing after them, schemes that are not
  // allowed, a line break inside the link and a space before it.
  struct Case {
    std::string url;
    bool allowed;
  } cases[] = {
      {"http://example.com/privacy", true},
      {"https://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"market://details?id=com.caretaker.game", true},
      {"https://x; rm -rf ~", true},  // harmless: it reaches the opener as one argument
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"https://", false},
      {"market://", false},
      {"mailto:someone@example.com", false},
      {"https://example.com/\nsecond-line", false},
      {" https://example.com", false},
  };
  std::vector<std::string> handed;
  // Only writes the link down and reports success, so the result of openURL depends on the rule
  // alone.
  Device::setLinkOpener([&](const std::string& u) {
    handed.push_back(u);
    return true;
  });
  // Built from the table while it runs, so a new row needs no other change. They also fix the
  // order in which links are recorded.
  std::vector<std::string> expectOpened, expectRefused;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Device::isAllowedURL(c.url), c.allowed);
    EXPECT_EQ(Device::openURL(c.url), c.allowed);
    (c.allowed ? expectOpened : expectRefused).push_back(c.url);
  }
  EXPECT_EQ(handed, expectOpened);
  EXPECT_EQ(Device::record().opened, expectOpened);
  EXPECT_EQ(Device::record().refused, expectRefused);
  EXPECT_TRUE(log::containsSubstring("refused to open link 'file:///etc/passwd'"));
}

TEST_F(DeviceTest, StoreSchemeIsASetting) {
  EXPECT_EQ(Device::storeScheme(), "market://");
  Device::setStoreScheme("appstore://");
  // Setting a scheme replaces the old store scheme rather than adding to it, and web links are not
  // affected.
  EXPECT_TRUE(Device::isAllowedURL("appstore://app/" + Device::packageId()));
  EXPECT_FALSE(Device::isAllowedURL("market://details?id=x"));
  EXPECT_TRUE(Device::isAllowedURL("https://example.com"));
}

TEST_F(DeviceTest, ReachabilityDecidesOnline) {
  EXPECT_EQ(Device::reachability(), Reachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(Device::isOnline());
  Device::setReachability(Reachability::NotReachable);
  EXPECT_FALSE(Device::isOnline());
  Device::setReachability(Reachability::ReachableViaCarrierDataNetwork);
  EXPECT_TRUE(Device::isOnline());
}

TEST_F(DeviceTest, QuitVibrateAndSleepAreRecorded) {
  Device::vibrate();
  Device::vibrate();
  // Only leaves a request that the engine reports through quitRequested, so the test process
  // carries on.
  Device::quit();
  Device::setNeverSleep(true);
  EXPECT_EQ(Device::record().vibrations, 2);
  EXPECT_EQ(Device::record().quits, 1);
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_TRUE(Device::neverSleep());
  EXPECT_EQ(Device::packageId(), "com.caretaker.game");
  EXPECT_EQ(Device::platformName(), "Linux");
}

struct PauseProbe : Component {
  std::vector<bool>* seen;
  explicit PauseProbe(std::vector<bool>& s) : seen(&s) {}
  void onApplicationPause(bool p) override { seen->push_back(p); }
};

TEST_F(DeviceTest, PauseReachesEveryComponentOfActiveObjectsOnly) {
  std::vector<bool> root, child, disabledComp, inactive, persistent;
  auto& a = engine.createObject("A");
  a.addComponent<PauseProbe>(root);
  a.createChild("Child").addComponent<PauseProbe>(child);
  // Switches off the component but not its object. It must still hear the pause, since only the
  // object's active state counts.
  a.addComponent<PauseProbe>(disabledComp).setEnabled(false);
  auto& off = engine.createObject("Off");
  off.addComponent<PauseProbe>(inactive);
  off.setActive(false);
  auto& keep = engine.createObject("Keep");
  keep.addComponent<PauseProbe>(persistent);
  // An object kept across scene loads must be reached by the notice as well.
  engine.dontDestroyOnLoad(keep);

  Device::notifyPause(true);
  Device::notifyPause(false);
  const std::vector<bool> both{true, false};
  EXPECT_EQ(root, both);
  EXPECT_EQ(child, both);
  EXPECT_EQ(disabledComp, both);
  EXPECT_EQ(persistent, both);
  EXPECT_TRUE(inactive.empty());
  EXPECT_EQ(Device::record().pauses, both);
}

// A stand-in for the desktop opener that writes down the arguments it was given.
class LinkOpenerTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The process id in the name keeps test runs at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("ct_opener_" + std::to_string(getpid()));
    fs::create_directories(dir);
    out = dir / "args.txt";
    // The script writes the number of arguments and then each argument on its own line. It fills a
    // temporary file and renames it at the end, so the name that waitForArgs looks for appears
    // only with the full text in it.
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << out.string() << ".tmp\"\n"
                                    << "mv \"" << out.string() << ".tmp\" \"" << out.string() << "\"\n";
    // Without the execute permission the script could not be started as a program.
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string waitForArgs() {
    // Polls for at most 500 times 10 ms, about five seconds, as the script runs in a process of
    // its own. If the file never appears, the result is an empty string and the caller's
    // comparison fails.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir, out;
};

TEST_F(LinkOpenerTest, DesktopOpenerPassesTheLinkAsOneArgumentWithoutAShell) {
  const char* oldPath = std::getenv("PATH");
  // Copied because the pointer from getenv may no longer be valid after setenv.
  std::string saved = oldPath ? oldPath : "";
  // The directory goes first so that the script is found ahead of an installed xdg-open. The old
  // path stays behind it because the script itself needs mv.
  setenv("PATH", (dir.string() + ":" + saved).c_str(), 1);
  Device::setLinkOpener(desktopLinkOpener());
  // A shell would split this at the spaces and the semicolon and expand the rest. The expected
  // reply is a count of 1 and the link unchanged.
  const std::string url = "https://x; rm -rf \"$HOME\" `id` $(id)";
  bool ok = Device::openURL(url);
  // Put back before the checks, since the environment belongs to the whole process and later tests
  // use it too.
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(ok);
  EXPECT_EQ(waitForArgs(), "1\n" + url + "\n");
}

TEST_F(LinkOpenerTest, MissingOpenerProgramReportsFailure) {
  // Given as a full path into the test's own directory, so an opener installed on the machine
  // cannot be picked up.
  Device::setLinkOpener(programLinkOpener((dir / "no-such-opener").string()));
  EXPECT_FALSE(Device::openURL("https://example.com"));
  EXPECT_TRUE(log::containsSubstring("cannot open link"));
}

}  // namespace

TEST(Display, RenderScaleSettingIsAShareOfTheWindowOrAutomatic) {
  const struct {
    // Positive settings are held between 0.25 and 1, so 2 reads back as 1 and 0.1 as 0.25. Zero
    // means automatic, and a negative value or NAN reads back as 0 too.
    float set, read;
  } cases[] = {{0.5f, 0.5f}, {1.f, 1.f}, {2.f, 1.f}, {0.1f, 0.25f}, {0.f, 0.f}, {-1.f, 0.f}, {NAN, 0.f}};
  for (const auto& c : cases) {
    ct::Display::setRenderScale(c.set);
    EXPECT_EQ(ct::Display::renderScale(), c.read) << c.set;
  }
}
