/*
 * Builds a dog, cat or horse out of plain boxes under one root object. The measurements for each
 * kind sit in one table, and every part's place and size is worked out from them, so a change
 * there carries through the whole figure. The root is at ground level, with y up and the head
 * towards +z.
 */
#include "content/animal_bodies.h"

#include "content/world_kit.h"
#include "platform/fx/fx.h"

#include <string>

namespace game {

namespace {

struct Build {
  ct::Vec3 body, head;  // sizes
  float legHeight;
  ct::Color coat;
  bool tail, mane;
};

Build buildOf(AnimalKind k) {
  switch (k) {
    case AnimalKind::Dog: return {{0.38f, 0.34f, 0.8f}, {0.3f, 0.3f, 0.34f}, 0.32f, {0.72f, 0.52f, 0.32f, 1}, true, false};
    case AnimalKind::Cat: return {{0.22f, 0.2f, 0.46f}, {0.2f, 0.2f, 0.2f}, 0.18f, {0.16f, 0.15f, 0.17f, 1}, true, false};
    case AnimalKind::Horse: return {{0.6f, 0.7f, 1.7f}, {0.34f, 0.36f, 0.7f}, 0.95f, {0.55f, 0.34f, 0.2f, 1}, true, true};
  }
  // A kind without a case gets zero leg height and neither tail nor mane.
  return {};
}

}  // namespace

ct::GameObject* makeAnimalBody(ct::Scene& scene, AnimalKind kind, std::string_view name) {
  const Build b = buildOf(kind);
  const auto coat = ct::Material::create(std::string(name) + "Coat", b.coat);
  // The coat at 60% brightness, for ears, legs, tail and mane: the horse's red goes from 0.55 to
  // 0.33.
  const auto dark = ct::Material::create(std::string(name) + "Dark", {b.coat.r * 0.6f, b.coat.g * 0.6f, b.coat.b * 0.6f, 1});
  auto& root = scene.create(std::string(name));
  // Centre of the body box, resting on the legs: 0.32 + 0.17 = 0.49 for the dog.
  const float bodyY = b.legHeight + b.body.y * 0.5f;
  world::box(root, "Body", {0, bodyY, 0}, b.body, coat, world::None);
  // The head sits forward and a little above the back; the horse's is long and held high.
  const ct::Vec3 headAt{0, bodyY + b.body.y * 0.45f + b.head.y * 0.3f, b.body.z * 0.5f + b.head.z * 0.35f};
  world::box(root, "Head", headAt, b.head, coat, world::None);
  const float earH = b.head.y * 0.45f;
  for (float sx : {-1.f, 1.f})
    world::box(root, sx < 0 ? "EarL" : "EarR", headAt + ct::Vec3(sx * b.head.x * 0.3f, b.head.y * 0.5f + earH * 0.4f, -b.head.z * 0.2f),
               {b.head.x * 0.22f, earH, b.head.z * 0.18f}, dark, world::None);
  int i = 0;
  // Left before right and back before front, so Leg0 is back left and Leg3 front right.
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f})
      world::box(root, "Leg" + std::to_string(i++),
                 {sx * b.body.x * 0.32f, b.legHeight * 0.5f, sz * b.body.z * 0.38f},
                 {b.body.x * 0.22f, b.legHeight, b.body.x * 0.22f}, dark, world::None);
  // Reaches slightly into the body to leave no gap: the dog's starts at z = -0.376, inside the
  // back face at -0.4.
  if (b.tail)
    world::box(root, "Tail", {0, bodyY + b.body.y * 0.2f, -b.body.z * 0.5f - b.body.z * 0.12f},
               {b.body.x * 0.16f, b.body.x * 0.16f, b.body.z * 0.3f}, dark, world::None);
  if (b.mane)
    world::box(root, "Mane", {0, bodyY + b.body.y * 0.55f, b.body.z * 0.38f}, {b.body.x * 0.25f, b.body.y * 0.35f, b.body.z * 0.3f},
               dark, world::None);
  return &root;
}

}  // namespace game
