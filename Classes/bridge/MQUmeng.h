#pragma once

#include <string>

// Analytics message kinds.
enum UMengEventType { UMengEvent = 0, UMengPageBegin = 1, UMengPageEnd = 2 };

// Sends one analytics message to the host; silent when the host lacks the method.
void sendUmengMsg(const std::string& name, UMengEventType kind);

class MQUmeng {
 public:
  static void beginLogPageView(const char* name) { sendUmengMsg(name, UMengPageBegin); }
  static void endLogPageView(const char* name) { sendUmengMsg(name, UMengPageEnd); }
};
