/*
 * Turns a shared, read-only model into a tree of scene objects. One pass over the node tree
 * creates the objects and records them in the ModelInstance under their node indices; a second
 * pass hangs renderers on them, finding skin joints through that same table. Lookups by name go
 * through it too.
 */
#include "platform/anim/animator.h"
#include "platform/model/model.h"

namespace ct {

GameObject* ModelInstance::node(std::string_view name) const {
  if (!model) return nullptr;
  // Where names repeat, the lowest node index wins.
  for (size_t i = 0; i < model->nodes.size() && i < nodes.size(); ++i)
    if (model->nodes[i].name == name) return nodes[i].get();
  return nullptr;
}

GameObject& placeModel(GameObject& parent, const ModelPtr& modelIn, std::string_view name) {
  ModelPtr model = modelIn ? modelIn : placeholderModel("(none)", "no model");
  auto& root = parent.createChild(name.empty() ? model->file : std::string(name));
  auto& inst = root.addComponent<ModelInstance>();
  inst.model = model;
  inst.nodes.resize(model->nodes.size());
  // Parents before children: walk down from the roots.
  std::vector<std::pair<int, GameObject*>> todo;
  for (int r : model->roots) todo.push_back({r, &root});
  while (!todo.empty()) {
    // Copied, not bound by reference, because pop_back destroys the entry.
    auto [i, under] = todo.back();
    todo.pop_back();
    const ModelNode& n = model->nodes[size_t(i)];
    GameObject& o = under->createChild(n.name);
    o.transform().setLocalPosition(n.translation);
    o.transform().setLocalRotation(n.rotation);
    o.transform().setLocalScale(n.scale);
    inst.nodes[size_t(i)].reset(&o);
    // Pushed in reverse so the stack hands them back in file order: for children {4, 7}, 7 goes in
    // first and 4 comes out first.
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) todo.push_back({*it, &o});
  }
  // Renderers once every joint has its object.
  for (size_t i = 0; i < model->nodes.size(); ++i) {
    const ModelNode& n = model->nodes[i];
    GameObject* o = inst.nodes[i].get();
    // A node not reachable from the roots never got an object, so its parts are not drawn.
    if (!o) continue;
    for (size_t k = 0; k < n.parts.size(); ++k) {
      const ModelPart& part = model->parts[size_t(n.parts[k])];
      // One renderer an object: a node's further parts go on children of their own.
      GameObject& host = k == 0 ? *o : o->createChild(n.name + "." + std::to_string(k));
      Renderer* r = nullptr;
      if (part.mesh->skinned && n.skin >= 0) {
        auto& s = host.addComponent<SkinnedMeshRenderer>();
        const ModelSkin& skin = model->skins[size_t(n.skin)];
        // Bones keep the order of skin.joints, a node index each, so bone k stays paired with
        // inverse bind matrix k.
        for (int j : skin.joints) s.bones.push_back(inst.nodes[size_t(j)]);
        s.inverseBind = skin.inverseBind;
        r = &s;
      } else {
        r = &host.addComponent<MeshRenderer>();
      }
      r->mesh = part.mesh;
      r->material = part.material;
    }
  }
  if (auto* a = root.getComponentInParent<Animator>()) a->setClipSet(model->clips);
  return root;
}

GameObject& placeModel(GameObject& parent, std::string_view file, std::string_view name) {
  return placeModel(parent, Models::get(file), name);
}

}  // namespace ct
