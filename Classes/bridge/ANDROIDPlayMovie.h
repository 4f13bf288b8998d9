#pragma once

namespace kiln {
class Scene;
}

// Holds the first scene while the host plays the intro video, and runs it when the video ends.
// A plain heap object; at most one exists, named by the shared player while it is pending.
class ANDROIDPlayMovie {
 public:
  // Makes the one pending player holding the scene (which carries an extra reference).
  static ANDROIDPlayMovie* create(kiln::Scene* scene);
  static ANDROIDPlayMovie* sharePlayer();
  // Asks the host to play the intro video.
  static void PlayVideo();

  bool init(kiln::Scene* scene);
  // Runs the held scene as the first scene, drops the extra reference and destroys this player.
  void moviePlayEnd();

 private:
  kiln::Scene* scene_ = nullptr;
};
