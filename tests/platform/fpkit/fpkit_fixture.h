#pragma once
#include "platform/core/log.h"
#include "platform/fpkit/fpkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// A floor, a player standing at the origin looking along +z, and the interaction manager.
class FpTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60;

  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::Screen::setSize(1280, 720);
    ct::FirstPersonController::pointerCapture = false;
    ct::GameObject& floor = engine.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<ct::BoxCollider>(ct::Vec3(40, 1, 40));
    ct::GameObject& p = engine.createObject("Player");
    p.setTag("Player");
    player = &p.addComponent<ct::FirstPersonController>();
    manager = &engine.createObject("Interaction").addComponent<ct::InteractionManager>();
    frames(10);  // settle on the floor
  }

  void frames(int n) { engine.tickFrames(n, kDt); }
  void seconds(double s) { frames(static_cast<int>(std::lround(s / kDt))); }
  void press(ct::Key k) {
    in.feedKey(k, true);
    in.feedKey(k, false);
    frames(2);
  }
  void holdKey(ct::Key k, double s) {
    in.feedKey(k, true);
    seconds(s);
    in.feedKey(k, false);
    frames(1);
  }
  // Turns the player so the eye looks at a world point, then lets the ray see it.
  void lookAt(ct::Vec3 target) {
    player->lookAt(target);
    frames(1);
  }
  // A solid box; with pickUp it can be taken into the hand (and has a body).
  ct::GameObject& box(const std::string& name, ct::Vec3 pos, ct::Vec3 size, bool pickUp = false) {
    ct::GameObject& o = engine.createObject(name);
    o.transform().setPosition(pos);
    o.addComponent<ct::BoxCollider>(size);
    if (pickUp) {
      o.addComponent<ct::Rigidbody>();
      o.addComponent<ct::PickUpObject>();
    }
    return o;
  }
  ct::Vec3 feet() const { return player->transform().position(); }

  ct::Engine engine;
  ct::InputSystem& in = ct::InputSystem::get();
  ct::FirstPersonController* player = nullptr;
  ct::InteractionManager* manager = nullptr;
};
