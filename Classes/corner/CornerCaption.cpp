/*
 * Makes centre-anchored nodes that remember the text their child pictures spell.
 */
#include "corner/CornerCaption.h"

CornerCaption* CornerCaption::create(const std::string& text) {
  return kiln::createAutoreleased<CornerCaption>(text);
}

bool CornerCaption::init(const std::string& text) {
  text_ = text;
  setAnchorPoint({0.5f, 0.5f});
  return true;
}
