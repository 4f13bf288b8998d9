#include "JniRendering.h"

#include <EGL/egl.h>

#include "base/Log.h"

void attachRendererIfContextCurrent() {
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
    kiln::log("jni: no GL context is current; running without drawing");
    return;
  }
  // The GL renderer attaches here once the drawing module provides it to hosts.
}
