#pragma once
// Handles that read as null once their target is removed.
#include <memory>
#include <type_traits>

namespace ct {

// Shared between an object and every handle to it; the object clears it when removed.
struct LifeToken {
  void* target = nullptr;
};

class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
  // Copies are new objects with their own identity.
  Object(const Object&) : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { token_->target = nullptr; }

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  // Marks the object dead for every handle, ahead of its memory being freed.
  void expireHandles() { token_->target = nullptr; }
  bool handlesAlive() const { return token_->target != nullptr; }

 private:
  std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) { reset(o.get()); }

  void reset(T* p = nullptr) {
    if (p) {
      ptr_ = p;
      token_ = static_cast<const Object*>(p)->lifeToken();
    } else {
      ptr_ = nullptr;
      token_.reset();
    }
  }

  T* get() const { return token_ && token_->target ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

template <class R> inline constexpr bool kIsRef = false;
template <class T> inline constexpr bool kIsRef<Ref<T>> = true;

}  // namespace ct
