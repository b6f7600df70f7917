#pragma once
// Lists every required scene reference left unset, so a scene built in code fails loudly
// before it runs instead of skipping steps in the middle of a level.
#include "platform/core/engine.h"

#include <string>
#include <vector>

namespace ct {

std::string typeName(const Component& c);
std::string objectPath(const GameObject& o);

// One line per missing reference: "Root/Child/Object: Type.field". Inactive objects are included.
std::vector<std::string> checkScene(const Scene& scene);
std::vector<std::string> checkTree(const GameObject& root);

}  // namespace ct
