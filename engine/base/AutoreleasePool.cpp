/*
 * Queues object pointers in one shared pool and releases each once per add.
 */
#include "base/AutoreleasePool.h"

#include <algorithm>

#include "base/Object.h"

namespace kiln {

AutoreleasePool& AutoreleasePool::current() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::add(Object* object) {
  if (object) objects_.push_back(object);
}

void AutoreleasePool::drain() {
  while (!objects_.empty()) {
    std::vector<Object*> batch;
    // Emptied before the loop, since a release may add to objects_ and invalidate iterators over
    // it.
    batch.swap(objects_);
    for (Object* object : batch) object->release();
  }
}

bool AutoreleasePool::contains(const Object* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace kiln
