#pragma once

// Drawing for the JNI library: when the host's GL context is current at renderer
// initialisation, the engine draws into it; with none (a desktop JVM) it runs without drawing.
void attachRendererIfContextCurrent();
