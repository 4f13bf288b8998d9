#include "app/GameLanguage.h"

#include "storage/Settings.h"

namespace GameLanguage {

int value() {
  return kiln::Settings::instance().getInteger(kKey, 1);
}

bool isEnglish() {
  return value() == 1;
}

bool isNonZero() {
  return value() != 0;
}

int toggle() {
  int next = value() != 0 ? 0 : 1;
  kiln::Settings::instance().setInteger(kKey, next);
  kiln::Settings::instance().flush();
  return next;
}

}  // namespace GameLanguage
