// The native entries a Java host calls: the engine's glue (GameGlue) and the host entries of
// the game (video end, close app, user-centre requests). All are called on the host's
// rendering thread.

#include <jni.h>

#include <memory>

#include "JniHost.h"
#include "JniRendering.h"
#include "app/AppDelegate.h"
#include "audio/AudioEngine.h"
#include "audio/SilentAudioBackend.h"
#include "bridge/MQUmeng.h"
#include "bridge/NativeEntries.h"
#include "input/KeyDispatcher.h"
#include "input/TouchDispatcher.h"
#include "net/HttpClient.h"
#include "resource/FileSystem.h"
#include "runner/Application.h"
#include "runner/Engine.h"
#include "storage/Settings.h"

namespace {

JniHost host;
int httpHook = 0;

void ensureServices() {
  if (hostChannel() != &host) setHostChannel(&host);
  if (!httpHook) {
    httpHook = kiln::Engine::instance().addFrameStartHook(
        [] { kiln::HttpClient::instance().deliverCompleted(); });
  }
}

kiln::Vec2 toDesign(float x, float y) {
  return kiln::Engine::instance().windowToDesign({x, y});
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  JniHost::setVm(vm);
  return JNI_VERSION_1_4;
}

// ---- the engine's glue

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeConfigure(JNIEnv* env, jclass,
                                                                         jstring resources,
                                                                         jstring writable) {
  kiln::FileSystem& fs = kiln::FileSystem::instance();
  fs.setResourceRoot(fromJavaString(env, resources));
  fs.setWritableFolder(fromJavaString(env, writable));
  kiln::Settings::instance().reload();
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeInit(JNIEnv*, jclass, jint width,
                                                                    jint height) {
  ensureServices();
  if (!kiln::Application::shared()) {
    kiln::AudioEngine::instance().setBackend(std::make_unique<kiln::SilentAudioBackend>());
  }
  attachRendererIfContextCurrent();
  kiln::Application::surfaceReady(width, height, [] { return std::make_unique<AppDelegate>(); });
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeStep(JNIEnv*, jclass,
                                                                    jfloat seconds) {
  kiln::Engine::instance().step(seconds);
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeTouchBegin(JNIEnv*, jclass, jint id,
                                                                          jfloat x, jfloat y) {
  kiln::Engine::instance().touchDispatcher().touchBegan(id, toDesign(x, y));
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeTouchMove(JNIEnv*, jclass, jint id,
                                                                         jfloat x, jfloat y) {
  kiln::Engine::instance().touchDispatcher().touchMoved(id, toDesign(x, y));
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeTouchEnd(JNIEnv*, jclass, jint id,
                                                                        jfloat x, jfloat y) {
  kiln::Engine::instance().touchDispatcher().touchEnded(id, toDesign(x, y));
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeTouchCancel(JNIEnv*, jclass, jint id,
                                                                           jfloat x, jfloat y) {
  kiln::Engine::instance().touchDispatcher().touchCancelled(id, toDesign(x, y));
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeKeyBack(JNIEnv*, jclass) {
  kiln::Engine::instance().keyDispatcher().keyBack();
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeKeyMenu(JNIEnv*, jclass) {
  kiln::Engine::instance().keyDispatcher().keyMenu();
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeOnPause(JNIEnv*, jclass) {
  kiln::Application::enterBackground();
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeOnResume(JNIEnv*, jclass) {
  kiln::Application::enterForeground();
}

// ---- the host's entries

JNIEXPORT void JNICALL
Java_com_mirquell_nativetools_AndroidToolsForNative_nativePlayMovieEnd(JNIEnv*, jclass) {
  native_entries::playMovieEnd();
}

JNIEXPORT void JNICALL Java_com_mirquell_nativetools_AndroidToolsForNative_nativeCloseApp(JNIEnv*,
                                                                                          jclass) {
  native_entries::closeApp();
}

JNIEXPORT void JNICALL
Java_com_mirquell_nativetools_AndroidToolsForNative_nativeCancleCloseApp(JNIEnv*, jclass) {
  native_entries::cancelCloseApp();
}

JNIEXPORT void JNICALL Java_com_mirquell_plugin_credits_MQCreditsActivity_nativeOpenLevel(JNIEnv*,
                                                                                          jclass,
                                                                                          jint id) {
  native_entries::openLevel(id);
}

JNIEXPORT void JNICALL Java_com_mirquell_plugin_credits_MQCreditsActivity_nativeToStarGame(JNIEnv*,
                                                                                           jclass) {
  native_entries::toStarGame();
}

}  // extern "C"

extern "C" JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeSendAnalytics(
    JNIEnv* env, jclass, jstring name, jint kind) {
  ensureServices();
  sendUmengMsg(fromJavaString(env, name), static_cast<UMengEventType>(kind));
}
