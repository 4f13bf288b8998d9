#pragma once

#include <string>

#include "scene/Node.h"

// A group of pictures that together read as words or a number (digits, a question made of
// two text pictures). Scene dumps show what it reads as `text`; the tests read the gate by it.
class CornerCaption : public kiln::Node {
 public:
  static CornerCaption* create(const std::string& text);
  bool init(const std::string& text);
  const char* className() const override { return "CornerCaption"; }
  std::string dumpText() const override { return text_; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};
