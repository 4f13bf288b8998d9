#pragma once

#include <functional>
#include <string>
#include <vector>

// The one way the game reaches its host (the Java side on a device, the desktop host here).
// JNItools and the analytics bridge call it; they never know which host answers.

struct HostArgument {
  enum class Kind { String, Int };
  Kind kind;
  std::string text;
  int number = 0;

  static HostArgument string(std::string s) { return {Kind::String, std::move(s), 0}; }
  static HostArgument integer(int n) { return {Kind::Int, {}, n}; }
};

class HostChannel {
 public:
  virtual ~HostChannel() = default;
  // Calls a static method. Returns false when the class or the method is missing on the host
  // (nothing was called). For "()Z" methods the answer goes to *result.
  virtual bool callStatic(const std::string& className, const std::string& method,
                          const std::string& signature, const std::vector<HostArgument>& args,
                          bool* result) = 0;
};

// What the trace hears of every host call, missing methods included.
struct HostCall {
  std::string className;
  std::string method;
  std::string signature;
  std::vector<HostArgument> args;
  bool found;
};

// Installs the host; null leaves the game without one (every call counts as missing).
void setHostChannel(HostChannel* channel);
HostChannel* hostChannel();

// Calls through the installed host and reports the call to the listeners.
bool callHost(const std::string& className, const std::string& method, const std::string& signature,
              const std::vector<HostArgument>& args, bool* result = nullptr);

int addHostCallListener(std::function<void(const HostCall&)> listener);
void removeHostCallListener(int id);
