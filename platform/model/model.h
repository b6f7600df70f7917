#pragma once
// Models from glTF 2.0 binary files (.glb): meshes, materials, the named node hierarchy, skins
// and clips, read into engine resources once and shared by every object that shows them.
//
// Axes: glTF is right-handed with the model facing +z; the game's world is left-handed with +z
// forward, so the loader mirrors x (positions, normals, node poses, bind matrices, clip keys) and
// flips the triangles' winding. A model made facing -y in Blender faces +z in the game.
// Colours: the renderer works in display (sRGB) values like the rest of the game, so the file's
// linear colour factors and vertex colours are encoded to sRGB at load; colour textures are
// sRGB already and sampled as they are.
#include "platform/anim/clip.h"
#include "platform/fx/fx.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

// Per-model limits a file must stay within (a bone more than the skinning shader holds, or far
// more triangles than a software rasteriser should draw for one thing, is a broken export).
struct ModelBudget {
  size_t maxTriangles = 30000;
  size_t maxBones = kMaxSkinBones;
  size_t maxBytes = 32u << 20;
};

// One drawable piece: a mesh primitive and its material.
struct ModelPart {
  std::shared_ptr<const MeshAsset> mesh;
  MaterialPtr material;
};

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  Vec3 translation{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  Vec3 scale{1.f};
  std::vector<int> parts;  // into Model::parts
  int skin = -1;           // into Model::skins, for the parts of this node
  std::string extras;      // the node's extras as JSON text ("" for none)
};

struct ModelSkin {
  std::vector<int> joints;  // node indices
  std::shared_ptr<const std::vector<Mat4>> inverseBind;
};

struct Model {
  std::string file;  // the name it was asked for by, for log lines
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // nodes of the file's scene with no parent
  std::vector<ModelPart> parts;
  std::vector<ModelSkin> skins;
  ClipSetPtr clips;       // the file's animations, as clips on the nodes' names
  std::string extras;     // the scene's extras as JSON text (the asset scripts put their hash here)
  size_t triangles = 0, bones = 0;
  bool placeholder = false;  // the stand-in for a file that could not be used
  std::string error;         // what was wrong with it, for a placeholder
  double loadMs = 0;

  int findNode(std::string_view name) const;  // -1 when missing
  const AnimClip* clip(std::string_view name) const { return clips ? clips->find(name) : nullptr; }
};
using ModelPtr = std::shared_ptr<const Model>;

// Reads a .glb held in memory; null with `error` saying what is wrong (never throws, never reads
// past `size`). `file` names it in the result.
std::shared_ptr<Model> parseModel(const uint8_t* data, size_t size, std::string_view file, const ModelBudget& budget,
                                  std::string& error);
// Reads a .glb file; null with `error` for a missing or unreadable file and whatever parseModel
// refuses.
std::shared_ptr<Model> loadModelFile(const std::filesystem::path& path, const ModelBudget& budget, std::string& error);

// A magenta box on a node named after the file, for a model that could not be loaded: visibly
// wrong in the game, which keeps running.
std::shared_ptr<Model> placeholderModel(std::string_view file, std::string error);

// The shipped models, each loaded once on first use and shared. Names are paths under the
// models folder ("inky.glb"). A file that cannot be used logs one line naming it and what is
// wrong, and gives a placeholder.
class Models {
 public:
  static ModelPtr get(std::string_view name);
  // Where the models are: by default data/models beside the executable (as installed), else the
  // source tree's (builds and tests).
  static void setRoot(std::filesystem::path dir);
  static std::filesystem::path root();
  static ModelBudget& budget();
  static void clear();  // forgets the loaded models (tests)
  struct Loaded {
    std::string name;
    double ms;
    bool placeholder;
  };
  static std::vector<Loaded> loaded();
};

// ---------------------------------------------------------------- placing a model in a scene

// On the object a model was placed under: the model and the objects made for its nodes.
class ModelInstance : public Component {
 public:
  ModelPtr model;
  std::vector<Ref<GameObject>> nodes;  // one per model node, same order

  // The object made for a named node (an attach point, a seat, a bone); null when missing.
  GameObject* node(std::string_view name) const;
  bool placeholder() const { return !model || model->placeholder; }
  void refs(SceneRefs& r) override {
    for (auto& n : nodes) r.optional(n);
  }
};

// Makes one child object of `parent` named `name` holding the model: a ModelInstance on it, an
// object per node below it (named as in the file, posed as in the file), a MeshRenderer per part
// (a SkinnedMeshRenderer for skinned ones, its bones the joints' objects). When `parent` (or an
// ancestor) has an Animator, the model's clips are handed to it. Works headless: nothing here
// touches the GPU.
GameObject& placeModel(GameObject& parent, const ModelPtr& model, std::string_view name = {});
GameObject& placeModel(GameObject& parent, std::string_view file, std::string_view name = {});

}  // namespace ct
