#pragma once
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes every physics event it hears as "id.kind:otherObject" into a shared list.
struct EventLog : ct::Component {
  std::vector<std::string>* out = nullptr;
  std::string id;
  EventLog(std::vector<std::string>& o, std::string name) : out(&o), id(std::move(name)) {}
  void onTriggerEnter(ct::Collider& c) override { out->push_back(id + ".enter:" + c.gameObject().name()); }
  void onTriggerStay(ct::Collider& c) override { out->push_back(id + ".stay:" + c.gameObject().name()); }
  void onTriggerExit(ct::Collider& c) override { out->push_back(id + ".exit:" + c.gameObject().name()); }
  void onCollisionEnter(const ct::Collision& c) override { out->push_back(id + ".hit:" + c.gameObject->name()); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { ct::log::setConsoleEnabled(false); }

  // One physics step per tick.
  void step(int n = 1) { engine.tickFrames(n, ct::Engine::kFixedStep); }

  size_t count(const std::string& line) const {
    size_t n = 0;
    for (auto& l : events) n += (l == line);
    return n;
  }
  bool has(const std::string& line) const { return count(line) > 0; }

  ct::GameObject& box(const std::string& name, ct::Vec3 pos, ct::Vec3 size, bool trigger = false) {
    auto& o = engine.createObject(name);
    o.transform().setPosition(pos);
    o.addComponent<ct::BoxCollider>(size).isTrigger = trigger;
    return o;
  }

  // A kinematic sphere with an event log: the usual "something that walks into a volume".
  ct::GameObject& probe(const std::string& name, ct::Vec3 pos, float radius = 0.25f) {
    auto& o = engine.createObject(name);
    o.transform().setPosition(pos);
    o.addComponent<ct::SphereCollider>(radius);
    o.addComponent<ct::Rigidbody>().isKinematic = true;
    o.addComponent<EventLog>(events, name);
    return o;
  }

  std::vector<std::string> events;  // outlives the engine: removal steps still write to it
  ct::Engine engine;
};
