#pragma once
// The frame loop: scenes, lifecycle dispatch, routines, delayed calls and time.
#include "platform/core/gameobject.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace ct {

class Scene {
 public:
  Scene(std::string name, int index) : name_(std::move(name)), index_(index) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return index_; }
  // A new root object in this scene.
  GameObject& create(std::string name);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

 private:
  friend class Engine;
  friend class GameObject;
  std::string name_;
  int index_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// The frame, in order (Engine::tick), and the system hook that runs in each phase:
//   1. input             beginFrame   input events applied, the pointer routed to the UI, ad SDK events
//   2. physics steps     fixedStep    0..n steps of kFixedStep after the components' fixedUpdate;
//                                     contacts and trigger events
//   3. per-frame steps   afterUpdate  after the components' update: animation, ad SDK events
//   4. timed routines and delayed calls
//   5. late steps        lateFrame    after the components' lateUpdate: navigation, then tweens
//   6. removals and a pending scene load
//   7. end of frame      endFrame     audio; the app renders after tick returns
// A system takes part in a phase by overriding its hook. Within a phase systems run in the order
// below (SystemOrder), not in the order they were first used; equal orders keep creation order.
enum class SystemOrder : int {
  AdSdk = 0,  // ad callbacks land before the frame's input and UI
  Input = 10,
  UI = 20,  // reads this frame's input
  Physics = 30,
  Animation = 40,
  Navigation = 50,
  Tweens = 60,
  Effects = 70,
  Device = 80,
  Audio = 90,
  Game = 100,  // game, tool and test systems
};

// Engine-wide services (physics, navigation, tweens, input, audio...) hook into the frame here.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual SystemOrder order() const { return SystemOrder::Game; }
  virtual void beginFrame() {}
  virtual void fixedStep(double dt) {}
  virtual void afterUpdate() {}
  virtual void lateFrame(double dt, double unscaledDt) {}
  virtual void endFrame() {}
  virtual void sceneUnloading(Scene& s) {}
  virtual void sceneLoaded(Scene& s) {}
  virtual void objectDestroyed(GameObject& o) {}
};

struct SceneDef {
  std::string name;
  std::function<void(Scene&)> build;
};

class Engine {
 public:
  static constexpr double kFixedStep = 0.02;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool exists();

  // ---- scenes ----
  int addScene(std::string name, std::function<void(Scene&)> build);
  int sceneCount() const { return static_cast<int>(defs_.size()); }
  const SceneDef* sceneDef(int index) const;
  int sceneIndex(std::string_view name) const;  // -1 when not in the build list
  // Deferred to the end of the frame; false (and a log line) when the scene is unknown.
  bool loadScene(int index);
  bool loadScene(std::string_view name);
  // Immediate load, for start-up and tests (not from inside a frame).
  bool loadSceneNow(int index);
  Scene& activeScene() { return *active_; }
  const std::string& activeSceneName() const { return active_->name(); }
  int activeSceneIndex() const { return active_->buildIndex(); }
  bool loadPending() const { return pendingLoad_ >= 0; }
  // Notification after every load (after created/enabled steps, before start steps).
  int onSceneLoaded(std::function<void(Scene&)> cb);
  void removeSceneLoaded(int id);

  // ---- objects ----
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Copy of a template with all its components; the copy starts in the template's own active state.
  GameObject& instantiate(const GameObject& tmpl, GameObject* parent = nullptr);
  GameObject& instantiate(const GameObject& tmpl, const Vec3& pos, const Quat& rot, GameObject* parent = nullptr);
  // Removed at the end of this frame, or after delay seconds of scaled time.
  void destroy(GameObject& obj, double delay = 0);
  void destroy(Component& c);
  // Removed now; not for use while the object's own steps run.
  void destroyImmediate(GameObject& obj);
  void dontDestroyOnLoad(GameObject& obj);
  Scene& persistentScene() { return persistent_; }

  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  GameObject* findByName(std::string_view name) const;  // active objects only
  template <class T> T* findComponent() const;
  template <class T> std::vector<T*> findComponents(bool includeInactive = false) const;
  template <class F> void forEachRoot(F&& fn) const {
    for (auto& r : active_->roots_) fn(*r);
    for (auto& r : persistent_.roots_) fn(*r);
  }

  // ---- frames ----
  // One frame of the given real length (seconds).
  void tick(double frameSeconds);
  void tickFrames(int n, double frameSeconds);
  // Ticks until cond holds or maxSeconds of real frame time pass; true when cond held.
  bool tickUntil(const std::function<bool()>& cond, double maxSeconds, double frameSeconds = 1.0 / 60);

  double timeScale() const { return timeScale_; }
  void setTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
  double deltaTime() const { return inFixed_ ? kFixedStep : delta_ * timeScale_; }
  double unscaledDeltaTime() const { return delta_; }
  double time() const { return time_; }
  double realtime() const { return realtime_; }
  uint64_t frameCount() const { return frame_; }
  int targetFrameRate() const { return targetFps_; }
  void setTargetFrameRate(int fps) { targetFps_ = fps; }
  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }
  // The player started the game again after quitting (the random player does).
  void cancelQuit() { quit_ = false; }

  // ---- systems ----
  template <class T> T& system();
  template <class T> T* findSystem() const;

  // ---- used by GameObject / Component ----
  bool building() const { return building_; }
  void activateTree(GameObject& obj);
  void deactivateTree(GameObject& obj);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  RoutineHandle startRoutine(Component& owner, Routine r);
  void stopRoutine(const RoutineHandle& h);
  void stopRoutinesOf(const Component& owner);
  uint64_t addCall(Component* owner, std::function<void()> fn, double delay, double rate);
  void cancelCall(uint64_t id);
  void cancelCallsOf(const Component* owner);
  bool hasCalls(const Component* owner) const;
  void componentGone(Component& c);
  size_t runningRoutineCount() const;

 private:
  struct RoutineEntry {
    Routine::Handle h;
    Component* owner;
    std::shared_ptr<RoutineState> state;
    uint64_t suspendedFrame;
  };
  struct Call {
    uint64_t id;
    Component* owner;
    std::function<void()> fn;
    double due;
    double rate;  // <= 0: once
    bool cancelled = false;
  };
  struct PendingDestroy {
    Ref<GameObject> obj;
    double due;
  };

  void runStarts();
  void dispatch(std::vector<Component*>& list, void (Component::*step)());
  void compact(std::vector<Component*>& list, int32_t Component::*slot);
  void runRoutines();
  void runCalls();
  void resumeRoutine(RoutineEntry& e);
  bool waitOver(const Routine::promise_type& p) const;
  void flushDestroys();
  void destroyNow(GameObject& obj);
  void unloadScene(Scene& s);
  void buildAndActivate(int index);
  void registerStep(std::vector<Component*>& list, int32_t Component::*slot, Component& c);
  void unregisterStep(std::vector<Component*>& list, int32_t Component::*slot, Component& c);
  GameObject* cloneTree(const GameObject& src, GameObject* parent, Scene* scene,
                        std::unordered_map<const Object*, Object*>& map);
  // Points the copies' references to objects inside the copied hierarchy at their copies.
  void followCopies(const std::unordered_map<const Object*, Object*>& map);

  std::vector<SceneDef> defs_;
  std::unique_ptr<Scene> activeOwned_;
  Scene* active_;
  Scene persistent_{"DontDestroyOnLoad", -1};
  int pendingLoad_ = -1;
  std::map<int, std::function<void(Scene&)>> loadedCbs_;
  int nextCbId_ = 1;

  std::vector<Component*> updates_, fixeds_, lates_;
  bool updatesDirty_ = false, fixedsDirty_ = false, latesDirty_ = false;
  std::vector<Ref<Component>> startQueue_;
  std::vector<RoutineEntry> routines_;
  std::vector<RoutineEntry> newRoutines_;
  bool inRoutinePass_ = false;
  std::vector<Call> calls_;
  uint64_t nextCallId_ = 1;
  std::vector<PendingDestroy> destroys_;
  std::vector<Component*> doomedComponents_;

  // Calls fn on every system in frame order; a system made while it runs joins at the end and
  // takes its place once no pass is running (a pass may start another, e.g. a removal).
  template <class F> void eachSystem(F&& fn);
  void addSystem(std::unique_ptr<EngineSystem> s);

  std::vector<std::unique_ptr<EngineSystem>> systems_;  // in creation order
  std::vector<EngineSystem*> ordered_;                  // in frame order
  bool orderDirty_ = false;
  int systemPasses_ = 0;
  std::map<std::type_index, EngineSystem*> systemsByType_;

  double timeScale_ = 1, delta_ = 0, time_ = 0, realtime_ = 0, fixedAccum_ = 0;
  uint64_t frame_ = 0;
  int targetFps_ = 60;
  bool inFixed_ = false, building_ = false, quit_ = false, inFrame_ = false;
};

// Short forms for game code.
struct Time {
  static double deltaTime() { return Engine::current().deltaTime(); }
  static double unscaledDeltaTime() { return Engine::current().unscaledDeltaTime(); }
  static double time() { return Engine::current().time(); }
  static double realtimeSinceStartup() { return Engine::current().realtime(); }
  static double timeScale() { return Engine::current().timeScale(); }
  static void setTimeScale(double s) { Engine::current().setTimeScale(s); }
  static double fixedDeltaTime() { return Engine::kFixedStep; }
  static uint64_t frameCount() { return Engine::current().frameCount(); }
  static void setTargetFrameRate(int fps) { Engine::current().setTargetFrameRate(fps); }
};

// ---- template definitions ----

template <class T> T& Engine::system() {
  auto it = systemsByType_.find(std::type_index(typeid(T)));
  if (it != systemsByType_.end()) return *static_cast<T*>(it->second);
  auto s = std::make_unique<T>();
  T& ref = *s;
  systemsByType_[std::type_index(typeid(T))] = s.get();
  addSystem(std::move(s));
  return ref;
}

template <class F> void Engine::eachSystem(F&& fn) {
  if (orderDirty_ && systemPasses_ == 0) {
    std::stable_sort(ordered_.begin(), ordered_.end(),
                     [](const EngineSystem* a, const EngineSystem* b) { return a->order() < b->order(); });
    orderDirty_ = false;
  }
  struct Pass {
    int& n;
    explicit Pass(int& c) : n(++c) {}
    ~Pass() { --n; }
  } pass(systemPasses_);
  for (size_t i = 0; i < ordered_.size(); ++i) fn(*ordered_[i]);
}

template <class T> T* Engine::findSystem() const {
  auto it = systemsByType_.find(std::type_index(typeid(T)));
  return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
}

template <class T> T* Engine::findComponent() const {
  T* found = nullptr;
  forEachRoot([&](GameObject& r) {
    if (!found) found = r.getComponentInChildren<T>(false);
  });
  return found;
}

template <class T> std::vector<T*> Engine::findComponents(bool includeInactive) const {
  std::vector<T*> out;
  forEachRoot([&](GameObject& r) {
    auto v = r.getComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), v.begin(), v.end());
  });
  return out;
}

}  // namespace ct
