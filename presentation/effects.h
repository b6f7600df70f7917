#pragma once
// How objects look over time: scene fog and environment choice, a full-screen fog pass, pulsing
// emission, alpha fades, colour blinkers and flashers, a scrolling texture, a random texture, a
// rotating back-and-forth motion and an endless scale punch. Times are scaled game time.
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/fx/fx.h"
#include "platform/tween/tween.h"

#include <vector>

namespace game {

// Ping-pong of t between 0 and length.
float pingPong(float t, float length);

enum class EnvironmentType : int { City = 0, Desert = 1, Subway = 2, Beach = 3 };
enum class MeshType : int { skinMesh = 0, Mesh = 1 };
enum class FadeType : int { FadeIn = 0, FadeOut = 1 };
enum class SkinType : int { MeshRenderer = 0, SkinMeshRenderer = 1 };
enum class ExtraMeshes : int { NotUseable = 0, HaveExtraMeshes = 1 };

// Linear scene fog, one of four environment roots, and the scene's music.
class FogController : public ct::Component {
 public:
  ct::Ref<ct::AudioSource> BGM;
  ct::ClipPtr SuggestedBgm;
  float fogStartDistance = 0.f, fogEndDistance = 300.f;
  ct::Color fogColor{0.5f, 0.5f, 0.5f, 1};
  EnvironmentType environment = EnvironmentType::City;
  std::vector<ct::Ref<ct::GameObject>> Env_;  // one root per environment, in enumeration order

  void start() override;
  void refs(ct::SceneRefs& c) override {
    c.optional(BGM);
    for (auto& e : Env_) c.optional(e);
  }
};

// On a camera: draws the frame through a full-screen fog material of this colour.
class FogShader : public ct::Component {
 public:
  ct::MaterialPtr _mat;
  ct::Color _fogColor{0.5f, 0.5f, 0.5f, 1};

  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override { c.require("_mat", _mat); }
};

// Pulses a material slot's emission between black and white, once a second.
class Emission : public ct::Component {
 public:
  MeshType meshType = MeshType::Mesh;
  int MaterialNum = 0;

  void start() override;

 private:
  void pulse();
  ct::Ref<ct::Renderer> renderer_;
};

struct CustomMeshes {
  ct::Ref<ct::MeshRenderer> CustomMesh;
  std::vector<ct::MaterialPtr> CustomMeshMaterials;
};

// Fades the child renderers' first materials in or out over 5 s.
class SetAlpha : public ct::Component {
 public:
  FadeType fadeType = FadeType::FadeIn;
  SkinType skinType = SkinType::MeshRenderer;
  ExtraMeshes extraMeshes = ExtraMeshes::NotUseable;
  std::vector<ct::Ref<ct::SkinnedMeshRenderer>> SkinMeshColor;
  std::vector<ct::Ref<ct::MeshRenderer>> MeshRendererColor;
  std::vector<CustomMeshes> customMeshes;
  ct::Color Color_RunTime{1, 1, 1, 1};
  float Offset = 0.f;

  void start() override;
  void update() override;
};

// Fades its skinned renderer's material in over the first 2 s of game time.
class MaterialAlpha : public ct::Component {
 public:
  ct::MaterialPtr enemyAlpha;
  float fadetime = 0.f;

  void start() override;
  void update() override;
};

// Blends its material back and forth between two colours, one FadeDuration per leg.
class ColorBlinker : public ct::Component {
 public:
  float FadeDuration = 1.f;
  ct::Color Color1{0.5f, 0.5f, 0.5f, 1};
  ct::Color Color2{1, 1, 1, 1};

  void start() override;
  void update() override;

 private:
  ct::Color startColor, endColor;
  double lastColorChangeTime = 0;
  ct::MaterialPtr material;
};

// Flashes whatever the object carries: sprite, mesh, light, canvas group, text label.
class flasher : public ct::Component {
 public:
  float speed = 1.f;
  ct::Color col1{1, 1, 1, 1}, col2{1, 1, 1, 1};

  void update() override;
};

// Scrolls the main texture sideways a little every physics step.
class OffsetMaterial : public ct::Component {
 public:
  void start() override;
  void fixedUpdate() override;
  float offset() const { return ofset; }

 private:
  ct::MaterialPtr material;
  float ofset = 0.f;
};

// Picks one of its textures at random for the mesh's first material.
class RandomTexture : public ct::Component {
 public:
  std::vector<ct::TexturePtr> textures;

  void start() override;
};

// Turns the object out to SecondPosition and back to FistPosition on a 12 s cycle.
class Tweening : public ct::Component {
 public:
  ct::Ref<ct::GameObject> MovingObj;
  ct::Vec3 FistPosition{0.f}, SecondPosition{0.f};

  void GoToSecondPos();
  void GoToFirstPos();
  void StopMove();
  bool turning() const { return IsTweeining; }

  void start() override;

 private:
  void turnTo(const ct::Vec3& angles, bool thenBack);
  bool IsTweeining = false, IsKill = false;
};

// An endless scale punch of a quarter of the starting scale.
class ScalePunch : public ct::Component {
 public:
  void start() override;
};

}  // namespace game
