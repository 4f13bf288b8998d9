#pragma once

#include <string>
#include <vector>

namespace kiln {
class Action;
class Node;
}  // namespace kiln

// Numbered frame animations: frames "<prefix><n>" from the sprite-frame cache, n from 1.
// The scenes' builders (init_Action, init_Action_Rest, all_Action) are thin calls of these.
namespace FrameAnimations {

// The two ways a frame number is written; a call site uses one of them.
enum class NameForm {
  Plain,      // "%s%d.png":   lion12.png
  FourDigit,  // "%s%04d.png": wing0001.png
};

// One frame name; names longer than 63 characters are cut there.
std::string frameName(const std::string& prefix, int number, NameForm form);
// The names in play order: 1..count, or count..1 when reverse.
std::vector<std::string> frameNames(const std::string& prefix, int count, NameForm form,
                                    bool reverse);

// Builds the animation at `delay` seconds a frame and starts it on node at once (actions
// already running go on). Once, it rests on the last frame; forever, it runs until stopped.
// A frame missing from the cache is left out with one log line; with none left nothing runs.
// Returns the running action, or null.
kiln::Action* play(const std::string& prefix, int count, kiln::Node* node, bool forever,
                   bool reverse, float delay, NameForm form);

// The scenes' init_Action_Rest: plain names, the same arguments as init_Action.
inline kiln::Action* playRest(const std::string& prefix, int count, kiln::Node* node, bool forever,
                              int reverse, float delay) {
  return play(prefix, count, node, forever, reverse != 0, delay, NameForm::Plain);
}

}  // namespace FrameAnimations
