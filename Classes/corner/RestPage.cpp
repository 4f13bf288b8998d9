/*
 * Builds the calm page and passes control between it, the parental gate and the game's music. The
 * name of that music is noted on entry and travels through the gate, after a wrong answer into a
 * fresh rest page. A right answer releases the day in PlayRecord, restores the music and opens the
 * corner on its play time tab.
 */
#include "corner/RestPage.h"

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "corner/GrownUpsCorner.h"
#include "corner/ParentalGate.h"
#include "corner/PlayRecord.h"
#include "sprite/Sprite.h"

namespace {

void bringBackMusic(const std::string& gameMusic) {
  // Acts only while the quiet tune is still the current one, so music started by another screen is
  // left alone.
  kiln::AudioEngine& audio = kiln::AudioEngine::instance();
  if (audio.currentBackgroundMusic() != RestPage::kTune) return;
  if (gameMusic.empty())
    audio.stopBackgroundMusic();
  else
    audio.playBackgroundMusic(gameMusic, true);
}

}  // namespace

RestPage* RestPage::create(const std::string& gameMusic) {
  return kiln::createAutoreleased<RestPage>(gameMusic);
}

bool RestPage::init(const std::string& gameMusic) {
  if (!initPage({40, 44, 96, 255})) return false;
  gameMusic_ = gameMusic;
  addPicture("cp_lion_sleep.png", {640, 380});
  addWords("rest_title", {640, 650});
  addWords("rest_hint", {640, 150});
  if (kiln::Sprite* lock = addPicture("cp_lock.png", {1120, 70})) {
    lock->setScale(0.7f);
    addTapArea(lock, [this] { askGrownUp(); });
  }
  if (kiln::Sprite* words = addWords("grownups", {1120, 22})) {
    words->setScale(0.7f);
    addTapArea(words, [this] { askGrownUp(); });
  }
  return true;
}

void RestPage::onEnter() {
  CornerPage::onEnter();
  kiln::AudioEngine& audio = kiln::AudioEngine::instance();
  // Has to come before the quiet tune starts, or kTune itself would be remembered as the game's
  // music.
  if (gameMusic_.empty()) gameMusic_ = audio.currentBackgroundMusic();
  if (audio.currentBackgroundMusic() != kTune) audio.playBackgroundMusic(kTune, true);
}

void RestPage::closed(bool byClose) {
  // Handed to the gate, the quiet tune plays on until the child may play again; gone with
  // its scene, the next scene brings its own.
  if (byClose && !toGate_) bringBackMusic(gameMusic_);
}

void RestPage::askGrownUp() {
  // The gate takes the rest screen's place; a wrong answer brings the rest screen back.
  std::string music = gameMusic_;
  auto* gate = ParentalGate::create(
      [music] {
        kiln::log("corner: a grown-up let the child play on today");
        PlayRecord::instance().releaseToday();
        PlayRecord::instance().save();
        bringBackMusic(music);
        if (GrownUpsCorner* corner = GrownUpsCorner::create()) {
          corner->open();
          corner->showTab(GrownUpsCorner::Tab::PlayTime);
        }
      },
      [music] {
        if (RestPage* rest = RestPage::create(music)) rest->open();
      });
  if (!gate) return;
  // Opening the gate can close this page, so it is kept alive until toGate_ can be written again.
  // The flag goes up beforehand so that closed() finds it set and leaves the tune playing.
  kiln::Retained<RestPage> keep(this);
  toGate_ = true;
  if (!gate->open()) toGate_ = false;
}
