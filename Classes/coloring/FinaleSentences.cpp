/*
 * Shows and speaks two closing sentences one after the other, as chains of timed actions. say()
 * picks the form: a bubble makes its own box with the sentence inside and removes it at the end, a
 * caption moves and reuses sprites it is given, and a card plays two frames beside a box.
 * prepare() makes a box and a sentence out of sight and hands them back to the caller. The delayed
 * steps carry their own copy of the lines, but the parent and sprites named there must still exist
 * when they run.
 */
#include "coloring/FinaleSentences.h"

#include <vector>

#include "action/Actions.h"
#include "audio/AudioEngine.h"
#include "sprite/Sprite.h"
#include "toolkit/FrameAnimations.h"

namespace FinaleSentences {

namespace {

void playSound(const std::string& file) {
  kiln::AudioEngine::instance().playEffect(file);
}

kiln::FiniteTimeAction* call(std::function<void()> step) {
  return kiln::CallFunc::create(std::move(step));
}

// ---- Bubble: the sentence inside its box

void bubbleSecond(const Lines& lines, kiln::Node* box) {
  if (lines.onSecond) lines.onSecond();
  // The box holds nothing but its sentence.
  auto* sentence = box->getChildren().empty()
                       ? nullptr
                       : dynamic_cast<kiln::Sprite*>(box->getChildren().front());
  playSound(lines.secondSound);
  // Null when the first frame was missing; the box then still runs its time and calls done.
  if (sentence) {
    sentence->setDisplayFrameByName(lines.secondFrame);
    // The first half faded the sentence out by its own action, so its opacity is put back here;
    // the fade-in below runs on the box.
    if (lines.fade > 0) sentence->setOpacity(255);
  }
  std::vector<kiln::FiniteTimeAction*> steps;
  if (lines.fade > 0) steps.push_back(kiln::FadeIn::create(lines.fade));
  steps.push_back(kiln::DelayTime::create(lines.secondShown));
  steps.push_back(kiln::CallFuncN::create([done = lines.done](kiln::Node* node) {
    // The box goes, with its sentence, before done runs, so the callback no longer finds it in the
    // parent.
    node->removeFromParentAndCleanup(true);
    if (done) done();
  }));
  box->runAction(kiln::Sequence::create(steps));
}

void sayInBubble(const Lines& lines) {
  kiln::Sprite* box = kiln::Sprite::createWithFrameName(lines.boxFrame);
  // Without a box there is nothing to carry the steps, so no sound plays and neither callback is
  // called.
  if (!box) return;
  box->setPosition(lines.point);
  lines.parent->addChild(box, lines.boxZOrder, lines.boxTag);
  playSound(lines.firstSound);
  kiln::Sprite* sentence = kiln::Sprite::createWithFrameName(lines.firstFrame);
  if (sentence) {
    kiln::Vec2 at = lines.sentenceOffset;
    if (lines.sentenceAtOwnCentre) {
      kiln::Size size = sentence->getContentSize();
      // A 200 by 40 sentence with an offset of (10, 5) goes to (110, 25): half its size plus the
      // offset.
      at = {size.width / 2 + at.x, size.height / 2 + at.y};
    }
    sentence->setPosition(at);
    box->addChild(sentence, lines.sentenceZOrder, lines.sentenceTag);
  }
  std::vector<kiln::FiniteTimeAction*> steps{kiln::DelayTime::create(lines.firstShown)};
  if (lines.fade > 0) {
    if (sentence) {
      // The sentence gets the same delay and fade as the box, so the two disappear together.
      sentence->runAction(kiln::Sequence::create(
          {kiln::DelayTime::create(lines.firstShown), kiln::FadeOut::create(lines.fade)}));
    }
    steps.push_back(kiln::FadeOut::create(lines.fade));
  }
  // The change hangs on the box's sequence, after any fade: with firstShown 2 and fade 0.5 the
  // second sentence starts after 2.5 s.
  steps.push_back(
      kiln::CallFuncN::create([lines](kiln::Node* node) { bubbleSecond(lines, node); }));
  box->runAction(kiln::Sequence::create(steps));
}

// ---- Caption: box and sentence side by side, hidden between the sentences

void captionSecond(const Lines& lines) {
  if (lines.onSecond) lines.onSecond();
  playSound(lines.secondSound);
  kiln::Sprite* box = lines.box;
  kiln::Sprite* sentence = lines.sentence;
  if (sentence) sentence->setDisplayFrameByName(lines.secondFrame);
  if (box) {
    box->runAction(kiln::Sequence::create(
        {kiln::Show::create(), kiln::DelayTime::create(lines.secondShown), kiln::Hide::create()}));
  }
  if (sentence) {
    std::vector<kiln::FiniteTimeAction*> steps{
        kiln::Show::create(), kiln::DelayTime::create(lines.secondShown), kiln::Hide::create()};
    // The extra wait counts from the hiding: with secondShown 2 and doneAfter 1, done runs 3 s
    // after the second sentence starts.
    if (lines.doneAfter > 0) steps.push_back(kiln::DelayTime::create(lines.doneAfter));
    if (lines.done) steps.push_back(call(lines.done));
    sentence->runAction(kiln::Sequence::create(steps));
  }
}

void sayInCaption(const Lines& lines) {
  kiln::Sprite* box = lines.box;
  kiln::Sprite* sentence = lines.sentence;
  // Either sprite may be null, here and in the steps below.
  for (kiln::Sprite* picture : {box, sentence}) {
    if (picture) picture->setPosition(lines.point);
  }
  playSound(lines.firstSound);
  if (box) {
    box->runAction(
        kiln::Sequence::create({kiln::DelayTime::create(lines.firstShown), kiln::Hide::create()}));
  }
  if (sentence) {
    // The sentence carries the chain to the second half. With firstShown 2 and gap 0.5, both
    // pictures are hidden at 2 s and captionSecond() shows them again at 2.5 s.
    sentence->runAction(kiln::Sequence::create(
        {kiln::DelayTime::create(lines.firstShown), kiln::Hide::create(),
         kiln::DelayTime::create(lines.gap), call([lines] { captionSecond(lines); })}));
  }
}

// ---- Card: the sentence over its box, its two frames one after the other

void sayOnCard(const Lines& lines) {
  playSound(lines.firstSound);
  // The parent runs this timer, so the second sound and onSecond come even when both pictures are
  // missing.
  lines.parent->runAction(
      kiln::Sequence::create({kiln::DelayTime::create(lines.firstShown), call([lines] {
                                playSound(lines.secondSound);
                                if (lines.onSecond) lines.onSecond();
                              })}));

  // Made here when a box frame is named, else the scene's own (either may be missing).
  const bool make = !lines.boxFrame.empty();
  kiln::Sprite* sentence = lines.sentence;
  kiln::Sprite* box = lines.box;
  if (make) {
    const int first = lines.reverseFrames ? 2 : 1;
    // In this form firstFrame is a name without number and ending: "word" gives "word1.png", or
    // "word2.png" when reversed.
    sentence = kiln::Sprite::createWithFrameName(lines.firstFrame + std::to_string(first) + ".png");
    if (sentence) {
      sentence->setPosition(lines.point);
      lines.parent->addChild(sentence, lines.sentenceZOrder, lines.sentenceTag);
    }
  }
  if (sentence) {
    FrameAnimations::play(lines.firstFrame, 2, sentence, false, lines.reverseFrames,
                          lines.firstShown, FrameAnimations::NameForm::Plain);
  }
  if (make) {
    // Added after the sentence, so it takes a lower z-order to keep the box behind it.
    box = kiln::Sprite::createWithFrameName(lines.boxFrame);
    if (box) {
      box->setPosition(lines.point);
      lines.parent->addChild(box, lines.boxZOrder, lines.boxTag);
    }
  }
  for (kiln::Sprite* picture : {sentence, box}) {
    if (!picture) continue;
    std::vector<kiln::FiniteTimeAction*> steps;
    if (lines.fadeIn > 0) steps.push_back(kiln::FadeTo::create(lines.fadeIn, 255));
    // Counts from the end of the fade-in: with fadeIn 0.5, fadeOutAfter 3 and fadeOut 1, the
    // picture is gone after 4.5 s.
    steps.push_back(kiln::DelayTime::create(lines.fadeOutAfter));
    // The pictures stay in the parent at opacity 0; this form neither removes them nor calls done.
    steps.push_back(kiln::FadeTo::create(lines.fadeOut, 0));
    picture->runAction(kiln::Sequence::create(steps));
  }
}

}  // namespace

// A missing frame leaves its member null, which the caption form accepts. The parent holds the
// sprites as children, so the returned pointers are good only as long as they stay there.
Pictures prepare(const Lines& lines, kiln::Vec2 offScreen) {
  Pictures made;
  made.box = kiln::Sprite::createWithFrameName(lines.boxFrame);
  if (made.box) {
    made.box->setPosition(offScreen);
    if (lines.boxScale != 1) made.box->setScale(lines.boxScale);
    lines.parent->addChild(made.box, lines.boxZOrder);
  }
  made.sentence = kiln::Sprite::createWithFrameName(lines.firstFrame);
  if (made.sentence) {
    made.sentence->setPosition(offScreen);
    lines.parent->addChild(made.sentence, lines.sentenceZOrder);
  }
  return made;
}

void say(const Lines& lines) {
  switch (lines.form) {
    case Form::Bubble:
      sayInBubble(lines);
      break;
    case Form::Caption:
      sayInCaption(lines);
      break;
    case Form::Card:
      sayOnCard(lines);
      break;
  }
}

}  // namespace FinaleSentences
