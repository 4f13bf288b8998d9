/*
 * Passes a name and a kind to the host's analytics method, ignoring whether it was found.
 */
#include "bridge/MQUmeng.h"

#include "bridge/HostChannel.h"
#include "bridge/JNItools.h"

void sendUmengMsg(const std::string& name, UMengEventType kind) {
  callHost(JNItools::kGameActivity, "sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V",
           {HostArgument::string(name), HostArgument::integer(static_cast<int>(kind))});
}
