#pragma once

#include <string>

// Static calls into the host's Java classes.
class JNItools {
 public:
  static constexpr const char* kGameActivity = "com/mirquell/fennerwick/WuffleGameActivity";
  static constexpr const char* kCreditsActivity = "com/mirquell/plugin/credits/MQCreditsActivity";

  // "()V" on the game activity; logs "jni:此方法不存在" when the method is missing.
  static void callJavaStaticVoidMathod(const char* method);
  // "()V" on the credits activity (the user centre's plugin), same logging.
  static void callJavaStaticVoidMathod_UserPlugin(const char* method);
  // Asks the host for its close-app confirmation.
  static void callJavaPaseKeyBack();
  // "()Z" on the game activity; false (and the log line) when the method is missing.
  static bool callJavaStaticGetbool(const char* method);
};
