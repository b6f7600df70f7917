/*
 * Walks object trees depth first and asks each component, through refs(), which required
 * references are unset. Each miss becomes one text line built from the object's path and the
 * component's type name.
 */
#include "platform/core/scene_check.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace ct {

std::string typeName(const Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so it is released with free; if it fails, the
  // mangled name is used.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string n = status == 0 && d ? d.get() : mangled;
  auto colon = n.rfind("::");
  return colon == std::string::npos ? n : n.substr(colon + 2);
}

std::string objectPath(const GameObject& o) {
  std::string p = o.name();
  for (const GameObject* a = o.parent(); a; a = a->parent()) p = a->name() + "/" + p;
  return p;
}

static void walk(const GameObject& o, std::vector<std::string>& out) {
  for (auto& c : o.components()) {
    if (!c) continue;
    // A fresh collector per component ties each missing field to its owner.
    SceneRefs check;
    c->refs(check);
    for (auto& f : check.missing) out.push_back(objectPath(o) + ": " + typeName(*c) + "." + f);
  }
  for (auto& ch : o.children()) walk(*ch, out);
}

std::vector<std::string> checkTree(const GameObject& root) {
  std::vector<std::string> out;
  walk(root, out);
  return out;
}

std::vector<std::string> checkScene(const Scene& scene) {
  std::vector<std::string> out;
  for (auto& r : scene.roots()) walk(*r, out);
  return out;
}

}  // namespace ct
