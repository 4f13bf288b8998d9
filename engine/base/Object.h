#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace kiln {

// Reference-counted base of every engine object.
//
// An object starts with one reference owned by its creator. `autorelease()` hands that
// reference to the frame's autorelease pool, which releases it when the frame ends; whoever
// wants the object to outlive the frame retains it (a parent retains its children, an
// action manager its actions). `create()`-style factories return autoreleased objects.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  void retain();
  // Drops one reference; the object is deleted when none is left.
  void release();
  // Hands one reference to the current autorelease pool. Returns this.
  Object* autorelease();

  std::uint32_t referenceCount() const { return references_; }
  // A number unique to this object for the life of the process (never reused).
  std::uint64_t objectId() const { return id_; }

  // Number of live engine objects; tests use it to prove that nothing leaks.
  static std::int64_t liveCount();

 protected:
  Object();
  virtual ~Object();

 private:
  std::uint32_t references_ = 1;
  std::uint64_t id_;
};

// Creates T with `new`, runs `init` on it with args (a member function such as
// &T::initWithFrameName, or anything callable with a T* first) and autoreleases it; returns
// null (and frees the object) when init returns false. The body of a factory for a class
// whose initialiser has a name of its own.
template <class T, class Init, class... Args>
T* createAutoreleasedWith(Init&& init, Args&&... args) {
  T* object = new T();
  if (!std::invoke(std::forward<Init>(init), object, std::forward<Args>(args)...)) {
    object->release();
    return nullptr;
  }
  object->autorelease();
  return object;
}

// The same with the initialiser `init(args...)`: the usual body of a `create()` factory.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
  return createAutoreleasedWith<T>(
      [](T* object, Args&&... forwarded) { return object->init(std::forward<Args>(forwarded)...); },
      std::forward<Args>(args)...);
}

// A strong reference: retains on copy, releases on destruction.
template <class T>
class Retained {
 public:
  Retained() = default;
  Retained(T* object) : object_(object) {  // NOLINT: implicit on purpose
    if (object_) object_->retain();
  }
  Retained(const Retained& other) : Retained(other.object_) {}
  Retained(Retained&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Retained& operator=(Retained other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Retained() {
    if (object_) object_->release();
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset() { Retained().swap(*this); }
  void swap(Retained& other) noexcept { std::swap(object_, other.object_); }

 private:
  T* object_ = nullptr;
};

}  // namespace kiln
