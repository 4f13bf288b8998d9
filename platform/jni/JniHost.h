#pragma once

#include <jni.h>

#include "bridge/HostChannel.h"

// Reaches the Java host through static method calls. Classes and methods are looked up at
// each call; a missing one, or an exception thrown by the host, is cleared so the JVM never
// aborts, and the call counts as not made.
class JniHost : public HostChannel {
 public:
  static void setVm(JavaVM* vm);
  static JavaVM* vm();
  // The JNI environment of the calling thread, or null.
  static JNIEnv* env();

  bool callStatic(const std::string& className, const std::string& method,
                  const std::string& signature, const std::vector<HostArgument>& args,
                  bool* result) override;
};

// A Java string from UTF-8 text (through UTF-16, so characters outside the basic plane reach
// Java intact), and back.
jstring toJavaString(JNIEnv* env, const std::string& utf8);
std::string fromJavaString(JNIEnv* env, jstring text);
