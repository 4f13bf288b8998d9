#include "coloring/MQFWNewSprite.h"

#include <cstdlib>

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "coloring/ColorCatalogue.h"

MQFWNewSprite* MQFWNewSprite::CreateSpriteWithFrameName(const std::string& frameName, int tag,
                                                        kiln::Vec2 point) {
  auto* character = new MQFWNewSprite();
  if (!character->initWithFrameName(frameName, tag, point)) {
    character->release();
    return nullptr;
  }
  character->autorelease();
  return character;
}

bool MQFWNewSprite::initWithFrameName(const std::string& frameName, int tag, kiln::Vec2 point) {
  return kiln::Sprite::initWithFrameName(frameName);
}

void MQFWNewSprite::showWord(const std::string& text) {
  const int tag = std::atoi(text.c_str());
  kiln::log("whichColor = %d", tag);
  if (ColorCatalogue::contains(tag)) {
    kiln::AudioEngine::instance().playEffect(ColorCatalogue::wordSoundOf(tag));
  }
}
