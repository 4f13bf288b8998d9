#pragma once

// The native entries the host calls, shared by the JNI library and the desktop host.
// All run on the engine's main thread.
namespace native_entries {

void playMovieEnd();
void closeApp();
void cancelCloseApp();
void openLevel(int unitId);
void toStarGame();

}  // namespace native_entries
