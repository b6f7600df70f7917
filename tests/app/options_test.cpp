/*
 * Feeds argument lists to app::parseOptions and checks its three outcomes: filled options, a
 * refusal with exit code 2 and a message, or a help or version text with exit code 0. The options
 * are empty in both of the last two, so the exit code is what separates them. Paths are checked
 * during parsing, so the tests create their files before the call. Those files live in a temporary
 * folder named after the process id, which keeps test processes running at the same time apart,
 * and the folder is removed at the end of the test.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using app::parseOptions;

TEST(Options, DefaultsAndValues) {
  auto r = parseOptions({"--headless", "--frames", "120", "--frame-time", "0.02", "--seed", "7", "--data-dir", "/tmp/x",
                         "--autoplay", "shelter:1"});
  // This has to be an ASSERT, since the lines below dereference the options; the message shows why
  // parsing failed.
  ASSERT_TRUE(r.options) << r.output;
  EXPECT_TRUE(r.options->headless);
  EXPECT_EQ(r.options->frames, 120);
  EXPECT_DOUBLE_EQ(r.options->frameTime, 0.02);
  EXPECT_EQ(r.options->seed, 7u);
  EXPECT_TRUE(r.options->seedGiven);
  EXPECT_EQ(r.options->dataDir, "/tmp/x");
  EXPECT_EQ(r.options->autoplay, "shelter:1");
  // Nothing on the command line set these two, so they show the defaults: an empty text for the
  // scale and the frame cap left on.
  EXPECT_TRUE(r.options->renderScale.empty());
  EXPECT_FALSE(r.options->noFrameCap);
  // The scale is kept as the text that was given. 0.25 is accepted here, while the table of bad
  // values below has 0.1 and 2 refused.
  for (const char* scale : {"auto", "0.5", "1", "0.25"}) {
    auto s = parseOptions({"--render-scale", scale, "--no-frame-cap"});
    ASSERT_TRUE(s.options) << s.output;
    EXPECT_EQ(s.options->renderScale, scale);
    EXPECT_TRUE(s.options->noFrameCap);
  }
}

// Every value a command line can carry is checked: one line naming the option, exit code 2,
// never an exception, a wrapped number or a silent default.
TEST(Options, BadCommandLinesGetOneClearLineAndExitTwo) {
  const std::string dir = ::testing::TempDir() + "ct-options-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "/pipe.ini", big = dir + "/big.ini";
  // Opening a pipe for reading normally waits until someone writes to it, so the parser must look
  // at the kind of file first; if it did not, this test could hang instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // One byte over the limit is the smallest size that must be refused. The temporary stream closes
  // at the end of the statement, so the whole file is on disk before it is parsed.
  std::ofstream(big) << std::string(app::kMaxSettingsBytes + 1, '#');
  // The mention is text the message must contain, often the option's name but sometimes the reason
  // or the expected form. The big numbers sit just past their types: 2147483648 is 2^31, one over
  // the largest int, 18446744073709551616 is 2^64, one over the largest 64-bit unsigned value, and
  // 1e400 is beyond a double.
  struct Case {
    std::vector<std::string> args;
    std::string mention;
  } cases[] = {
      {{"--frames", "many"}, "--frames"},
      {{"--frames", "-1"}, "--frames"},
      {{"--frames", "1.5"}, "--frames"},
      {{"--frame-time", "5"}, "--frame-time"},
      {{"--frame-time", "nan"}, "--frame-time"},
      {{"--frame-time", "inf"}, "--frame-time"},
      {{"--frame-time", "1e400"}, "--frame-time"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "1e23"}, "--seed"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--scene", "2147483648"}, "--scene"},
      {{"--scene", ""}, "--scene"},
      {{"--width", "10"}, "--width"},
      {{"--width", "1e9"}, "--width"},
      {{"--height", "abc"}, "--height"},
      {{"--monkey", "nan"}, "--monkey"},
      {{"--monkey", "0"}, "--monkey"},
      {{"--monkey", "-5"}, "--monkey"},
      {{"--no-such-flag"}, "no-such-flag"},
      {{"--autoplay", "zoo:1"}, "shelter:N"},
      {{"--autoplay", "shelter:"}, "shelter:N"},
      {{"--autoplay", "store:2x"}, "shelter:N"},
      {{"--render-scale", "0.1"}, "--render-scale"},
      {{"--render-scale", "2"}, "--render-scale"},
      {{"--render-scale", "0.5x"}, "--render-scale"},
      {{"--render-scale", "fast"}, "--render-scale"},
      {{"--autoplay", "shelter:99999999999"}, "shelter:N"},
      {{"--autoplay", "shelter:1", "--monkey", "10"}, "only one"},
      {{"--replay", big, "--record", dir + "/r.txt"}, "--record"},
      {{"--headless", "--screenshot", dir + "/s.png"}, "needs a window"},
      {{"--after-frames", "10"}, "--screenshot"},
      {{"--screenshot", "/nonexistent/folder/s.png"}, "does not exist"},
      {{"--record", "/nonexistent/folder/r.txt"}, "does not exist"},
      {{"--settings", "/dev/zero"}, "not a regular file"},
      {{"--settings", fifo}, "not a regular file"},
      {{"--settings", dir}, "is a folder"},
      {{"--settings", big}, "at most"},
      {{"--settings", dir + "/missing.ini"}, "No such file"},
      {{"--replay", "/dev/zero"}, "not a regular file"},
      {{"--data-dir", "/etc/passwd"}, "not a folder"},
      // An empty value after '=' is an error, never the next word taken as the value.
      {{"--data-dir=", "--headless", "--frames", "5"}, "--data-dir"},
      {{"--record=", "--headless"}, "--record"},
      {{"--replay=", "--headless"}, "--replay"},
      {{"--settings="}, "--settings"},
      {{"--record", ""}, "--record"},
      // A recording goes to a new name or over an earlier recording, nothing else.
      {{"--record", "/dev/full"}, "not a regular file"},
      {{"--record", fifo}, "not a regular file"},
      {{"--record", dir}, "is a folder"},
      {{"--record", big}, "not a recording"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto r = parseOptions(c.args);
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find(c.mention), std::string::npos) << r.output;
    // Besides naming the trouble, each refusal has to point the user to the help.
    EXPECT_NE(r.output.find("--help"), std::string::npos) << r.output;
  }
  std::filesystem::remove_all(dir);
}

TEST(Options, RecordGoesToANewNameOrOverAnEarlierRecording) {
  const std::string dir = ::testing::TempDir() + "ct-record-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string old = dir + "/old.rec", empty = dir + "/empty.rec";
  // The header line is what marks a file as an earlier recording; the big file in the test above
  // lacks it and is refused.
  std::ofstream(old) << app::kRecordingHeader << "\nseed 1\n";
  // The braces matter: with round brackets this line would declare a second variable called empty
  // instead of creating the file.
  std::ofstream{empty};
  for (const std::string& target : {dir + "/new.rec", old, empty}) {
    auto r = parseOptions({"--headless", "--record", target});
    EXPECT_TRUE(r.options) << target << ": " << r.output;
  }
  // The value may also be joined to the option with an equals sign as a single word.
  auto eq = parseOptions({"--headless", "--data-dir=" + dir});
  ASSERT_TRUE(eq.options) << eq.output;
  EXPECT_EQ(eq.options->dataDir, dir);
  std::filesystem::remove_all(dir);
}

// The seed and scene here are the largest values that fit, 2^64 - 1 and 2^31 - 1, each one below a
// value refused above. Zero frames is a valid count although -1 is not.
TEST(Options, EdgeValuesThatFitAreKept) {
  auto r = parseOptions({"--seed", "18446744073709551615", "--scene", "2147483647", "--monkey", "0.5", "--frames", "0"});
  ASSERT_TRUE(r.options) << r.output;
  EXPECT_EQ(r.options->seed, 18446744073709551615ull);
  EXPECT_EQ(r.options->startSceneIndex, 2147483647);
  EXPECT_DOUBLE_EQ(r.options->monkeySeconds, 0.5);
  EXPECT_EQ(r.options->frames, 0);
  // The headless runner times its own frames too.
  auto headlessBench = parseOptions({"--headless", "--bench-frames", "10"});
  ASSERT_TRUE(headlessBench.options) << headlessBench.output;
  EXPECT_EQ(headlessBench.options->benchFrames, 10);
  auto named = parseOptions({"--scene", "Splash"});
  ASSERT_TRUE(named.options);
  // A scene given by name leaves the index at -1, so the index alone does not say which scene was
  // asked for.
  EXPECT_EQ(named.options->startSceneIndex, -1);
}

TEST(Options, HelpAndVersionExitZero) {
  for (const char* flag : {"--help", "--version"}) {
    auto r = parseOptions({flag});
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.output.empty());
  }
}
