#pragma once

#include "base/Object.h"
#include "scene/Layer.h"

namespace kiln {
class MenuItem;
}

// The overlay laid over the quiz after its last question: a dimmed screen, a turning halo, the
// finish picture and one or two more chosen by the stars earned, and a continue button whose
// press is handed back to the target with the button's tag.
class WinLayer : public kiln::Layer {
 public:
  // A member function of the target that takes the tag of the pressed button.
  using Callback = void (kiln::Object::*)(int);

  static WinLayer* createTheWinLayer(kiln::Object* target, Callback callback);
  template <class T>
  static WinLayer* createTheWinLayer(T* target, void (T::*callback)(int)) {
    return createTheWinLayer(static_cast<kiln::Object*>(target), static_cast<Callback>(callback));
  }
  // Stores the target (not retained: it must outlive the layer, as the quiz that holds the
  // layer does) and the call-back.
  using kiln::Layer::init;
  virtual bool init(kiln::Object* target, Callback callback);
  const char* className() const override { return "WinLayer"; }

  // Builds the content for `stars` stars; the caller then adds the layer to its own.
  void createTheLayer(int stars);
  void menuItemTheSelected(kiln::MenuItem* item);

  void onEnter() override;

  int stars() const { return stars_; }

  static constexpr int kHaloTag = 1001;
  static constexpr int kFinishTag = 1002;
  static constexpr int kFaceTag = 1003;
  static constexpr int kTryAgainTag = 1004;
  static constexpr int kMenuTag = 1007;
  static constexpr int kContinueTag = 1;

 protected:
  ~WinLayer() override;

 private:
  kiln::Object* target_ = nullptr;
  Callback callback_ = nullptr;
  int stars_ = 0;
};
