/*
 * Shared base for the presentation tests: an engine per test, a fixed 0.02 s frame, and helpers to
 * create objects, run time and compare colours.
 */
#pragma once
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

inline constexpr double kFrame = 0.02;  // one physics step per frame

class PresentationTest : public ::testing::Test {
 protected:

  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
  }
  // The screen size is static and outlives the engine, so a test that changes it must not affect
  // the next one.
  void TearDown() override { ct::Screen::setSize(1280, 720); }

  // Runs whole seconds of frames (scaled by the time scale like any frame).
  void run(double seconds) { engine.tickFrames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
  // The engine owns the object; the reference is good until the object is destroyed.
  ct::GameObject& obj(const std::string& name, ct::GameObject* parent = nullptr) {
    return engine.createObject(name, parent);
  }

  ct::Engine engine;
};

inline void expectColor(const ct::Color& got, const ct::Color& want, float eps = 0.02f) {
  EXPECT_NEAR(got.r, want.r, eps);
  EXPECT_NEAR(got.g, want.g, eps);
  EXPECT_NEAR(got.b, want.b, eps);
  EXPECT_NEAR(got.a, want.a, eps);
}
