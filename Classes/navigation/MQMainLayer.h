#pragma once

#include "scene/Layer.h"
#include "toolkit/SharedAtlas.h"

namespace kiln {
class Armature;
class MenuItem;
class Scene;
class Sprite;
}  // namespace kiln

// The main menu: title, the breathing biscuit that opens the unit chooser, the quiz star, the
// user-centre and video buttons, the language toggle, the dancing character with its rainbow,
// and the more-apps board. The back key asks the host to confirm closing the app.
class MQMainLayer : public kiln::Layer {
 public:
  static kiln::Scene* scene(bool returning);
  static MQMainLayer* create();
  bool init() override;
  const char* className() const override { return "MQMainLayer"; }

  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;

  bool touchBegan(kiln::Touch* touch) override;
  void keyBackClicked() override;

  void menuItemClick(kiln::MenuItem* item);
  void playTitleAudio();
  void actionTheTV(kiln::Node* item);
  void fadeOut();
  void rainbowFinished();

  // The date after which the more-apps board hangs on the menu (18 January 2017 08:55:12 UTC).
  static constexpr double kMoreAppsSince = 1484729712;

 protected:
  ~MQMainLayer() override;

 private:
  SharedAtlas atlas_;
  void buildContent();

  unsigned titleSoundId_ = 0;
  bool languageTouched_ = false;
  bool characterTapEnabled_ = true;
  kiln::Sprite* languageButton_ = nullptr;
  kiln::Sprite* chineseCaption_ = nullptr;
  kiln::Armature* character_ = nullptr;
};
