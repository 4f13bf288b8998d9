#pragma once

#include <string>

#include "base/Geometry.h"
#include "sprite/Sprite.h"

// The little walking character of the review drop: a sprite that trails sparkles (a particle
// effect drawn behind it, at its centre, that removes itself when it has burnt out) and says
// its colour word. The base's addTouchSprite places it, walks it and removes it.
class MQFWNewSprite : public kiln::Sprite {
 public:
  static constexpr const char* kTrailFile = "s197follow.plist";
  static constexpr int kTrailZOrder = -100;

  // Autoreleased; null when the frame is missing. The tag and point are the caller's to set
  // on the character; they are not used here.
  static MQFWNewSprite* CreateSpriteWithFrameName(const std::string& frameName, int tag,
                                                  kiln::Vec2 point);
  using kiln::Sprite::initWithFrameName;
  bool initWithFrameName(const std::string& frameName, int tag, kiln::Vec2 point);
  const char* className() const override { return "MQFWNewSprite"; }

  // The word call-back: text is a colour tag in decimal. Logs "whichColor = <tag>" and plays
  // the word of a catalogue tag in the language of this moment; other tags play nothing.
  void showWord(const std::string& text);

  MQFWNewSprite() = default;
};
