/*
 * Common ground for the core tests: a Probe writes one line, such as "a.start", for each engine
 * callback it gets, and the tests read the Journal by count, position or as a whole list.
 */
#pragma once
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Records every lifecycle step of the components it is attached to, in one shared journal.
struct Journal {
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(std::move(s)); }
  size_t count(const std::string& s) const {
    size_t n = 0;
    for (auto& l : lines) n += (l == s);
    return n;
  }
  // Gives the first match, or -1 when there is none. As -1 is below every real index, a less-than
  // check on order does not by itself show that the left step ran.
  int indexOf(const std::string& s) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == s) return static_cast<int>(i);
    return -1;
  }
};

struct Probe : ct::Component {
  // The pointer and the id are copied with the component, so a probe inside an instantiated copy
  // writes to the same journal under the same id.
  Journal* j = nullptr;
  std::string id;
  Probe(Journal& jr, std::string name) : j(&jr), id(std::move(name)) {}
  void onCreate() override { j->add(id + ".create"); }
  void onEnable() override { j->add(id + ".enable"); }
  void start() override { j->add(id + ".start"); }
  void update() override { j->add(id + ".update"); }
  void fixedUpdate() override { j->add(id + ".fixed"); }
  void lateUpdate() override { j->add(id + ".late"); }
  void onDisable() override { j->add(id + ".disable"); }
  void onDestroy() override { j->add(id + ".destroy"); }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ct::log::setConsoleEnabled(false); }
  Journal journal;  // outlives the engine: removal steps still write to it
  ct::Engine engine;
};
