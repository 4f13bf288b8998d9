#pragma once

#include <functional>
#include <string>

#include "base/Constants.h"
#include "base/Geometry.h"

namespace kiln {
class Node;
class Sprite;
}  // namespace kiln

// The two spoken sentences that end a coloring scene's finale: a speech box shows the first
// sentence while its sound plays; after a while the second sentence takes its place with the
// second sound; after another while the sentences go. The scenes differ only in the numbers
// and in the form of the pictures, which a Lines value carries.
//
// The pictures' actions keep a copy of the Lines; the call-backs run while the pictures live.
namespace FinaleSentences {

enum class Form {
  // The sentence is a child of a speech box made at the start; at the second sentence it
  // takes its second frame (with `fade`, both fade out first and the box fades in again);
  // at the end the box goes, with the sentence.
  Bubble,
  // Box and sentence stand side by side, made off screen when the scene is built
  // (prepare) and moved into place at the start; each sentence shows for its time and is
  // then hidden, with a gap between the two.
  Caption,
  // The sentence stands over its box; it plays its two frames "<prefix>1.png" and
  // "<prefix>2.png" (the other way round with `reverseFrames`), one every `firstShown`
  // seconds, and both fade out `fadeOutAfter` seconds after the start (after their fade in,
  // when they wait transparent). The second sound plays when the second frame shows.
  Card,
};

struct Lines {
  Form form = Form::Bubble;
  // Where pictures made by the helper go.
  kiln::Node* parent = nullptr;

  // The speech box: its frame, where it stands in the parent (the sentence stands there too
  // in the Caption and Card forms), its z-order and tag, and its scale (Caption only).
  std::string boxFrame;
  kiln::Vec2 point;
  int boxZOrder = 0;
  int boxTag = kiln::kNoTag;
  float boxScale = 1;

  // The sentence: its frames in the language of this moment (Card: the frames' prefix in
  // firstFrame), its z-order and tag. In a Bubble it stands at sentenceOffset in the box,
  // from its own centre when sentenceAtOwnCentre is set, else from the box's corner.
  std::string firstFrame;
  std::string secondFrame;
  int sentenceZOrder = 0;
  int sentenceTag = kiln::kNoTag;
  kiln::Vec2 sentenceOffset;
  bool sentenceAtOwnCentre = true;
  bool reverseFrames = false;

  // The pictures when they exist already, children the scene keeps while the sentences run
  // (Caption: from prepare; Card without a box frame: the scene's own, waiting transparent).
  // The Bubble form, and the Card form with a box frame, make their own at the start.
  kiln::Sprite* box = nullptr;
  kiln::Sprite* sentence = nullptr;

  std::string firstSound;
  std::string secondSound;

  // Seconds. firstShown: the first sentence shows this long (Bubble: until the second;
  // Caption: until hidden; Card: the time of each frame). gap: Caption only, nothing shows
  // this long before the second. secondShown: Bubble: from the second sentence until the box
  // goes; Caption: until hidden. fade: Bubble only, the fade out and in around the second.
  // fadeIn: Card with waiting pictures, their fade in. fadeOutAfter, fadeOut: Card only.
  float firstShown = 0;
  float gap = 0;
  float secondShown = 0;
  float fade = 0;
  float fadeIn = 0;
  float fadeOutAfter = 0;
  float fadeOut = 0;
  // Caption: the wait between the last sentence's going and `done`.
  float doneAfter = 0;

  // Runs when the second sentence comes, before its sound.
  std::function<void()> onSecond;
  // Runs when the sentences have gone (Bubble, Caption); null: nothing.
  std::function<void()> done;
};

// The box and sentence of a Caption, made off screen in lines.parent; each is null when its
// frame is missing.
struct Pictures {
  kiln::Sprite* box = nullptr;
  kiln::Sprite* sentence = nullptr;
};
Pictures prepare(const Lines& lines, kiln::Vec2 offScreen);

// Starts the two sentences. In the Bubble form nothing happens when the box cannot be made.
void say(const Lines& lines);

}  // namespace FinaleSentences
