#pragma once

namespace kiln {

// Stops the process with one line naming the service: a service used while no engine runs is
// a programmer's mistake (start the engine's runtime first).
[[noreturn]] void reportMissingService(const char* name);

// The one instance of a service that the running engine owns, behind the service's
// `instance()` accessor. The runtime installs each service when it starts and removes it when
// it stops; the service's lifetime is the runtime's.
template <class T>
class Service {
 public:
  static T& get(const char* name) {
    if (!installed_) reportMissingService(name);
    return *installed_;
  }
  // Null while no engine runs.
  static T* find() { return installed_; }
  static void install(T* service) { installed_ = service; }

 private:
  inline static T* installed_ = nullptr;
};

}  // namespace kiln
