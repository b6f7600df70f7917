#include "content/kit/props.h"

#include "animals/drone.h"
#include "animals/sentry.h"
#include "content/kit/ui_kit.h"
#include "content/kit/world_kit.h"
#include "platform/fx/fx.h"
#include "platform/physics/physics.h"
#include "presentation/activation.h"
#include "presentation/cameras.h"
#include "presentation/effects.h"
#include "presentation/props.h"
#include "vehicles/vehicle_selection.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game::props {

namespace {

using world::Palette;

ct::MaterialPtr mat(const char* name, unsigned rgb, ct::ShaderKind k = ct::ShaderKind::Standard) {
  return ct::Material::create(name, ct::Color::hex(rgb), k);
}

ct::GameObject& group(ct::GameObject& parent, std::string name, ct::Vec3 at) {
  auto& g = parent.createChild(std::move(name));
  g.transform().setLocalPosition(at);
  return g;
}

// A marker arrow pointing down: a shaft and a diamond tip, both blinking, bobbing and turning.
ct::GameObject& markerArrow(ct::GameObject& parent, std::string name, ct::Vec3 at) {
  auto& arrow = group(parent, std::move(name), at);
  static const auto honey = mat("MarkerArrow", 0xF6C35B, ct::ShaderKind::Unlit);
  auto& shaft = world::box(arrow, "Shaft", {0, 0.35f, 0}, {0.14f, 0.5f, 0.14f}, honey, world::None);
  auto& tip = world::box(arrow, "Tip", {0, 0, 0}, {0.32f, 0.32f, 0.1f}, honey, world::None);
  tip.transform().setLocalRotation(ct::eulerDeg(0, 0, 45));
  for (auto* part : {&shaft, &tip}) {
    auto& blink = part->addComponent<ColorBlinker>();
    blink.Color1 = ct::Color::hex(0xF0924A);
    blink.Color2 = ct::Color::hex(0xFFF1C2);
    blink.FadeDuration = 0.6f;
  }
  auto& bob = arrow.addComponent<AnimationScript>();
  bob.isAnimated = bob.isRotating = bob.isFloating = true;
  bob.rotationAngle = {0, 1, 0};
  bob.rotationSpeed = 90.f;
  bob.floatSpeed = 0.003f;  // 0.15 m/s
  bob.floatRate = 0.8f;
  return arrow;
}

// The drone: a flat body, four rotors and a lamp, flying a box over the yard.
void drone(ct::GameObject& root) {
  auto& d = group(root, "Drone", {0, 9, 6});
  d.setTag("Drone");
  auto& mover = d.addComponent<ct::CharacterMover>();
  mover.radius = 0.45f;
  mover.height = 0.5f;
  mover.stepOffset = 0.f;
  const auto body = mat("DroneBody", 0x5E6E8C);
  const auto rotor = mat("DroneRotor", 0x2F3440);
  world::box(d, "Body", {0, 0, 0}, {0.6f, 0.16f, 0.6f}, body, world::None);
  for (int i = 0; i < 4; ++i) {
    const float sx = (i & 1) ? 1.f : -1.f, sz = (i & 2) ? 1.f : -1.f;
    world::box(d, "Arm" + std::to_string(i), {sx * 0.3f, 0.02f, sz * 0.3f}, {0.5f, 0.05f, 0.08f}, rotor, world::None)
        .transform()
        .setLocalRotation(ct::eulerDeg(0, sx * sz * 45.f, 0));
    auto& r = world::shape(d, "Rotor" + std::to_string(i), ct::Shape::Cylinder, {sx * 0.48f, 0.1f, sz * 0.48f},
                           {0.42f, 0.01f, 0.42f}, rotor);
    auto& spin = r.addComponent<AnimationScript>();
    spin.isAnimated = spin.isRotating = true;
    spin.rotationAngle = {0, 1, 0};
    spin.rotationSpeed = 720.f;
  }
  auto& lamp = world::shape(d, "Lamp", ct::Shape::Sphere, {0, -0.1f, 0.3f}, {0.1f, 0.1f, 0.1f},
                            mat("DroneLamp", 0xE0685A, ct::ShaderKind::Unlit));
  lamp.addComponent<flasher>().speed = 2.f;
  // Its goals: above the roofs and trees, over the middle of the grounds.
  auto& ai = d.addComponent<DroneAI>();
  ai.minPositionX = -32, ai.maxPostionX = 22;
  ai.minPositionY = 6, ai.maxPostionY = 9;
  ai.minPositionZ = -16, ai.maxPositionZ = 26;
  ai.AiDelayMin = 3, ai.AiDelayMax = 9;
}

// A camera head on a pole that keeps its eye on the drone, with a flashing beacon on top.
void sentry(ct::GameObject& root, ct::Vec3 at) {
  const auto& p = Palette::get();
  auto& post = group(root, "SentryPost", at);
  world::shape(post, "Pole", ct::Shape::Cylinder, {0, 1.5f, 0}, {0.14f, 1.5f, 0.14f}, p.metal, world::Blocking);
  auto& head = group(post, "SentryHead", {0, 3.1f, 0});
  const auto shell = mat("SentryShell", 0xEDE6DA);
  world::box(head, "Housing", {0, 0, 0.05f}, {0.3f, 0.26f, 0.5f}, shell, world::None);
  auto& lens = world::shape(head, "Lens", ct::Shape::Cylinder, {0, 0, 0.32f}, {0.16f, 0.04f, 0.16f},
                            mat("SentryLens", 0x2F3440));
  lens.transform().setLocalRotation(ct::eulerDeg(90, 0, 0));
  auto& look = head.addComponent<AILookUpdated>();
  look.TargetTag = {"Drone"};
  look.Distance = 80.f;
  auto& beacon = world::shape(post, "Beacon", ct::Shape::Sphere, {0, 3.42f, 0}, {0.16f, 0.16f, 0.16f},
                              mat("SentryBeacon", 0xE0685A, ct::ShaderKind::Unlit));
  auto& glow = beacon.addComponent<ct::Light>();
  glow.type = ct::LightType::Point;
  glow.color = ct::Color::hex(0xFFB04A);
  glow.range = 4.f;
  beacon.addComponent<flasher>().speed = 1.2f;
}

// "Welcome" hanging from the porch roof by a chain of links.
void hangingSign(ct::GameObject& root, ct::Vec3 top) {
  auto& chain = group(root, "WelcomeChain", top);
  const auto steel = mat("ChainSteel", 0x9AA3AD);
  constexpr int kLinks = 4;
  constexpr float kLink = 0.14f;
  for (int i = 0; i < kLinks; ++i) {
    const float y = -kLink * static_cast<float>(i);
    // Hung a little aslant, so it sways about the hinges before it settles.
    auto& link = group(chain, "Link" + std::to_string(i + 1), {0, y, 0.03f * static_cast<float>(i)});
    world::shape(link, "Ring", ct::Shape::Box, {0, -kLink * 0.5f, 0}, {0.04f, kLink, 0.04f}, steel);
    if (i < kLinks - 1) link.addComponent<ct::HingeJoint>().axis = {1, 0, 0};
    if (i > 0) {
      auto& body = link.addComponent<ct::Rigidbody>();
      body.mass = i == kLinks - 1 ? 2.f : 0.3f;
      body.drag = 0.6f;
    }
    if (i == kLinks - 1) {
      // The name hangs from the last link; its backing is the sign, so no board can hide it.
      world::shape(link, "Hook", ct::Shape::Sphere, {0, -kLink, 0}, {0.07f, 0.07f, 0.07f}, steel);
      auto& sign = world::label(link, "Welcome", -kLink - 0.22f);
      sign.size = 0.22f;
      sign.background = {0.52f, 0.33f, 0.16f, 0.92f};
    }
  }
  chain.addComponent<HingeJointConnection>();
}

// Lanterns along the walking track that light one after another when the grounds open.
void trackLanterns(ct::GameObject& root, const gameplay::Grounds& g) {
  const auto& p = Palette::get();
  auto& row = group(root, "TrackLanterns", {0, 0, 0});
  auto& lighter = row.addComponent<ActivateItems>();
  lighter.Delay = 0.4f;
  const auto glass = mat("LanternGlow", 0xFFE7A0, ct::ShaderKind::Unlit);
  const float x = g.trackStart.x - 2.1f;
  int i = 0;
  for (float z = g.trackStart.z + 3.f; z < g.trackEnd.z - 1.f; z += 5.f, ++i) {
    auto& post = group(row, "Lantern" + std::to_string(i), {x, 0, z});
    world::shape(post, "Post", ct::Shape::Cylinder, {0, 0.7f, 0}, {0.08f, 0.7f, 0.08f}, p.darkWood);
    world::box(post, "Cap", {0, 1.48f, 0}, {0.26f, 0.06f, 0.26f}, p.darkWood, world::None);
    auto& bulb = world::shape(post, "Bulb", ct::Shape::Sphere, {0, 1.3f, 0}, {0.2f, 0.24f, 0.2f}, glass);
    bulb.setActive(false);
    lighter.ObjectsToActivate.emplace_back(&bulb);
  }
}

// A banner over the start of the walking track whose stripes creep along.
void trackBanner(ct::GameObject& root, const gameplay::Grounds& g) {
  auto stripes = ct::Material::create("TrackBanner", {1, 1, 1, 1});
  stripes->mainTexture = ct::Texture::make("TrackBannerStripes", ct::TextureKind::Stripes, ct::Color::hex(0xF0924A),
                                           ct::Color::hex(0xFFFAF0), 4);
  stripes->mainTextureScale = {5.f, 1.f};
  auto& banner = world::box(root, "TrackBanner", {g.trackStart.x, 1.05f, g.trackStart.z - 1.f}, {3.4f, 0.26f, 0.04f},
                            stripes, world::None);
  banner.addComponent<OffsetMaterial>();
}

// A weather vane on the stables that swings round now and then.
void weatherVane(ct::GameObject& root, ct::Vec3 at) {
  const auto& p = Palette::get();
  auto& base = group(root, "WeatherVane", at);
  world::shape(base, "Rod", ct::Shape::Cylinder, {0, 0.5f, 0}, {0.05f, 0.5f, 0.05f}, p.metal);
  auto& vane = group(base, "Vane", {0, 1.0f, 0});
  const auto iron = mat("VaneIron", 0x3A3330);
  world::box(vane, "Pointer", {0, 0, 0}, {0.06f, 0.06f, 0.9f}, iron, world::None);
  auto& tail = world::box(vane, "Tail", {0, 0, -0.4f}, {0.04f, 0.3f, 0.3f}, iron, world::None);
  tail.transform().setLocalRotation(ct::eulerDeg(45, 0, 0));
  auto& turn = vane.addComponent<Tweening>();
  turn.FistPosition = {0, 0, 0};
  turn.SecondPosition = {0, 130, 0};
}

// A heart over the shelters that beats.
void heart(ct::GameObject& root, ct::Vec3 at) {
  auto& h = group(root, "ShelterHeart", at);
  const auto red = mat("Heart", 0xE0685A);
  for (float sx : {-1.f, 1.f})
    world::shape(h, sx < 0 ? "LobeL" : "LobeR", ct::Shape::Sphere, {sx * 0.2f, 0.12f, 0}, {0.48f, 0.48f, 0.3f}, red);
  auto& point = world::box(h, "Point", {0, -0.1f, 0}, {0.46f, 0.46f, 0.28f}, red, world::None);
  point.transform().setLocalRotation(ct::eulerDeg(0, 0, 45));
  h.addComponent<ScalePunch>();
}

ct::GameObject* childPath(ct::GameObject& root, std::initializer_list<const char*> names) {
  ct::GameObject* o = &root;
  for (const char* n : names)
    if (!(o = o->findChild(n))) return nullptr;
  return o;
}

}  // namespace

void dressShelterGrounds(ct::GameObject& grounds, const gameplay::Grounds& g) {
  auto& root = grounds.createChild("GroundsDressing");

  // A light haze that the far fence and trees fade into.
  auto& fog = root.addComponent<FogController>();
  fog.fogStartDistance = 24.f;
  fog.fogEndDistance = 105.f;
  fog.fogColor = {0.84f, 0.89f, 0.88f, 1};

  drone(root);
  sentry(root, {6.f, 0.f, -10.f});
  hangingSign(root, {-2.6f, 2.64f, -3.45f});
  trackLanterns(root, g);
  trackBanner(root, g);
  markerArrow(root, "TrackStartArrow", {g.trackStart.x, 3.2f, g.trackStart.z - 1.f});
  weatherVane(root, {28.f, 3.2f, 12.f});
  heart(root, {4.5f, 3.9f, 20.6f});

  // The office monitor glows, and the shelter room's baskets get blankets of their own.
  if (auto* monitor = childPath(grounds, {"Office", "Monitor"})) monitor->addComponent<Emission>();
  if (auto* room = childPath(grounds, {"ShelterRoom"})) {
    const ct::TexturePtr blankets[] = {
        ct::Texture::make("BlanketCheck", ct::TextureKind::Checker, ct::Color::hex(0xE0685A), ct::Color::hex(0xFFFAF0), 4),
        ct::Texture::make("BlanketStripes", ct::TextureKind::Stripes, ct::Color::hex(0x5E9BC9), ct::Color::hex(0xFFFAF0), 4),
        ct::Texture::make("BlanketFur", ct::TextureKind::Fur, ct::Color::hex(0xF6C35B), ct::Color::hex(0xB89B82), 4)};
    for (int i = 0; i < 3; ++i)
      if (auto* basket = room->findChild("Basket" + std::to_string(i)))
        basket->addComponent<RandomTexture>().textures.assign(std::begin(blankets), std::end(blankets));
  }
}

void aimAtDrone(ct::GameObject& playerCamera, ct::Image& crosshair) {
  auto& aim = playerCamera.addComponent<RayCast>();
  aim.Range = 60.f;
  aim.CrossHair = &crosshair;
}

// ---------------------------------------------------------------- the vehicle screen

void addRideViewer(ct::GameObject& world, ct::GameObject& ride, ct::GameObject& mainCamera, ct::GameObject& hud) {
  // The turntable: a disc under the ride; the ride turns slowly until the player drags it.
  world::shape(world, "Turntable", ct::Shape::Cylinder, ride.transform().localPosition() + ct::Vec3(0, 0.02f, 0),
               {2.4f, 0.02f, 2.4f}, mat("Turntable", 0xD9C3A5));
  ride.addComponent<ct::BoxCollider>(ct::Vec3(1.2f, 2.0f, 1.8f), ct::Vec3(0, 1.0f, 0));
  ride.addComponent<AutoMoveAndRotate>().rotateDegreesPerSecond = {0, 18.f, 0};
  ride.addComponent<TouchControl>();

  // Three views: the front, a low side view and one from above, each keeping the ride in sight.
  auto& rig = world.createChild("ViewRig");
  auto& cycler = rig.addComponent<CameraIndexChange>();
  cycler.cameras.emplace_back(mainCamera.getComponent<ct::Camera>());
  // The views look at the rider's middle from far enough that helmet to wheels stay in the frame
  // and clear of the title band at the top of the screen.
  auto& middle = ride.createChild("ViewTarget");
  middle.transform().setLocalPosition({0, 0.95f, 0});
  const ct::Vec3 aim = middle.transform().position();
  const struct {
    const char* name;
    ct::Vec3 at;
  } views[] = {{"SideCamera", {5.0f, 1.5f, -1.7f}}, {"TopCamera", {0.9f, 5.2f, -4.0f}}};
  for (const auto& v : views) {
    auto& c = world.createChild(v.name);
    c.setTag("MainCamera");
    c.transform().setPosition(v.at);
    c.transform().lookAt(aim);
    c.addComponent<ct::Camera>().fieldOfView = 50.f;
    c.addComponent<SmoothLookAt>().target = &middle;
    cycler.cameras.emplace_back(c.getComponent<ct::Camera>());
  }
  auto& view = ui::button(hud, "ViewButton", "Change view", ui::at(1.f, 1.f).by(-24.f, -196.f).sized(250.f, 64.f), {},
                          ui::Style::Neutral);
  ui::bind(view, cycler, &CameraIndexChange::changeCamera);

  // A hint that the ride can be turned by hand, which goes away by itself.
  auto& hint = ui::panel(hud, "TurnRideHint", ui::at(1.f, 1.f).by(-24.f, -278.f).sized(250.f, 76.f)).gameObject();
  ui::body(hint, "TurnRideHintText", "Drag the ride to turn it round", ui::fillParent(10.f), ui::fonts::small);
  auto& hide = hint.addComponent<SetActiveStatus>();
  hide.activeStatus = ActiveStatus::DeActive;
  hide.Delay = 6.f;
}

namespace {

// Keeps the strip and the vehicle screen on the same model, and fades the names at the strip's
// ends so only the chosen one and its neighbours show.
class RideCarousel : public ct::Component {
 public:
  ct::Ref<swipe> menu;
  ct::Ref<VehicleSelection> selection;
  ct::Ref<ct::UIRect> list;
  float firstCentre = 0, spacing = 1, halfView = 1;

  void refs(ct::SceneRefs& c) override {
    c.require("menu", menu);
    c.require("selection", selection);
    c.require("list", list);
  }

  void update() override {
    auto* m = menu.get();
    auto* vs = selection.get();
    if (!m || !vs) return;
    const int picked = m->selectedIndex();
    if (vs->arrayIndex != shown_) {
      m->selectIndex(vs->arrayIndex);  // the paging buttons moved on
    } else if (picked >= 0 && picked != lastPicked_ && picked != vs->arrayIndex) {
      for (int guard = 0; vs->arrayIndex != picked && guard < 64; ++guard) {
        const int before = vs->arrayIndex;
        if (picked > before) vs->Next();
        else vs->Previous();
        if (vs->arrayIndex == before) break;
      }
      m->selectIndex(vs->arrayIndex);
    }
    shown_ = vs->arrayIndex;
    lastPicked_ = picked;
    fade();
  }

 private:
  void fade() {
    auto* l = list.get();
    if (!l) return;
    auto& o = gameObject();
    for (size_t i = 0; i < o.childCount(); ++i) {
      auto* g = o.child(i)->getComponent<ct::CanvasGroup>();
      if (!g) continue;
      const float x = l->anchoredPosition.x + firstCentre + spacing * static_cast<float>(i);
      const float a = std::clamp((halfView - std::fabs(x - halfView)) / (spacing * 0.5f), 0.f, 1.f);
      g->alpha = a;
      g->interactable = g->blocksRaycasts = a > 0.5f;
    }
  }
  int shown_ = -1, lastPicked_ = -1;
};

}  // namespace

void addRideCarousel(ct::GameObject& hud, VehicleSelection& vs, const std::vector<std::string>& names) {
  // Names stay readable on the smallest window: a neighbour is drawn at 0.8 of its size.
  constexpr float kView = 620.f, kHeight = 66.f, kSpacing = 214.f;
  const int n = static_cast<int>(names.size());
  auto& view = ui::group(hud, "RideCarousel", ui::at(0.5f, 0.f).by(40.f, 140.f).sized(kView, kHeight));
  auto& strip = view.addComponent<ct::Image>();
  strip.sprite = "button";
  strip.type = ct::ImageType::Sliced;
  strip.color = {1.f, 0.98f, 0.94f, 0.45f};
  auto& scroll = view.addComponent<ct::ScrollRect>();
  scroll.horizontal = true;
  scroll.vertical = false;

  const float contentWidth = kView + kSpacing * static_cast<float>(std::max(n - 1, 0));
  auto& list = ui::group(view, "RideList", ui::at(0.f, 0.5f).sized(contentWidth, kHeight));
  for (int i = 0; i < n; ++i) {
    auto& b = ui::button(list, "Ride" + std::to_string(i + 1), "", ui::at(0.f, 0.5f).sized(204.f, 52.f), {},
                         ui::Style::Secondary);
    auto* r = b.gameObject().getComponent<ct::UIRect>();
    r->pivot = {0.5f, 0.5f};  // the swipe scales each name about its centre
    r->anchoredPosition = {kView * 0.5f + kSpacing * static_cast<float>(i), 0.f};
    ui::label(b.gameObject(), "Ride" + std::to_string(i + 1) + "Label", names[static_cast<size_t>(i)],
              ui::fillParent(6.f), 20.f, ui::palette::onButton)
        .bold = true;
    b.gameObject().addComponent<ct::CanvasGroup>();
  }
  scroll.content = list.getComponent<ct::UIRect>();

  // The bar under the strip: drag it and let go, and the nearest ride is chosen.
  auto& barObj = ui::group(hud, "RideCarouselBar", ui::at(0.5f, 0.f).by(40.f, 124.f).sized(kView, 10.f));
  auto& track = barObj.addComponent<ct::Image>();
  track.sprite = "button";
  track.type = ct::ImageType::Sliced;
  track.color = ui::palette::barTrack;
  auto& bar = barObj.addComponent<ct::Scrollbar>();
  bar.size = contentWidth > 0 ? kView / contentWidth : 1.f;
  auto& handle = ui::group(barObj, "RideCarouselHandle");
  auto& knob = handle.addComponent<ct::Image>();
  knob.sprite = "button";
  knob.type = ct::ImageType::Sliced;
  knob.color = ui::palette::secondary;
  knob.raycastTarget = false;
  bar.handleRect = handle.getComponent<ct::UIRect>();
  scroll.horizontalScrollbar = &bar;

  auto& menu = list.addComponent<swipe>();
  menu.scrollbar = &bar;
  for (int i = 0; i < n; ++i) {
    auto* b = list.child(static_cast<size_t>(i))->getComponent<ct::Button>();
    ct::Ref<swipe> m(&menu);
    ct::Ref<ct::Button> self(b);
    ui::bind(*b, menu, [m, self] {
      if (m) m->WhichBtnClicked(self.get());
    });
  }
  auto& glue = list.addComponent<RideCarousel>();
  glue.menu = &menu;
  glue.selection = &vs;
  glue.list = list.getComponent<ct::UIRect>();
  glue.firstCentre = kView * 0.5f;
  glue.spacing = kSpacing;
  glue.halfView = kView * 0.5f;
}

}  // namespace game::props
