#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the engine once per frame,
// after every component's per-frame step.
#include <coroutine>
#include <functional>
#include <memory>

namespace ct {

class Component;

enum class WaitKind { None, Frame, Scaled, Real, Until, Routine };

// Shared between a running routine and every handle to it.
struct RoutineState {
  bool done = false;
  bool stopRequested = false;
};

class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const { return state_ && !state_->done; }
  bool valid() const { return static_cast<bool>(state_); }
  const std::shared_ptr<RoutineState>& state() const { return state_; }
  bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

  // co_await a handle waits until that routine has finished.
  bool await_ready() const noexcept { return !running(); }
  template <class P> void await_suspend(std::coroutine_handle<P> h) const noexcept {
    h.promise().waitKind = WaitKind::Routine;
    h.promise().waitRoutine = state_;
  }
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<RoutineState> state_;
};

class Routine {
 public:
  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    double waitUntil = 0;  // scaled or real time at which the wait ends
    std::function<bool()> waitPredicate;
    std::shared_ptr<RoutineState> waitRoutine;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  // The engine takes the frame over when the routine is started.
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  Handle h_{};
};

// Awaitables. Waits that end "now" still last until the next frame at least.
struct WaitSeconds {
  double seconds;
  bool scaled;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().waitKind = WaitKind::Frame; }
  void await_resume() const noexcept {}
};
struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().waitKind = WaitKind::Until;
    h.promise().waitPredicate = pred;
  }
  void await_resume() const noexcept {}
};

// Scaled game time: a time scale of 0 holds the wait.
inline WaitSeconds seconds(double s) { return {s, true}; }
// Real time: runs on while the game is paused.
inline WaitSeconds realtime(double s) { return {s, false}; }
inline WaitFrame nextFrame() { return {}; }
inline WaitUntil until(std::function<bool()> pred) { return {std::move(pred)}; }

}  // namespace ct
