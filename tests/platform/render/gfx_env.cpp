/*
 * Brings up the shared graphics objects before the first test and destroys them after the last;
 * tests reach them through gfx().
 */
#include "tests/platform/render/gfx_env.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace {

class GfxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    // Setup still passes here, so tests must check the pointers for null.
    if (!ct::Window::displayAvailable()) return;
    std::string error;
    ct::WindowSettings s;
    s.width = 1280;
    s.height = 720;
    auto w = ct::Window::open(s, error);
    ASSERT_NE(w, nullptr) << error;
    auto r = std::make_unique<ct::GLRenderer>();
    ASSERT_TRUE(r->init(error)) << error;
    auto p = std::make_unique<ct::Painter2D>();
    ASSERT_TRUE(p->init(error)) << error;
    // Ownership moves only after all three succeed; a failed ASSERT above returns early, and the
    // unique_ptrs free painter, renderer, then window.
    gfx().window = w.release();
    gfx().renderer = r.release();
    gfx().painter = p.release();
  }
  // GL objects go before their context, the context before SDL.
  void TearDown() override {
    delete gfx().painter;
    delete gfx().renderer;
    delete gfx().window;
    gfx() = {};
  }
};

// Registers during static initialisation, before RUN_ALL_TESTS; googletest owns and deletes the
// object.
[[maybe_unused]] ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new GfxEnvironment);

}  // namespace

Gfx& gfx() {
  static Gfx g;
  return g;
}
