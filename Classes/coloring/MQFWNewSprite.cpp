/*
 * Builds a walking character from a sprite frame, hangs a particle trail on it, and plays the
 * sound of a colour word when handed a colour tag as text.
 */
#include "coloring/MQFWNewSprite.h"

#include <cstdlib>

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "coloring/ColorCatalogue.h"
#include "particle/ParticleSystem.h"

MQFWNewSprite* MQFWNewSprite::CreateSpriteWithFrameName(const std::string& frameName, int tag,
                                                        kiln::Vec2 point) {
  return kiln::createAutoreleasedWith<MQFWNewSprite>(
      [](MQFWNewSprite* character, const std::string& name, int colorTag, kiln::Vec2 target) {
        return character->initWithFrameName(name, colorTag, target);
      },
      frameName, tag, point);
}

bool MQFWNewSprite::initWithFrameName(const std::string& frameName, int tag, kiln::Vec2 point) {
  if (!kiln::Sprite::initWithFrameName(frameName)) return false;
  // A character without its sparkles still walks and speaks.
  if (kiln::ParticleSystem* trail = kiln::ParticleSystem::create(kTrailFile)) {
    const kiln::Size size = getContentSize();
    // Positions count from the sprite's lower-left corner, so half the size is its centre: (40,
    // 30) for a frame of 80 x 60.
    trail->setPosition(size.width / 2, size.height / 2);
    trail->setAutoRemoveOnFinish(true);
    addChild(trail, kTrailZOrder);
  }
  return true;
}

void MQFWNewSprite::showWord(const std::string& text) {
  // atoi gives 0 for text that does not start with a number, so such text is looked up as tag 0.
  const int tag = std::atoi(text.c_str());
  kiln::log("whichColor = %d", tag);
  if (ColorCatalogue::contains(tag)) {
    kiln::AudioEngine::instance().playEffect(ColorCatalogue::wordSoundOf(tag));
  }
}
