#pragma once

#include <string>

#include "corner/CornerPage.h"

// The calm screen shown once today's play time reached the daily limit: the lion asleep and
// a quiet tune. It stays (the back key does nothing) until a grown-up passes the gate from
// its small "Grown-ups" button; that lets the child play on for the rest of the day.
class RestPage : public CornerPage {
 public:
  static constexpr const char* kTune = "cornerRest.ogg";

  // `gameMusic`: the tune to bring back when the child may play on ("": the one playing
  // when the page enters).
  static RestPage* create(const std::string& gameMusic = {});
  bool init(const std::string& gameMusic);
  const char* className() const override { return "RestPage"; }
  const char* pageName() const override { return "rest"; }

 private:
  void onEnter() override;
  void backPressed() override {}
  void closed(bool byClose) override;
  void askGrownUp();

  std::string gameMusic_;
  bool toGate_ = false;
};
