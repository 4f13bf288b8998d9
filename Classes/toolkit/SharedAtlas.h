#pragma once

#include <string>

// An atlas that several live layers of one kind use at once. A layer holds the atlas while it
// lives; the frames leave the frame cache when the last holder goes. Two menus can be alive
// together (a double press builds a second before the first runs), and the one thrown away
// must not take the running one's frames with it.
class SharedAtlas {
 public:
  SharedAtlas() = default;
  ~SharedAtlas();
  SharedAtlas(const SharedAtlas&) = delete;
  SharedAtlas& operator=(const SharedAtlas&) = delete;

  // Loads the atlas (or counts one more holder of it). False when it cannot be loaded; the
  // frame cache has logged why. One atlas per holder: a second call is refused.
  bool hold(const std::string& plist);
  // Stops holding it (the destructor does this too); the last holder removes the frames.
  void release();

 private:
  std::string plist_;
};
