#pragma once

#include <vector>

namespace kiln {

class Object;

// Holds the references handed over by `Object::autorelease()` and releases them when drained.
// The engine drains the pool once at the end of every frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& current();

  void add(Object* object);
  // Releases every object added so far. Objects autoreleased while draining (by destructors)
  // are released in the same drain.
  void drain();
  std::size_t size() const { return objects_.size(); }
  bool contains(const Object* object) const;

 private:
  std::vector<Object*> objects_;
};

}  // namespace kiln
