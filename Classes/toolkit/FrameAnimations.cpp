/*
 * Turns a prefix and a count into numbered frame names, looks them up in the frame cache and runs
 * the frames found as an action on a node. play does the whole job and relies on frameNames for
 * the order and on frameName for the spelling.
 */
#include "toolkit/FrameAnimations.h"

#include <cstdio>

#include "action/Actions.h"
#include "base/Log.h"
#include "scene/Node.h"
#include "sprite/SpriteFrameCache.h"

namespace FrameAnimations {

std::string frameName(const std::string& prefix, int number, NameForm form) {
  // The names were always composed in a 64-byte buffer; longer ones are cut the same way.
  char buffer[64];
  const char* pattern = form == NameForm::FourDigit ? "%s%04d.png" : "%s%d.png";
  std::snprintf(buffer, sizeof buffer, pattern, prefix.c_str(), number);
  return buffer;
}

std::vector<std::string> frameNames(const std::string& prefix, int count, NameForm form,
                                    bool reverse) {
  std::vector<std::string> names;
  // Leaving here also keeps a negative count from becoming a huge size in the cast below.
  if (count <= 0) return names;
  names.reserve(static_cast<std::size_t>(count));
  // With a count of 8 in reverse, i = 1 gives 8 and i = 8 gives 1.
  for (int i = 1; i <= count; ++i)
    names.push_back(frameName(prefix, reverse ? count + 1 - i : i, form));
  return names;
}

kiln::Action* play(const std::string& prefix, int count, kiln::Node* node, bool forever,
                   bool reverse, float delay, NameForm form) {
  if (!node) return nullptr;
  kiln::SpriteFrameCache& cache = kiln::SpriteFrameCache::instance();
  std::vector<kiln::Retained<kiln::Object>> frames;
  for (const std::string& name : frameNames(prefix, count, form, reverse)) {
    if (kiln::SpriteFrame* frame = cache.frame(name))
      frames.emplace_back(frame);
    else
      kiln::log("frame animation: no frame \"%s\"", name.c_str());
  }
  // Missing frames shorten the animation: 6 found of 8 at 0.2 s run 1.2 s, not 1.6 s.
  if (frames.empty()) return nullptr;
  kiln::FrameAnimation* animation = kiln::FrameAnimation::create(std::move(frames), delay);
  kiln::FiniteTimeAction* once = kiln::Sequence::create({kiln::Animate::create(animation)});
  if (!once) return nullptr;
  if (!forever) return node->runAction(once);
  // A zero delay takes no time and cannot repeat; it then plays once.
  kiln::Action* repeat = kiln::RepeatForever::create(once);
  return node->runAction(repeat ? repeat : static_cast<kiln::Action*>(once));
}

}  // namespace FrameAnimations
