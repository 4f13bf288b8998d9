#include "action/ActionManager.h"

#include <algorithm>

#include "action/Action.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace kiln {

ActionManager::~ActionManager() {
  removeAll();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) {
    log("kiln: runAction refused: %s", action ? "no node" : "null action");
    return;
  }
  if (action->managerSlot_ != Action::kNotManaged) {
    log("kiln: runAction refused: the action is already running");
    return;
  }
  auto [it, isNew] = targets_.try_emplace(target);
  TargetState& state = it->second;
  if (isNew || paused) state.paused = paused;
  action->retain();
  action->managerSlot_ = entries_.size();
  entries_.push_back({action, target, &state, true});
  state.actions.push_back(action);
  ++alive_;
  action->startWithTarget(target);
}

void ActionManager::kill(Entry& entry) {
  Action* action = entry.action;
  entry.alive = false;
  --alive_;
  ++dead_;
  auto& list = entry.state->actions;
  list.erase(std::find(list.begin(), list.end(), action));
  action->managerSlot_ = Action::kNotManaged;
  action->stop();
  // While a frame is stepped the entry loop may still look at this action; it is released
  // when the frame's compaction drops the entry.
  if (!updating_) {
    entry.action = nullptr;
    action->release();
  }
}

void ActionManager::removeAction(Action* action) {
  if (!action || action->managerSlot_ == Action::kNotManaged) return;
  kill(entries_[action->managerSlot_]);
  compactIfWorthIt();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  for (Action* action : it->second.actions) {
    if (action->getTag() == tag) {
      kill(entries_[action->managerSlot_]);
      break;
    }
  }
  compactIfWorthIt();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  // stop() runs no game code, so the list cannot grow while it is emptied.
  while (!it->second.actions.empty()) {
    kill(entries_[it->second.actions.back()->managerSlot_]);
  }
  targets_.erase(it);
  compactIfWorthIt();
}

void ActionManager::removeAll() {
  for (Entry& e : entries_) {
    if (e.alive) kill(e);
  }
  targets_.clear();
  if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  auto it = targets_.find(target);
  if (it == targets_.end()) return nullptr;
  for (Action* action : it->second.actions) {
    if (action->getTag() == tag) return action;
  }
  return nullptr;
}

std::size_t ActionManager::numberOfRunningActions(const Node* target) const {
  auto it = targets_.find(target);
  return it == targets_.end() ? 0 : it->second.actions.size();
}

void ActionManager::pauseTarget(Node* target) {
  if (target) targets_[target].paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (target) targets_[target].paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  auto it = targets_.find(target);
  return it != targets_.end() && it->second.paused;
}

void ActionManager::update(float dt) {
  if (dt < 0) dt = 0;
  updating_ = true;
  // Only the actions present when the frame began advance in it.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // No reference into entries_ is held across the step: call-backs may add actions.
    if (!entries_[i].alive || entries_[i].state->paused) continue;
    Action* action = entries_[i].action;
    Node* target = entries_[i].target;
    action->retain();
    target->retain();
    action->step(dt);
    // The step may have stopped this action or removed its node's actions.
    if (entries_[i].alive && action->isDone()) kill(entries_[i]);
    target->release();
    action->release();
  }
  updating_ = false;
  if (dead_ > 0) compact();
}

void ActionManager::compactIfWorthIt() {
  // Dead entries of removals between frames are cheap to skip; compacting after each one
  // would make tearing down a big tree quadratic.
  if (!updating_ && dead_ > 64 && dead_ > alive_) compact();
}

void ActionManager::compact() {
  std::vector<Action*> released;
  std::size_t kept = 0;
  for (Entry& e : entries_) {
    if (e.alive) {
      e.action->managerSlot_ = kept;
      entries_[kept++] = e;
    } else if (e.action) {
      released.push_back(e.action);
    }
  }
  entries_.resize(kept);
  dead_ = 0;
  // Released last: a destructor may reach back into the manager.
  for (Action* a : released) a->release();
}

}  // namespace kiln
