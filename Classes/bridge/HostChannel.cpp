/*
 * Passes calls to the installed host and tells the listeners about them, found or not. The channel
 * is a bare pointer that is not deleted here, so its owner must install null or another channel
 * before destroying it.
 */
#include "bridge/HostChannel.h"

#include "base/Listeners.h"

namespace {
HostChannel* installed = nullptr;
kiln::Listeners<const HostCall&>& listeners() {
  static kiln::Listeners<const HostCall&> all;
  return all;
}
}  // namespace

void setHostChannel(HostChannel* channel) {
  installed = channel;
}

HostChannel* hostChannel() {
  return installed;
}

bool callHost(const std::string& className, const std::string& method, const std::string& signature,
              const std::vector<HostArgument>& args, bool* result) {
  // Without a host the call is skipped, found is false and *result stays untouched.
  bool found = installed && installed->callStatic(className, method, signature, args, result);
  listeners().notify(HostCall{className, method, signature, args, found});
  return found;
}

int addHostCallListener(std::function<void(const HostCall&)> listener) {
  return listeners().add(std::move(listener));
}

void removeHostCallListener(int id) {
  listeners().remove(id);
}
