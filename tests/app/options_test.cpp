#include "app/options.h"

#include <gtest/gtest.h>

using app::parseOptions;

TEST(Options, DefaultsAndValues) {
  auto r = parseOptions({"--headless", "--frames", "120", "--frame-time", "0.02", "--seed", "7", "--data-dir", "/tmp/x",
                         "--autoplay", "shelter:1"});
  ASSERT_TRUE(r.options) << r.output;
  EXPECT_TRUE(r.options->headless);
  EXPECT_EQ(r.options->frames, 120);
  EXPECT_DOUBLE_EQ(r.options->frameTime, 0.02);
  EXPECT_EQ(r.options->seed, 7u);
  EXPECT_TRUE(r.options->seedGiven);
  EXPECT_EQ(r.options->dataDir, "/tmp/x");
  EXPECT_EQ(r.options->autoplay, "shelter:1");
  EXPECT_TRUE(r.options->renderScale.empty());
  EXPECT_FALSE(r.options->noFrameCap);
  for (const char* scale : {"auto", "0.5", "1", "0.25"}) {
    auto s = parseOptions({"--render-scale", scale, "--no-frame-cap"});
    ASSERT_TRUE(s.options) << s.output;
    EXPECT_EQ(s.options->renderScale, scale);
    EXPECT_TRUE(s.options->noFrameCap);
  }
}

TEST(Options, BadInputGetsAClearMessageAndNonZeroExit) {
  struct Case {
    std::vector<std::string> args;
    std::string mention;
  } cases[] = {
      {{"--frames", "many"}, "--frames"},
      {{"--frame-time", "5"}, "--frame-time"},
      {{"--no-such-flag"}, "no-such-flag"},
      {{"--autoplay", "zoo:1"}, "shelter:N"},
      {{"--autoplay", "shelter:"}, "shelter:N"},
      {{"--autoplay", "store:2x"}, "shelter:N"},
      {{"--width", "10"}, "--width"},
      {{"--render-scale", "0.1"}, "--render-scale"},
      {{"--render-scale", "2"}, "--render-scale"},
      {{"--render-scale", "0.5x"}, "--render-scale"},
      {{"--render-scale", "fast"}, "--render-scale"},
  };
  for (auto& c : cases) {
    auto r = parseOptions(c.args);
    EXPECT_FALSE(r.options) << c.args[0];
    EXPECT_NE(r.exitCode, 0) << c.args[0];
    EXPECT_NE(r.output.find(c.mention), std::string::npos) << r.output;
  }
}

TEST(Options, HelpAndVersionExitZero) {
  for (const char* flag : {"--help", "--version"}) {
    auto r = parseOptions({flag});
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.output.empty());
  }
}
