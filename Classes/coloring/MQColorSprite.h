#pragma once

#include <string>

#include "sprite/Sprite.h"

namespace kiln {
class Action;
}

// A paint pot of the palette: a character pot that idles (breathAction), gets excited while
// it is the picked colour (angryAction) and shows its colour word above itself for 2 s while
// the word is spoken (showWord). Frames are named "<prefix><n>.png".
//
// The pot owns its word sprite (a child, hidden until showWord) for catalogue tags only. The
// node tag is not touched here: the creator sets it.
class MQColorSprite : public kiln::Sprite {
 public:
  // A pot showing the named sprite frame, autoreleased; null when the frame is missing.
  static MQColorSprite* CreateSpriteWithFrameName(const std::string& frameName, int tag);
  using kiln::Sprite::initWithFrameName;
  bool initWithFrameName(const std::string& frameName, int tag);
  const char* className() const override { return "MQColorSprite"; }

  // Copies the three frame-name prefixes, in this argument order.
  void setImagesName(const std::string& breath, const std::string& jump, const std::string& angry);

  // Idle: stops the pot's other actions, then breath frames 5..8 at 0.2 s, forever.
  void breathAction();
  // Excited: stops the pot's other actions, then angry frames 1..4 at 0.1 s, forever.
  void angryAction();
  // Speaks the colour word and shows the word picture for 2 s; a second call within the 2 s
  // starts the 2 s again. Does nothing for a tag outside the catalogue.
  void showWord();
  // Call-back of showWord: hides the given word sprite.
  void removeWord(kiln::Node* node);

  int colorTag() const { return colorTag_; }
  // Null for a tag outside the catalogue.
  kiln::Sprite* wordSprite() const { return wordSprite_; }
  const std::string& breathPrefix() const { return breathPrefix_; }
  const std::string& jumpPrefix() const { return jumpPrefix_; }
  const std::string& angryPrefix() const { return angryPrefix_; }

  MQColorSprite() = default;

 protected:
  ~MQColorSprite() override;

 private:
  kiln::Sprite* wordSprite_ = nullptr;  // a child
  int colorTag_ = 0;
  std::string angryPrefix_;
  std::string breathPrefix_;
  std::string jumpPrefix_;
  // The last show-word sequence, retained while the pot may still stop it.
  kiln::Retained<kiln::Action> wordAction_;
};
