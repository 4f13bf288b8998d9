#pragma once

#include <string>

#include "corner/CornerPage.h"

namespace kiln {
class Sprite;
}

// The grown-ups' corner, behind the gate: sound, language, play time, what was played,
// pictures and privacy, one tab at a time. "Back to the game" (or the back key) closes it.
class GrownUpsCorner : public CornerPage {
 public:
  enum class Tab { Sound, Language, PlayTime, Played, Pictures, Privacy };

  static GrownUpsCorner* create();
  bool init() override;
  const char* className() const override { return "GrownUpsCorner"; }
  const char* pageName() const override { return "corner"; }

  Tab tab() const { return tab_; }
  void showTab(Tab tab);

 private:
  struct Slider {
    kiln::Sprite* track = nullptr;
    kiln::Sprite* knob = nullptr;
    bool music = true;
  };

  void buildSound();
  void buildLanguage();
  void buildPlayTime();
  void buildPlayed();
  void buildPictures();
  void buildPrivacy();
  // A question over the whole page with "yes" and "cancel"; yes runs `action`.
  void confirm(const std::string& question, const std::string& yes, std::function<void()> action);
  void addSlider(Slider& slider, float y, int percent, bool music);
  void moveSlider(Slider& slider, float x, bool store);
  void showPercent(Slider& slider, int percent);

  bool freeTouchBegan(kiln::Vec2 point) override;
  void freeTouchMoved(kiln::Vec2 point) override;
  void freeTouchEnded(kiln::Vec2 point) override;
  void closed(bool byClose) override;

  Tab tab_ = Tab::Sound;
  kiln::Node* content_ = nullptr;
  kiln::Node* modal_ = nullptr;
  Slider sliders_[2];
  Slider* dragging_ = nullptr;
  int languageAtOpen_ = 1;
  std::string pairAtOpen_;
};
