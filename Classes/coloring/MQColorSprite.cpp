/*
 * A paint pot that loops one of two frame animations and can show and speak its colour's word.
 * Creation attaches a hidden word picture when the catalogue knows the tag; setImagesName must
 * then supply the prefixes before breathAction or angryAction can find their frames. Those two
 * replace each other on the pot, while the word's timing runs on the word picture and is untouched
 * by the switch.
 */
#include "coloring/MQColorSprite.h"

#include "action/Actions.h"
#include "audio/AudioEngine.h"
#include "coloring/ColorCatalogue.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/FrameAnimations.h"

namespace {

// ---- data tables

constexpr int kBreathFirstFrame = 5;
// With four frames a loop, angry plays 1 to 4 in 0.4 s and breathing plays 5 to 8 in 0.8 s.
constexpr int kAngryFirstFrame = 1;
constexpr int kAnimationFrames = 4;
constexpr float kBreathDelay = 0.2f;
constexpr float kAngryDelay = 0.1f;
constexpr float kWordScale = 0.8f;
constexpr float kWordSeconds = 2.0f;

// Frames first..first+count-1 of the plain form, forever.
void playFrames(kiln::Node* node, const std::string& prefix, int first, float delay) {
  std::vector<kiln::Retained<kiln::Object>> frames;
  for (int i = 0; i < kAnimationFrames; ++i) {
    std::string name =
        FrameAnimations::frameName(prefix, first + i, FrameAnimations::NameForm::Plain);
    // A frame missing from the cache is skipped and the loop gets shorter; with none left, nothing
    // starts and the node keeps its picture.
    if (kiln::SpriteFrame* frame = kiln::SpriteFrameCache::instance().frame(name)) {
      frames.emplace_back(frame);
    }
  }
  if (frames.empty()) return;
  auto* animation = kiln::FrameAnimation::create(std::move(frames), delay);
  if (auto* forever = kiln::RepeatForever::create(kiln::Animate::create(animation))) {
    node->runAction(forever);
  }
}

}  // namespace

// ---- creation

MQColorSprite* MQColorSprite::CreateSpriteWithFrameName(const std::string& frameName, int tag) {
  return kiln::createAutoreleasedWith<MQColorSprite>(
      [](MQColorSprite* pot, const std::string& name, int colorTag) {
        return pot->initWithFrameName(name, colorTag);
      },
      frameName, tag);
}

bool MQColorSprite::initWithFrameName(const std::string& frameName, int tag) {
  if (!kiln::Sprite::initWithFrameName(frameName)) return false;
  colorTag_ = tag;
  angryPrefix_.clear();
  breathPrefix_.clear();
  jumpPrefix_.clear();
  // A tag outside the catalogue still gives a working pot, only without a word. This test also
  // allows the unchecked dereference of find below.
  if (!ColorCatalogue::contains(tag)) return true;

  const ColorCatalogue::ColorEntry& entry = *ColorCatalogue::find(tag);
  kiln::Sprite* word = kiln::Sprite::createWithFrameName(ColorCatalogue::wordPictureOf(tag));
  if (!word) return true;  // the pot still works without its word picture
  kiln::Size size = getContentSize();
  // Centred over the pot, wordHeight above its top edge: a pot 120 high with wordHeight 30 puts
  // the word at y = 150.
  word->setPosition(size.width / 2, size.height + entry.wordHeight);
  word->setVisible(false);
  word->setScale(kWordScale);
  addChild(word);
  wordSprite_ = word;
  return true;
}

void MQColorSprite::setImagesName(const std::string& breath, const std::string& jump,
                                  const std::string& angry) {
  // Only stores the names; a loop already running keeps its frames until the next breathAction or
  // angryAction.
  breathPrefix_ = breath;
  jumpPrefix_ = jump;
  angryPrefix_ = angry;
}

// ---- the pot's own steps

void MQColorSprite::breathAction() {
  // Ends everything running on this node, a flight or a fade included, not just the other loop.
  stopAllActions();
  playFrames(this, breathPrefix_, kBreathFirstFrame, kBreathDelay);
}

void MQColorSprite::angryAction() {
  stopAllActions();
  playFrames(this, angryPrefix_, kAngryFirstFrame, kAngryDelay);
}

void MQColorSprite::showWord() {
  if (!ColorCatalogue::contains(colorTag_)) return;
  // Comes before the picture test, so a pot without a word picture still speaks.
  kiln::AudioEngine::instance().playEffect(ColorCatalogue::wordSoundOf(colorTag_));
  if (!wordSprite_) return;
  // A second pick within the 2 s starts them again.
  if (wordAction_) wordSprite_->stopAction(wordAction_.get());
  // Kept so that the next call can stop it: with picks at 0 s and 1.5 s the word hides at 3.5 s,
  // not at 2 s.
  wordAction_ = wordSprite_->runAction(kiln::Sequence::create(
      {kiln::Show::create(), kiln::DelayTime::create(kWordSeconds),
       kiln::CallFuncN::create([this](kiln::Node* word) { removeWord(word); })}));
}

void MQColorSprite::removeWord(kiln::Node* node) {
  // The word is hidden and stays a child, because the next showWord uses the same sprite again.
  if (node) node->setVisible(false);
}

// ---- destruction

MQColorSprite::~MQColorSprite() = default;
