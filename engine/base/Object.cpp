/*
 * Counts references and deletes an object when its last one is dropped, while two process-wide
 * atomic counters track live objects and hand out ids.
 */
#include "base/Object.h"

#include <atomic>
#include <cassert>

#include "base/AutoreleasePool.h"
#include "base/Log.h"

namespace kiln {

namespace {
std::atomic<std::int64_t> liveObjects{0};
std::atomic<std::uint64_t> nextId{1};
}  // namespace

Object::Object() : id_(nextId++) {
  ++liveObjects;
}

Object::~Object() {
  --liveObjects;
}

void Object::retain() {
  assert(references_ > 0 && "retain of a released object");
  ++references_;
}

void Object::release() {
  assert(references_ > 0 && "release of a released object");
  if (references_ == 0) {
    log("kiln: release of an object that has no reference left");
    return;
  }
  // No member may be touched after this line, since the object may be gone.
  if (--references_ == 0) delete this;
}

Object* Object::autorelease() {
  AutoreleasePool::current().add(this);
  return this;
}

std::int64_t Object::liveCount() {
  return liveObjects.load();
}

}  // namespace kiln
