/*
 * Components here change how an object looks by writing to render settings, materials, lights,
 * labels or tweens. Most of those that write to a material take it in start through ownMaterial
 * and then write a colour or texture offset into it from update, fixedUpdate or a repeating call,
 * skipping the write when nothing was found. flasher instead looks its targets up on every update.
 * Motion comes either from absolute game time folded by pingPong, or from progress kept in the
 * component, as in SetAlpha and ColorBlinker.
 */
#include "presentation/effects.h"

#include "platform/core/random.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "base/keys.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

ct::Color lerp(const ct::Color& a, const ct::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float now() { return static_cast<float>(ct::Time::time()); }

}  // namespace

// Folds t into one period of 2 * length and mirrors it around length, so the result rises from 0
// to length and falls back. With length 1, t = 1.25 gives m = 1.25 and a result of 1 - 0.25 =
// 0.75. The early return keeps a zero length away from fmod, which would yield NaN.
float pingPong(float t, float length) {
  if (length <= 0) return 0.f;
  const float m = std::fmod(std::fabs(t), length * 2.f);
  return length - std::fabs(m - length);
}

// ---------------------------------------------------------------- FogController

void FogController::start() {
  ct::RenderSettings::setFog(true);
  ct::RenderSettings::setFogMode(ct::FogMode::Linear);
  ct::RenderSettings::setFogStartDistance(fogStartDistance);
  ct::RenderSettings::setFogEndDistance(fogEndDistance);
  ct::RenderSettings::setFogColor(fogColor);
  const int env = static_cast<int>(environment);
  // Only the chosen root is switched on; the others keep whatever state they had. The bounds test
  // covers an Env_ list shorter than the enumeration.
  if (env >= 0 && env < static_cast<int>(Env_.size()) && Env_[static_cast<size_t>(env)])
    Env_[static_cast<size_t>(env)]->setActive(true);
  if (!BGM) return;
  BGM->clip = SuggestedBgm;
  // A value other than 1 or 0 leaves the source as it was, with only its clip replaced.
  const int music = ct::prefs().getInt(keys::Music);
  if (music == 1) BGM->play();
  else if (music == 0) BGM->stop();
}

// ---------------------------------------------------------------- FogShader

void FogShader::start() {
  auto* cam = getComponent<ct::Camera>();
  if (!cam) return;
  // OR-ed in, so depth modes already set on the camera stay on.
  cam->depthTextureMode |= ct::DepthTexture;
  cam->fullScreenPass = _mat;
}

void FogShader::update() {
  if (_mat) _mat->setColor("_FogColor", _fogColor);
}

// ---------------------------------------------------------------- Emission

void Emission::start() {
  if (meshType == MeshType::Mesh) renderer_ = getComponent<ct::MeshRenderer>();
  else renderer_ = getComponent<ct::SkinnedMeshRenderer>();
  invokeRepeating([this] { pulse(); }, 1.0, 1.0);
}

// Runs once a second on a wave with a 2 s period. At game time 1.0 pingPong(3, 3) is 3, clamped to
// 1 and so white; at 2.0 it is back to 0 and black.
void Emission::pulse() {
  if (!renderer_ || MaterialNum < 0) return;
  auto m = renderer_->ownMaterial(static_cast<size_t>(MaterialNum));
  if (!m) return;
  const float t = std::clamp(pingPong(now() * 3.f, 3.f), 0.f, 1.f);
  m->setColor("_EmissionColor", lerp({0, 0, 0, 1}, {1, 1, 1, 1}, t));
}

// ---------------------------------------------------------------- SetAlpha

namespace {
// As many entries as there are renderers of the kind below the object, the first ones replaced
// by each direct child's own renderer (null when the child has none).
template <class R> std::vector<ct::Ref<R>> childRenderers(ct::GameObject& o) {
  std::vector<ct::Ref<R>> out;
  for (R* r : o.getComponentsInChildren<R>(true)) out.emplace_back(r);
  for (size_t i = 0; i < o.childCount() && i < out.size(); ++i) out[i] = o.child(i)->getComponent<R>();
  return out;
}
}  // namespace

void SetAlpha::start() {
  if (skinType == SkinType::SkinMeshRenderer) SkinMeshColor = childRenderers<ct::SkinnedMeshRenderer>(gameObject());
  else MeshRendererColor = childRenderers<ct::MeshRenderer>(gameObject());
  if (extraMeshes == ExtraMeshes::HaveExtraMeshes)
    for (auto& cm : customMeshes) {
      // The list is rebuilt from the mesh's own materials, so entries set beforehand are dropped.
      // Every slot is collected here, while the child renderers are painted on slot 0 only.
      cm.CustomMeshMaterials.clear();
      if (auto* r = cm.CustomMesh.get())
        for (size_t s = 0; s < r->materialCount(); ++s)
          if (auto m = r->ownMaterial(s)) cm.CustomMeshMaterials.push_back(m);
    }
}

// Offset is the current alpha and moves by 0.2 per second, held at 0 or 1 by min and max. fadeType
// is read each frame, so changing it midway reverses the fade from the alpha reached. A fade-out
// needs Offset raised above its default of 0 beforehand. The whole colour is written, so the RGB
// of Color_RunTime replaces the material's own tint.
void SetAlpha::update() {
  const float step = static_cast<float>(ct::Time::deltaTime()) * 0.2f;
  if (fadeType == FadeType::FadeIn && Offset < 1.f) Offset = std::min(1.f, Offset + step);
  if (fadeType == FadeType::FadeOut && Offset > 0.f) Offset = std::max(0.f, Offset - step);
  Color_RunTime.a = Offset;
  auto paint = [this](ct::Renderer* r) {
    if (!r) return;
    if (auto m = r->ownMaterial(0)) m->color = Color_RunTime;
  };
  for (auto& r : SkinMeshColor) paint(r.get());
  for (auto& r : MeshRendererColor) paint(r.get());
  if (extraMeshes == ExtraMeshes::HaveExtraMeshes)
    for (auto& cm : customMeshes)
      for (auto& m : cm.CustomMeshMaterials)
        if (m) m->color = Color_RunTime;
}

// ---------------------------------------------------------------- MaterialAlpha

void MaterialAlpha::start() {
  if (auto* r = getComponent<ct::SkinnedMeshRenderer>()) enemyAlpha = r->ownMaterial(0);
}

void MaterialAlpha::update() {
  // Measured from the game clock, not from this object's start: at 1 s alpha is 0.5, and an object
  // that first updates at 3 s is opaque at once.
  fadetime = now() * 0.5f;
  if (enemyAlpha) enemyAlpha->color = {1, 1, 1, std::min(fadetime, 1.f)};
}

// ---------------------------------------------------------------- ColorBlinker

void ColorBlinker::start() {
  if (auto* r = getComponent<ct::Renderer>()) material = r->ownMaterial(0);
  startColor = Color1;
  endColor = Color2;
}

void ColorBlinker::update() {
  const double t = ct::Time::time();
  // A zero or negative FadeDuration counts as a finished leg, which avoids the division and swaps
  // the colours on every update.
  const float k = FadeDuration > 0 ? std::clamp(static_cast<float>((t - lastColorChangeTime) / FadeDuration), 0.f, 1.f)
                                   : 1.f;
  if (material) material->color = lerp(startColor, endColor, k);
  if (k >= 1.f) {
    lastColorChangeTime = t;
    // The next leg starts from the colour just reached, so the blend has no jump.
    std::swap(startColor, endColor);
  }
}

// ---------------------------------------------------------------- flasher

void flasher::update() {
  // One full flash, there and back, takes 2 / speed seconds.
  const float p = pingPong(now() * speed, 1.f);
  if (auto* s = getComponent<ct::SpriteRenderer>()) {
    if (auto m = s->ownMaterial(0)) m->color = lerp(col1, col2, p);
    else s->color = lerp(col1, col2, p);
  }
  // Meshes ignore col1 and col2 and flash between a fixed red and yellow.
  if (auto* m = getComponent<ct::MeshRenderer>())
    if (auto mat = m->ownMaterial(0)) mat->color = lerp({1, 0, 0, 1}, {1, 0.92f, 0.016f, 1}, p);
  if (auto* l = getComponent<ct::Light>()) l->intensity = 2.f * p;
  // Alpha stays between 0.4 and 1, so the group dims without vanishing.
  if (auto* g = getComponent<ct::CanvasGroup>()) g->alpha = 0.4f + 0.6f * p;
  if (auto* t = getComponent<ct::TextLabel>()) t->color = lerp(col1, col2, p);
}

// ---------------------------------------------------------------- OffsetMaterial

void OffsetMaterial::start() {
  if (auto* r = getComponent<ct::MeshRenderer>()) material = r->ownMaterial(0);
}

void OffsetMaterial::fixedUpdate() {
  // Advances per physics step, so one full texture width takes 1 / 0.00025 = 4000 steps.
  ofset += 0.00025f;
  if (material) material->mainTextureOffset = {ofset, 0.f};
}

// ---------------------------------------------------------------- RandomTexture

void RandomTexture::start() {
  if (textures.empty()) return;
  auto* r = getComponent<ct::MeshRenderer>();
  if (!r) return;
  if (auto m = r->ownMaterial(0)) m->mainTexture = textures[static_cast<size_t>(ct::Random::range(0, int(textures.size())))];
}

// ---------------------------------------------------------------- Tweening

void Tweening::start() {
  MovingObj = &gameObject();
  // The repeat is 6 s but the cycle is 12 s. A turn out starting at 1 s ends at 3 s, the return
  // runs from 6 s to 8 s, so the repeat at 7 s is refused by turnTo and the one at 13 s starts the
  // next turn.
  invokeRepeating([this] { GoToSecondPos(); }, 1.0, 6.0);
}

void Tweening::turnTo(const ct::Vec3& angles, bool thenBack) {
  if (IsTweeining || IsKill || !MovingObj) return;
  IsTweeining = true;
  // The callbacks hold a Ref and test it, because the component may be gone by the time the tween
  // or the delayed return fires.
  ct::Ref<Tweening> self(this);
  ct::tween::localRotateTo(*MovingObj, angles, 2.f).setEase(ct::Ease::OutBack).onComplete([self, thenBack] {
    if (!self) return;
    self->IsTweeining = false;
    if (thenBack) self->invoke([s = self] { if (s) s->GoToFirstPos(); }, 3.0);
  });
}

void Tweening::GoToSecondPos() { turnTo(SecondPosition, true); }
void Tweening::GoToFirstPos() { turnTo(FistPosition, false); }

void Tweening::StopMove() {
  // Nothing clears IsKill, so the stop is final. The object stays at the angle it had reached, and
  // cancelInvoke drops the pending calls.
  IsKill = true;
  if (MovingObj) ct::tween::pause(*MovingObj);
  cancelInvoke();
}

// ---------------------------------------------------------------- ScalePunch

void ScalePunch::start() {
  ct::tween::punchScale(gameObject(), transform().localScale() * 0.25f, 2.f, 2, 0.75f).setLoops(-1);
}

}  // namespace game
