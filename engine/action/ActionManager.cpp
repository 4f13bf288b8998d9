#include "action/ActionManager.h"

#include <algorithm>

#include "action/Action.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace kiln {

ActionManager::~ActionManager() { removeAll(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) {
    log("kiln: runAction refused: %s", action ? "no node" : "null action");
    return;
  }
  for (const Entry& e : entries_) {
    if (e.alive && e.action == action) {
      log("kiln: runAction refused: the action is already running");
      return;
    }
  }
  action->retain();
  entries_.push_back({action, target});
  if (!paused_.count(target) || paused) paused_[target] = paused;
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  for (Entry& e : entries_) {
    if (e.alive && e.action == action) {
      e.alive = false;
      e.action->stop();
    }
  }
  if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  for (Entry& e : entries_) {
    if (e.alive && e.target == target && e.action->getTag() == tag) {
      e.alive = false;
      e.action->stop();
      break;
    }
  }
  if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  for (Entry& e : entries_) {
    if (e.alive && e.target == target) {
      e.alive = false;
      e.action->stop();
    }
  }
  paused_.erase(target);
  if (!updating_) compact();
}

void ActionManager::removeAll() {
  for (Entry& e : entries_) {
    if (e.alive) {
      e.alive = false;
      e.action->stop();
    }
  }
  paused_.clear();
  if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (const Entry& e : entries_) {
    if (e.alive && e.target == target && e.action->getTag() == tag) return e.action;
  }
  return nullptr;
}

std::size_t ActionManager::numberOfRunningActions(const Node* target) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.alive && e.target == target;
  }));
}

std::size_t ActionManager::totalActions() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

void ActionManager::pauseTarget(Node* target) {
  if (target) paused_[target] = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (target) paused_[target] = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  auto it = paused_.find(target);
  return it != paused_.end() && it->second;
}

void ActionManager::update(float dt) {
  if (dt < 0) dt = 0;
  updating_ = true;
  // Only the actions present when the frame began advance in it.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!entries_[i].alive || isTargetPaused(entries_[i].target)) continue;
    Action* action = entries_[i].action;
    Node* target = entries_[i].target;
    action->retain();
    target->retain();
    action->step(dt);
    // The step may have stopped this action or removed its node's actions.
    if (entries_[i].alive && entries_[i].action == action && action->isDone()) {
      entries_[i].alive = false;
      action->stop();
    }
    target->release();
    action->release();
  }
  updating_ = false;
  compact();
}

void ActionManager::compact() {
  auto dead = std::stable_partition(entries_.begin(), entries_.end(),
                                    [](const Entry& e) { return e.alive; });
  std::vector<Action*> released;
  for (auto it = dead; it != entries_.end(); ++it) released.push_back(it->action);
  entries_.erase(dead, entries_.end());
  for (Action* a : released) a->release();
}

}  // namespace kiln
