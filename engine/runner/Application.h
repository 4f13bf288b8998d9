#pragma once

#include <functional>
#include <memory>

namespace kiln {

// The game's application: the object the host's first renderer initialisation creates.
// Subclasses override the three life-cycle steps.
class Application {
 public:
  virtual ~Application();

  // Builds the first scene (or hands it to whoever will run it). Returns false on failure.
  virtual bool launchFinished() = 0;
  virtual void enteredBackground() = 0;
  virtual void willEnterForeground() = 0;

  // The running application, or null before launch.
  static Application* shared();

  // ---- host glue (the desktop host and the JNI library call these)
  using Factory = std::function<std::unique_ptr<Application>()>;
  // Renderer initialisation with the surface size in pixels. The first call sets the frame
  // size, creates the application and launches it; a later call means the rendering context
  // was lost and re-created: textures and shaders are reloaded, nothing is relaunched.
  static void surfaceReady(int width, int height, const Factory& factory);
  static void enterBackground();
  static void enterForeground();
  // Hooks run after a re-created rendering context (the GL renderer reloads its shaders).
  static int addContextRecreatedHook(std::function<void()> hook);
  static void removeContextRecreatedHook(int id);
  // Forgets the application (tests and a host shutting down).
  static void reset();
};

}  // namespace kiln
