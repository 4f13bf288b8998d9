#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace kiln {

class Action;
class Node;

// Runs the actions of every node. Retains each action while it runs; does not retain the
// nodes (a node removes its actions when destroyed). While an action steps, its node and
// the action itself are kept alive, so a call-back may remove its own node or stop actions.
//
// Actions added during a frame first advance on the next frame. A paused node's actions
// keep their state and do not advance. Actions step in the order they were added.
class ActionManager {
 public:
  ActionManager() = default;
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;
  ~ActionManager();

  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAll();
  Action* getActionByTag(int tag, const Node* target) const;
  std::size_t numberOfRunningActions(const Node* target) const;
  std::size_t totalActions() const { return alive_; }

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;

  void update(float dt);

 private:
  // Per node: the pause flag and its running actions in the order they were added.
  struct TargetState {
    bool paused = false;
    std::vector<Action*> actions;
  };
  // One running action, in the order of addition across all nodes. A removed entry stays
  // behind, dead, until the next compaction; its action is released at once unless a frame
  // is being stepped.
  struct Entry {
    Action* action;  // retained while alive; null once released
    Node* target;
    TargetState* state;  // valid while alive
    bool alive;
  };

  void kill(Entry& entry);
  void compactIfWorthIt();
  void compact();

  std::vector<Entry> entries_;
  std::unordered_map<const Node*, TargetState> targets_;
  std::size_t alive_ = 0;
  std::size_t dead_ = 0;
  bool updating_ = false;
};

}  // namespace kiln
