#pragma once

#include <functional>
#include <string>

#include "base/Geometry.h"
#include "base/Object.h"

namespace kiln {
class MenuItem;
class Node;
}  // namespace kiln

// Process-wide state of the user centre: whether the main menu has launched, and the unit
// request a host page made (served once the menu is up).
class MQUserSingleton : public kiln::Object {
 public:
  static MQUserSingleton* getInstance();
  // True once the singleton was created (the native entries only act through it then).
  static bool exists();

  void setIsLaunched(bool launched) { launched_ = launched; }
  bool isLaunched() const { return launched_; }

  // Serves the pending unit request: 83, 84 and 85 open the quiz-level loader for the
  // Christmas tree, the wuffles and the drinks; other ids open nothing. Cleared afterwards.
  void openTheLevelGame();
  // Opens the word quiz through a 1 s fade; before the menu has launched the request is held
  // instead (a later unit request replaces it, and it replaces a held unit request).
  void toStarGame();
  // Serves what a host page asked for before the menu launched (the main menu's entry).
  void serveHeldRequests();

  // Native entries of the credits activity.
  static void jniCallBack_openTheLevel(int unitId);
  static void jniCallBack_toStarGame();
  static void jni_openVideoActivity();
  static void jni_openUsercenter();

  // A one-item menu button: pictures from files (or sprite frames) for the normal and the
  // pressed state, both anchored at `anchor`, the pressed one scaled; the item sits in a new
  // menu at the origin, added to `parent` with the z-order and tag. Returns the item (null
  // when a picture is missing); the caller places it.
  using ItemCallback = std::function<void(kiln::MenuItem*)>;
  static kiln::MenuItem* createMQMenuItemImage(const std::string& normal,
                                               const std::string& pressed, kiln::Vec2 anchor,
                                               float pressedScaleX, float pressedScaleY,
                                               kiln::Node* parent, ItemCallback callback,
                                               int zOrder, int tag);
  static kiln::MenuItem* createMQMenuItemImageBySpriteFrame(
      const std::string& normal, const std::string& pressed, kiln::Vec2 anchor, float pressedScaleX,
      float pressedScaleY, kiln::Node* parent, ItemCallback callback, int zOrder, int tag);

  static int pendingRequest();
  // Drops the singleton and the pending request (tests; a fresh process starts this way).
  static void resetForTests();

 private:
  bool launched_ = false;
};
