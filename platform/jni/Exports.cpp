// The native entries a Java host calls: the engine's glue (GameGlue) and the host entries of
// the game (video end, close app, user-centre requests). All are called on the host's
// rendering thread.

#include <jni.h>

#include <memory>
#include <utility>

#include "JniHost.h"
#include "JniRendering.h"
#include "app/AppDelegate.h"
#include "bridge/MQUmeng.h"
#include "bridge/NativeEntries.h"
#include "input/KeyDispatcher.h"
#include "input/TouchDispatcher.h"
#include "runner/Application.h"
#include "runner/Engine.h"
#include "runner/Runtime.h"

namespace {

// Lives as long as the library, so the pointer given to setHostChannel stays valid when the
// runtime is restarted.
JniHost host;

// Stops the old runtime before starting the new one, so a second nativeConfigure replaces the
// first. The stop is called even when nothing has been started yet.
void startRuntime(kiln::RuntimeConfig config) {
  kiln::Runtime::stop();
  kiln::Runtime::start(std::move(config));
  setHostChannel(&host);
}

// A host that skips the configuration still gets a working engine, on the default folders.
kiln::Engine& engine() {
  // Later calls find the runtime running and leave it alone. nativeConfigure belongs before the
  // other entries, as a late one stops the runtime begun here.
  if (!kiln::Runtime::running()) startRuntime(AppDelegate::runtimeConfig());
  return kiln::Engine::instance();
}

kiln::Vec2 toDesign(float x, float y) {
  return engine().windowToDesign({x, y});
}

}  // namespace

extern "C" {

// The VM calls this when it loads the library. The JavaVM is passed on rather than a JNIEnv,
// because a JNIEnv belongs to a single thread. The load fails if the VM does not support the JNI
// version returned.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  JniHost::setVm(vm);
  return JNI_VERSION_1_4;
}

// ---- the engine's glue

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeConfigure(JNIEnv* env, jclass,
                                                                         jstring resources,
                                                                         jstring writable) {
  // Begins with the app's own configuration and replaces just the two folders, so the other
  // settings stay as AppDelegate gives them.
  kiln::RuntimeConfig config = AppDelegate::runtimeConfig();
  config.resourceRoot = fromJavaString(env, resources);
  config.writableFolder = fromJavaString(env, writable);
  startRuntime(std::move(config));
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeInit(JNIEnv*, jclass, jint width,
                                                                    jint height) {
  // Called only for its side effect: a runtime is running before the renderer is attached and the
  // surface reported. The delegate goes in as a factory, which leaves its creation to
  // surfaceReady.
  engine();
  attachRendererIfContextCurrent();
  kiln::Application::surfaceReady(width, height, [] { return std::make_unique<AppDelegate>(); });
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeStep(JNIEnv*, jclass,
                                                                    jfloat seconds) {
  engine().step(seconds);
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeTouchBegin(JNIEnv*, jclass, jint id,
                                                                          jfloat x, jfloat y) {
  // Both engine() and toDesign() may start the runtime, but whichever runs first does so and the
  // other finds it running.
  engine().touchDispatcher().touchBegan(id, toDesign(x, y));
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeTouchMove(JNIEnv*, jclass, jint id,
                                                                         jfloat x, jfloat y) {
  engine().touchDispatcher().touchMoved(id, toDesign(x, y));
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeTouchEnd(JNIEnv*, jclass, jint id,
                                                                        jfloat x, jfloat y) {
  engine().touchDispatcher().touchEnded(id, toDesign(x, y));
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeTouchCancel(JNIEnv*, jclass, jint id,
                                                                           jfloat x, jfloat y) {
  engine().touchDispatcher().touchCancelled(id, toDesign(x, y));
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeKeyBack(JNIEnv*, jclass) {
  engine().keyDispatcher().keyBack();
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeKeyMenu(JNIEnv*, jclass) {
  engine().keyDispatcher().keyMenu();
}

// Goes straight to Application without engine(), so unlike the step, touch and key entries it does
// not ask for a default runtime; nativeOnResume does the same.
JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeOnPause(JNIEnv*, jclass) {
  kiln::Application::enterBackground();
}

JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeOnResume(JNIEnv*, jclass) {
  kiln::Application::enterForeground();
}

// ---- the host's entries

JNIEXPORT void JNICALL
Java_com_mirquell_nativetools_AndroidToolsForNative_nativePlayMovieEnd(JNIEnv*, jclass) {
  // Here the Java side decides when the video is over; LocalHost reaches the same function from
  // endIntroWhenDue.
  native_entries::playMovieEnd();
}

JNIEXPORT void JNICALL Java_com_mirquell_nativetools_AndroidToolsForNative_nativeCloseApp(JNIEnv*,
                                                                                          jclass) {
  native_entries::closeApp();
}

// The VM finds this function by its exported name, so "Cancle" has to match the spelling of the
// Java method.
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

// kind carries the numeric value of a UMengEventType, so the enum's numbering is shared with the
// Java side and can't be changed here alone. The bare engine() call has a runtime running before
// the message is sent.
extern "C" JNIEXPORT void JNICALL Java_com_mirquell_engine_GameGlue_nativeSendAnalytics(
    JNIEnv* env, jclass, jstring name, jint kind) {
  engine();
  sendUmengMsg(fromJavaString(env, name), static_cast<UMengEventType>(kind));
}
