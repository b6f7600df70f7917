#pragma once
// The first-person kit: the player body (walk, look, jump), the interaction ray with its
// highlight and HUD prompt, pick-up / hold / put-back / toss, seats the player docks at, and
// swinging doors.
//
// Who may act (one rule for every input path):
// - The controls canvas (FirstPersonController::controlsCanvas, else the touch controls' canvas)
//   is the "player has control" switch. While it is hidden (a guidance popup, a cutscene, the
//   laptop screen) keyboard/mouse movement, look and the interact action are ignored as well,
//   so a desktop player cannot walk away from a popup the touch player cannot leave either.
// - While the game time scale is 0 nothing moves, turns or interacts.
// - setYawPitch() and the seats' dock()/undock() are direct calls and always work.
//
// Interact action: E, a left click that is not over UI (aimed through the mouse position), the
// HUD's interact button or the touch controls' interact button. With an empty hand it uses what
// the ray hits; while holding it puts the object down (short press) or tosses it (hold for
// tossHoldSeconds, or Q). Seats and doors stay usable while holding. While seated it stands up.
#include "platform/core/engine.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/touch/touch.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ct {

class DockSeat;
class InteractionManager;

// ---------------------------------------------------------------- the player body

// On the player's root object (its origin is at the feet). It adds a CharacterMover if the object
// has none and builds a camera child "PlayerCamera" (tagged "MainCamera") at eyeHeight with a
// "HandAnchor" child for held objects.
class FirstPersonController : public Component {
 public:
  static inline Ref<FirstPersonController> instance;  // the first one created

  float moveSpeed = 3.5f;        // m/s walking
  float runSpeed = 6.5f;         // m/s with Shift or the run button
  float lookSensitivity = 2.f;   // degrees per "Mouse X"/"Mouse Y" unit (0.2 deg per pixel)
  float jumpHeight = 1.0f;       // metres
  float gravityScale = 2.f;      // times the physics gravity; a snappier fall than bodies get
  float eyeHeight = 1.6f;
  float minPitch = -80.f, maxPitch = 80.f;  // positive looks down
  float zoomFieldOfView = 30.f;
  float zoomSensitivity = 0.5f;  // look sensitivity multiplier while zoomed
  Key zoomKey = Key::None;       // toggles the zoom; None: the Zoom binding
  bool invertY = false;          // mouse and stick up look down
  float padLookSpeed = 150.f;    // degrees per second at full right-stick deflection, times sensitivity / 2

  bool movementEnabled = true;
  bool lookEnabled = true;
  // Look follows the mouse without holding the right button (the window sets this while it
  // holds the pointer).
  static inline bool pointerCapture = false;
  // The player is in control now: a live controller that takes input (no popup, dialog, pause or
  // cutscene holds the screen). The window captures the pointer exactly while this holds.
  static bool playerHasControl();

  // The object whose Canvas says whether the on-screen controls are shown (see the rule at the
  // top). Unset: the touch controls' canvas, when there are touch controls.
  Ref<GameObject> controlsCanvas;
  // Joystick and buttons read for movement; unset: TouchControls::instance.
  Ref<TouchControls> touchControls;
  // The touch controls in use (touchControls, else TouchControls::instance), or null.
  TouchControls* controls() const;

  // ---- the rig (built on first use) ----
  CharacterMover& mover();
  Camera& camera();
  GameObject& cameraObject() { return camera().gameObject(); }
  GameObject& handAnchor();

  // ---- look ----
  float yaw() const { return yaw_; }      // degrees about +y; 0 looks along +z, 90 along +x
  float pitch() const { return pitch_; }  // degrees; positive looks down
  void setYawPitch(float yawDeg, float pitchDeg);
  // Turns so the eye looks at a world point (the player bot aims with this).
  void lookAt(const Vec3& worldPoint);
  Vec3 eyePosition();
  Vec3 lookDirection();

  // ---- state ----
  // True when the player may not act: the controls canvas is hidden.
  bool controlsHidden() const;
  // True when input is read this frame: controls shown, the time scale above 0 and no popup
  // (ModalPanel) on screen.
  bool acceptsInput() const;
  bool isGrounded() { return mover().isGrounded(); }
  bool isRunning() const { return running_; }
  float verticalSpeed() const { return vy_; }
  // The seat the player sits on (or is moving to/from), or null.
  DockSeat* seat() const { return seat_.get(); }
  bool isDocked() const;
  // Moves the body (feet) there at once and stops any fall.
  void teleport(const Vec3& feet);

  // ---- zoom and sensitivity ----
  bool zoomed() const { return zoomed_; }
  void setZoom(bool on);
  void unZoom() { setZoom(false); }
  // Back to the sensitivity the player started with (and no zoom scaling).
  void resetSensitivity();
  // The player's own choice: the sensitivity resetSensitivity returns to from now on.
  void setPlayerSensitivity(float s) {
    lookSensitivity = s;
    baseSensitivity_ = s;
  }
  // The unzoomed field of view in degrees.
  void setFieldOfView(float deg);
  float fieldOfView() const { return baseFov_; }

  void onCreate() override;
  void start() override;
  void update() override;

 private:
  friend class DockSeat;
  void ensureRig();
  void look(float dt);
  void walk(float dt);
  void applyLook();

  Ref<CharacterMover> mover_;
  Ref<Camera> camera_;
  Ref<GameObject> hand_;
  Ref<DockSeat> seat_;
  bool seatMoving_ = false;  // a dock or stand-up move is under way
  float yaw_ = 0, pitch_ = 0, vy_ = 0;
  bool running_ = false, zoomed_ = false;
  float baseFov_ = 60.f, baseSensitivity_ = -1.f;
  std::vector<int> lookFingers_;
};

// ---------------------------------------------------------------- interactables

// Anything the ray can offer to the player. On its own it is a world button: interacting invokes
// onInteract (content binds the game's operation to it).
class Interactable : public Component {
 public:
  float interactionDistance = 2.5f;  // metres from the eye, per object
  std::string hintText = "Use";
  bool interactable = true;
  bool usableWhileHolding = false;
  UIEvent<> onInteract;

  // The prompt shown while the ray rests on it.
  virtual std::string hint() const { return hintText; }
  // The interact action; the manager tidies up afterwards (clear, un-zoom, re-highlight).
  virtual void interact(InteractionManager& m) { onInteract.invoke(); }
  // Offered to the ray now.
  bool available() const { return interactable && isActiveAndEnabled(); }
};

// Can be taken into the hand.
class PickUpObject : public Interactable {
 public:
  PickUpObject() { hintText = "Pick up"; }
  Vec3 holdOffset{0.f};               // local to the hand anchor
  Vec3 holdEuler{0.f};                // local rotation in the hand, degrees
  Ref<GameObject> putBackSpot;        // optional: where it belongs
  float putBackSnapRadius = 0.4f;     // how close to the ray the spot must be to count as looked at
  float tossForce = 6.f;              // impulse along the view when thrown
  std::string putDownHint = "Put down";

  void interact(InteractionManager& m) override;
};

// A trigger volume things are put into (a bowl's food volume, a stall's feed volume): aiming at
// it with an accepted object in the hand offers "Put down", and the object goes down inside it,
// on whatever lies at its middle. Beyond reach the prompt shows greyed with "Move closer".
class PutDownZone : public Component {
 public:
  std::vector<std::string> acceptTags;  // tags it takes; empty: anything
  Ref<GameObject> spot;                 // where the object goes; unset: the middle of the volume
  bool accepts(const GameObject& held) const;
};

// Swings open and closed about its hinge (this object, or `hinge`).
class SwingDoor : public Interactable {
 public:
  SwingDoor() {
    hintText = "Open";
    usableWhileHolding = true;
  }
  Ref<GameObject> hinge;      // the object that turns; unset: this object
  float openAngle = 90.f;     // degrees about the hinge's local up
  float swingSeconds = 0.6f;
  std::string closeHint = "Close";
  UIEvent<> onOpened, onClosed;  // when a swing finishes

  bool isClosed() const { return !open_ && !moving(); }
  bool isFullyOpen() const { return open_ && !moving(); }
  bool isOpening() const { return open_ && moving(); }
  bool moving() const { return swing_.valid(); }
  // Swings to the other state (reverses a swing under way).
  void operate();
  // Jumps to a state at once (scene set-up).
  void setOpenImmediate(bool open);

  std::string hint() const override { return open_ ? closeHint : hintText; }
  void interact(InteractionManager& m) override;
  void onCreate() override;

 private:
  GameObject& hingeObject() const;
  Quat closedRot_{1.f, 0.f, 0.f, 0.f};
  bool captured_ = false, open_ = false;
  TweenHandle swing_;
};

// A seat the player docks at: the body glides to the viewpoint and movement stops until the
// player gets up. Usable while holding an object.
class DockSeat : public Interactable {
 public:
  DockSeat() {
    hintText = "Sit";
    usableWhileHolding = true;
  }
  static inline Ref<DockSeat> instance;  // the seat created last

  Ref<GameObject> dockPoint;   // the seated viewpoint (eye position and facing); required
  Ref<GameObject> standPoint;  // where the player stands up (feet); unset: where they sat down from
  float dockSeconds = 0.5f;
  bool lockLook = false;       // also stop looking around while seated
  // Seated, the view turns this far either side of the seat's facing (degrees; negative: no
  // limit) and tilts within the pitch range (positive looks down), so what the seat is for stays
  // in reach of the crosshair.
  float lookYawLimit = -1.f;
  Vec2 lookPitchRange{-80.f, 80.f};
  // The seat's facing and tilt as docking sets them (degrees).
  Vec2 seatedYawPitch() const;
  std::string undockHint = "Get up";
  // Fired when the player sits down / gets up (once each, at the call).
  UIEvent<> onDocked, onUndocked;

  bool isDocked() const { return docked_; }
  // Seats the player (default FirstPersonController::instance); smooth unless instant.
  void dock(FirstPersonController* player = nullptr, bool instant = false);
  // Stands the player up (smoothly unless instant); nothing when not docked.
  void undock(bool instant = false);
  // The seat the player sits on now, or null.
  static DockSeat* occupied();

  std::string hint() const override { return docked_ ? undockHint : hintText; }
  void interact(InteractionManager& m) override;
  void onCreate() override;
  void onDisable() override;
  void refs(SceneRefs& check) override { check.require("dockPoint", dockPoint); }

 private:
  void moveBody(FirstPersonController& p, const Vec3& feet, std::optional<Vec2> yawPitch, bool instant,
                bool releaseAtEnd);
  Ref<FirstPersonController> player_;
  bool docked_ = false;
  Vec3 sitFrom_{0.f};
  TweenHandle move_, turn_;
};

// ---------------------------------------------------------------- HUD

// The kit's overlay: a crosshair, the hint prompt and an interact button for touch. Its object
// is the root the game hides (gameManager's InteractionHud); content may restyle the parts.
class InteractionHud : public Component {
 public:
  Ref<Canvas> canvas;
  Ref<Image> crosshair;
  Ref<Text> prompt;
  Ref<TouchButton> interactButton;
  Ref<GameObject> promptObject;    // shown while there is a hint
  Ref<GameObject> buttonObject;    // shown while something can be used
  bool showButton = true;          // off: never show the on-screen interact button
  static constexpr float kPromptWidth = 420.f;  // the prompt band's narrowest width

  // Shows the prompt (empty hides it) and the button; greyed, the prompt is what lies out of
  // reach ("Move closer").
  void showHint(const std::string& text, bool usable, bool greyed = false);
  bool greyed() const { return greyed_; }
  std::string keyName;  // the interact key, named before the prompt at a keyboard
  Color promptColor{1, 1, 1, 1};
  Color greyedColor{0.72f, 0.72f, 0.72f, 0.85f};
  const std::string& currentHint() const { return hint_; }
  bool shown() const { return gameObject().activeInHierarchy() && (!canvas || canvas->shown()); }

 private:
  std::string hint_;
  std::string bandFor_;  // the prompt text the band was last sized for
  bool greyed_ = false;
};

// The standard HUD as a child "InteractionHud" of parent.
InteractionHud& buildInteractionHud(GameObject& parent);

// ---------------------------------------------------------------- the manager

// One per scene. Every frame (late step) it casts the view ray, picks the interactable in range,
// highlights it, updates the HUD and runs the interact action.
//
// Seams for the game (set the hooks, bind the events, or subclass and override the virtuals;
// a subclass that overrides onCreate must call InteractionManager::onCreate):
// - pickUpDecision / onPickUpDecision: after the kit decided the player took a pick-up object
//   with an empty hand; return true when the game handled it (then the kit does not take it).
// - moveObjectToHand: the kit's own take-into-hand (the game may call it itself).
// - onPickedUp / onPutDown: the object entering and leaving the hand (put down, put back or
//   tossed); its tag is readable.
class InteractionManager : public Component {
 public:
  static inline Ref<InteractionManager> instance;

  Ref<FirstPersonController> player;  // unset: FirstPersonController::instance
  Ref<InteractionHud> hud;            // built under this object on creation when unset
  bool buildHud = true;
  uint32_t raycastMask = ~0u;
  float maxRayDistance = 20.f;        // no interactionDistance reaches beyond this
  // What the ray meets out of reach but this close shows greyed, with " - Move closer".
  float farHintDistance = 8.f;
  static constexpr const char* kMoveCloser = "Move closer";
  float tossHoldSeconds = 0.6f;       // holding the interact this long (real time) tosses
  bool mouseClickInteracts = true;
  // Unset (None): the player's bindings of Interact and Toss, with their controller buttons.
  Key interactKey = Key::None;
  Key tossKey = Key::None;

  std::function<bool(GameObject& obj)> onPickUpDecision;
  UIEvent<GameObject&> onPickedUp;
  UIEvent<GameObject&> onPutDown;

  // ---- queries ----
  // The interactable the ray offers now (the seat while seated), or null.
  Interactable* currentHit() const { return current_.get(); }
  GameObject* heldObject() const { return held_.get(); }
  // The hint shown now ("" when none), and whether it is greyed (out of reach).
  const std::string& currentHint() const { return hint_; }
  bool hintOutOfReach() const { return farHint_; }
  // The put-down volume the ray offers now (in reach), or null.
  PutDownZone* currentZone() const { return zone_.get(); }
  GameObject* hudRoot() const { return hud ? &hud->gameObject() : nullptr; }
  FirstPersonController* playerController() const;

  // ---- operations ----
  // Runs the interact action now, as a press of E would (no long-press toss).
  void interact();
  // Takes obj into the hand anchor: kinematic, its colliders become triggers, parented to the
  // anchor at its holdOffset; fires onPickedUp.
  virtual void moveObjectToHand(GameObject& obj);
  // Puts the held object down where the view ray meets a surface in reach (or its put-back
  // spot when looked at); false when there is no such place.
  bool putDown();
  // Throws the held object along the view; false when the hand is empty.
  bool toss();
  // Forgets the held object without touching it (the game disposed of it).
  void clearHeldObject();
  // Drops the current hit and its highlight until the ray finds it again.
  void clearCurrentInteractable();
  // Casts the ray now and re-applies the highlight and the prompt.
  void refreshHighlights();
  void unZoom();
  void resetSensitivity();

  // ---- seams ----
  virtual bool pickUpDecision(GameObject& obj) { return onPickUpDecision && onPickUpDecision(obj); }
  // Called by PickUpObject::interact: the decision, then the kit's pick-up.
  void pickUp(PickUpObject& p);

  void onCreate() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  struct Aim {
    Interactable* target = nullptr;   // in range
    bool surface = false;             // a solid surface within reach of the held object
    RaycastHit surfaceHit;
    PutDownZone* zone = nullptr;      // a volume that takes the held object, in reach
    std::string farHint;              // what lies out of reach along the ray, greyed
  };
  struct Held {
    Ref<Rigidbody> body;
    bool wasKinematic = false;
    bool addedBody = false;
    std::vector<std::pair<Ref<Collider>, bool>> triggers;  // collider, its own isTrigger
    Ref<GameObject> parent;
  };
  std::optional<Ray> viewRay() const;
  std::optional<Ray> mouseRay() const;
  Aim aim(const Ray& ray) const;
  float reach() const;
  bool skipCollider(const Collider& c) const;
  std::optional<Vec3> putBackSpotFor(const Ray& ray) const;
  std::optional<Vec3> surfacePlace(const RaycastHit& hit) const;
  std::optional<Vec3> zonePlace(PutDownZone& z) const;
  void setCurrent(Interactable* t);
  void showPrompt();
  void use(Interactable& t);
  void afterInteraction();
  void releaseHeld(GameObject& obj, bool restoreKinematic);
  bool putDownAlong(const Ray& ray);
  void handleInput();
  bool pressDown(std::optional<Ray>& ray, bool& fromMouse) const;
  bool pressHeld() const;
  bool blocked() const;
  TouchControls* touchControls() const;

  Ref<Interactable> current_;
  Ref<GameObject> highlighted_;
  bool outlineOurs_ = false;
  Ref<GameObject> held_;
  Held heldState_;
  std::string hint_;
  bool farHint_ = false;
  Ref<PutDownZone> zone_;
  bool canPutDown_ = false;
  bool pressing_ = false, pressConsumed_ = false, pressFromMouse_ = false;
  double pressStart_ = 0;
  std::optional<Ray> pressRay_;
};

}  // namespace ct
