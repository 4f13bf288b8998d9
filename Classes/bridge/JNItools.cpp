/*
 * Sends static calls without arguments to one of two host activities and logs a fixed line when
 * the method is not found.
 */
#include "bridge/JNItools.h"

#include "base/Log.h"
#include "bridge/HostChannel.h"

namespace {
constexpr const char* kMissing = "jni:此方法不存在";
}

void JNItools::callJavaStaticVoidMathod(const char* method) {
  if (!callHost(kGameActivity, method, "()V", {})) kiln::logLine(kMissing);
}

void JNItools::callJavaStaticVoidMathod_UserPlugin(const char* method) {
  if (!callHost(kCreditsActivity, method, "()V", {})) kiln::logLine(kMissing);
}

void JNItools::callJavaPaseKeyBack() {
  callJavaStaticVoidMathod("sendMSG_ColoseAPPDialog");
}

bool JNItools::callJavaStaticGetbool(const char* method) {
  // Starts as false, so a host that finds the method but writes no answer counts as a no.
  bool answer = false;
  if (!callHost(kGameActivity, method, "()Z", {}, &answer)) {
    kiln::logLine(kMissing);
    return false;
  }
  return answer;
}
