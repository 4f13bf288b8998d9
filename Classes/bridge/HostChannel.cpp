#include "bridge/HostChannel.h"

#include <map>

namespace {
HostChannel* installed = nullptr;
std::map<int, std::function<void(const HostCall&)>>& listeners() {
  static std::map<int, std::function<void(const HostCall&)>> all;
  return all;
}
int nextListener = 1;
}  // namespace

void setHostChannel(HostChannel* channel) { installed = channel; }

HostChannel* hostChannel() { return installed; }

bool callHost(const std::string& className, const std::string& method,
              const std::string& signature, const std::vector<HostArgument>& args, bool* result) {
  bool found = installed && installed->callStatic(className, method, signature, args, result);
  HostCall call{className, method, signature, args, found};
  auto copy = listeners();
  for (auto& [id, listener] : copy) listener(call);
  return found;
}

int addHostCallListener(std::function<void(const HostCall&)> listener) {
  int id = nextListener++;
  listeners()[id] = std::move(listener);
  return id;
}

void removeHostCallListener(int id) { listeners().erase(id); }
