// Any bytes as a model file: the reader returns a model or an error, never reads out of bounds,
// and what it returns holds together (indices inside their arrays, weights that sum to one).
#include "platform/core/log.h"
#include "platform/model/model.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (ct::log::setConsoleEnabled(false), true);
  (void)quiet;
  ct::ModelBudget budget;
  budget.maxTriangles = 20000;  // keeps each run quick
  std::string error;
  auto m = ct::parseModel(data, size, "fuzz.glb", budget, error);
  if (!m) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (m->triangles > budget.maxTriangles || m->bones > ct::kMaxSkinBones) std::abort();
  for (const ct::ModelNode& n : m->nodes) {
    if (n.parent >= int(m->nodes.size())) std::abort();
    for (int p : n.parts)
      if (p < 0 || size_t(p) >= m->parts.size()) std::abort();
  }
  for (const ct::ModelPart& p : m->parts) {
    const ct::MeshAsset& mesh = *p.mesh;
    for (uint32_t i : mesh.indices)
      if (i >= mesh.vertices.size()) std::abort();
    if (mesh.skinned)
      for (const ct::MeshAssetVertex& v : mesh.vertices) {
        if (std::fabs(v.weights.x + v.weights.y + v.weights.z + v.weights.w - 1.f) > 1e-3f) std::abort();
        for (uint8_t j : v.joints)
          if (j >= mesh.jointBounds.size()) std::abort();
      }
  }
  return 0;
}
