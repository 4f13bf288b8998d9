#pragma once

#include <array>
#include <functional>
#include <string>

#include "corner/CornerPage.h"

// The grown-ups' gate: "Tap the number forty-two" in words, in the game's language, and four
// large choices shown as digits. The right choice closes the gate and runs the pass action;
// a wrong one, the close button, the back key or 15 s without a touch close it and the game
// goes on. The question is drawn from the game's random source (deterministic when seeded).
class ParentalGate : public CornerPage {
 public:
  static constexpr float kIdleSeconds = 15;

  // The gate, not yet open; `onPass` runs after it closed on the right answer, `onFail`
  // (when given) after it closed any other way.
  static ParentalGate* create(std::function<void()> onPass, std::function<void()> onFail = {});
  bool init(std::function<void()> onPass, std::function<void()> onFail);
  const char* className() const override { return "ParentalGate"; }
  const char* pageName() const override { return "gate"; }

  int question() const { return question_; }
  const std::array<int, 4>& choices() const { return choices_; }

  // The four choices for a question: the number, its digits swapped, one ten away and one
  // unit away (each kept two-digit and different), in the order drawn from `draw`.
  static std::array<int, 4> choicesFor(int question, const std::function<unsigned()>& draw);
  // The question's words: "Tap the number forty-two" / "请点四十二".
  static std::string questionText(int question, bool english);
  // The same in any language the game speaks (see GameLanguage::kLanguages): "Tippe auf die
  // Zahl dreiundvierzig", "Touchez le nombre quatre-vingt-dix-huit".
  static std::string questionTextIn(int question, const std::string& language);
  // The language of the words the page shows now.
  static std::string shownLanguage();

 private:
  void touched() override;
  void backPressed() override;
  void answer(int choice);
  void fail(const char* why);

  std::function<void()> onPass_;
  std::function<void()> onFail_;
  int question_ = 0;
  std::array<int, 4> choices_{};
};
