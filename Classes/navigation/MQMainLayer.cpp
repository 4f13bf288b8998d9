/*
 * Builds the main menu and runs its small shows. init places the pictures and buttons and has the
 * title spoken after a second; the buttons share one handler that tells them apart by tag. A touch
 * on the character starts a rainbow that passes through fadeOut to rainbowFinished, with
 * characterTapEnabled_ barring a second start meanwhile. A touch on the language button switches
 * pictures and speech at once, and titleSoundId_ lets the new title replace the one being spoken.
 */
#include "navigation/MQMainLayer.h"

#include <climits>

#include "action/Actions.h"
#include "app/GameLanguage.h"
#include "app/SceneFactory.h"
#include "armature/Armature.h"
#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/Random.h"
#include "bridge/JNItools.h"
#include "bridge/MQUmeng.h"
#include "bridge/MQUserSingleton.h"
#include "input/TouchDispatcher.h"
#include "navigation/ColorChooseGameLayer.h"
#include "render/TextureCache.h"
#include "resource/ContentGate.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "ui/MenuItem.h"

namespace {

// ---- data tables

constexpr const char* kAtlas = "colorfulUnitImg.plist";
constexpr const char* kMusic = "s168backmusic.ogg";
constexpr int kBackgroundTag = 10078;
constexpr int kCharacterTag = 10086;
// Tags 101 to 107 belong to the stripes; the rainbow steps find them by these tags, so no other
// child of the layer may use them.
constexpr int kFirstStripeTag = 101;
constexpr int kStripes = 7;

// menuItemClick switches on these values, so a button without one of them does nothing when
// pressed.
enum ButtonTag { kBiscuit = 2, kUserCentre = 4, kVideo = 6, kQuiz = 7 };

}  // namespace

// ---- creation

kiln::Scene* MQMainLayer::scene(bool returning) {
  (void)returning;  // recorded by the callers' contract; nothing reads it
  kiln::Scene* scene = kiln::Scene::create();
  if (MQMainLayer* layer = create()) scene->addChild(layer);
  return scene;
}

MQMainLayer* MQMainLayer::create() {
  return kiln::createAutoreleased<MQMainLayer>();
}

bool MQMainLayer::init() {
  if (!Layer::init()) return false;
  MQUserSingleton::getInstance();
  // Paired with the end calls in the destructor, so the logged page view spans the layer's life
  // rather than its time on stage.
  MQUmeng::beginLogPageView("MQMainLayer");
  sendUmengMsg("MQMainLayer", UMengPageBegin);
  atlas_.hold(kAtlas);
  buildContent();
  runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(1.0f), kiln::CallFunc::create([this] { playTitleAudio(); })}));
  setTouchEnabled(true);
  return true;
}

void MQMainLayer::buildContent() {
  kiln::Size size = kiln::Engine::instance().visibleSize();
  const float w = size.width, h = size.height;
  using kiln::Sprite;

  // Each piece built here is optional: one that cannot be created is left out and the rest of the
  // menu still appears. The caption is added before the background and relies on its higher z
  // order, 2 against 1, to show above it.
  if ((chineseCaption_ = Sprite::createWithFrameName("Unitpage_China.png"))) {
    chineseCaption_->setPosition(w / 2 - 115, h / 2 + 50);
    chineseCaption_->setVisible(GameLanguage::value() == 0);
    addChild(chineseCaption_, 2);
  }
  if (Sprite* background = Sprite::createWithFrameName("Unitpage_Bj.png")) {
    background->setPosition(w / 2, h / 2);
    // Width and height are scaled separately, so the picture fills the screen even if its
    // proportions differ.
    background->setScale(w / background->getContentSize().width,
                         h / background->getContentSize().height);
    addChild(background, 1, kBackgroundTag);
  }
  auto click = [this](kiln::MenuItem* item) { menuItemClick(item); };

  if (kiln::MenuItem* biscuit = MQUserSingleton::createMQMenuItemImageBySpriteFrame(
          "biscuitBigbutton.png", "biscuitBigbutton.png", {0.5f, 0.5f}, 0.9f, 0.9f, this, click, 3,
          kiln::kNoTag)) {
    biscuit->setAnchorPoint({0.5f, 0.5f});
    biscuit->setPosition(640, 200);
    // The item was created with kNoTag, so this tag is what leads its click to the right case.
    biscuit->setTag(kBiscuit);
    // One pulse lasts 2.2 s: 1.2 s down to 0.9 and 1.0 s back to full size.
    biscuit->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
        {kiln::ScaleTo::create(1.2f, 0.9f), kiln::ScaleTo::create(1.0f, 1.0f)})));
  }
  if (kiln::MenuItem* user = MQUserSingleton::createMQMenuItemImage(
          "usercenter/image/jiazhang.png", "usercenter/image/jiazhang.png", {0.5f, 0.5f}, 1.1f,
          1.1f, this, click, 100, kiln::kNoTag)) {
    user->setPosition(1200, 700);
    user->setScale(0.6f);
    user->setTag(kUserCentre);
  }
  if (kiln::MenuItem* video = MQUserSingleton::createMQMenuItemImage(
          "usercenter/image/anniu_tv.png", "usercenter/image/anniu_tv.png", {0.5f, 0.5f}, 0.9f,
          0.9f, this, click, 100, kiln::kNoTag)) {
    video->setAnchorPoint({0.5f, 0});
    video->setPosition(269, 5);
    video->setScale(0.6f);
    video->setTag(kVideo);
    actionTheTV(video);
  }
  if (kiln::MenuItem* quiz = MQUserSingleton::createMQMenuItemImage(
          "usercenter/image/star_game.png", "usercenter/image/star_game.png", {0.5f, 0.5f}, 0.9f,
          0.9f, this, click, 100, kiln::kNoTag)) {
    quiz->setPosition(1150, 120);
    quiz->setTag(kQuiz);
  }
  if (Sprite* title = Sprite::createWithFrameName("Fennerwick.png")) {
    title->setPosition(w / 2, h / 2 + 100);
    addChild(title, 4);
  }
  // The armature's data is registered first, because create() asks for it by name.
  kiln::ArmatureDataManager::instance().addArmatureFile(
      "wuffles/PeiLanQuTo0.png", "wuffles/PeiLanQuTo0.plist", "wuffles/PeiLanQuTo.ExportJson");
  if ((character_ = kiln::Armature::create("PeiLanQuTo"))) {
    character_->setPosition(w / 2 - 500, h / 2 - 200);
    addChild(character_, 3, kCharacterTag);
  }
  for (int i = 1; i <= kStripes; ++i) {
    if (Sprite* stripe = Sprite::createWithFrameName(kiln::format("caihong_%d.png", i))) {
      // With the anchor at its lower right corner, each stripe sits in that corner of the screen.
      // It stays fully transparent until the character is touched.
      stripe->setAnchorPoint({1, 0});
      stripe->setPosition(w, 0);
      stripe->setOpacity(0);
      addChild(stripe, 1, kFirstStripeTag + i - 1);
    }
  }
  const char* languageFrame =
      GameLanguage::isNonZero() ? "Button_ChinaEng2.png" : "Button_ChinaEng1.png";
  if ((languageButton_ = Sprite::createWithFrameName(languageFrame))) {
    languageButton_->setPosition(98, 89);
    addChild(languageButton_, 3);
  }
  double clock = kiln::deviceClockSeconds();
  // The board depends on the device's own clock, so changing the device's date can make it appear
  // or vanish the next time the menu is built.
  if (clock > kMoreAppsSince) {
    if (kiln::Node* board = GameScenes::moreAppsBoard()) addChild(board, 1000);
  }
}

// ---- stage entry and exit

void MQMainLayer::onEnter() {
  Layer::onEnter();
  kiln::AudioEngine::instance().playBackgroundMusic(kMusic, true);
  setKeypadEnabled(true);
  // Set before the held requests are served, so code that reads the flag while serving them
  // already finds it true.
  MQUserSingleton::getInstance()->setIsLaunched(true);
  MQUserSingleton::getInstance()->serveHeldRequests();
}

void MQMainLayer::onExit() {
  // The next screen may have started its own tune while it was built: only the menu's own
  // tune is stopped.
  auto& audio = kiln::AudioEngine::instance();
  if (audio.currentBackgroundMusic() == kMusic) audio.stopBackgroundMusic();
  Layer::onExit();
}

void MQMainLayer::registerWithTouchDispatcher() {
  kiln::Engine::instance().touchDispatcher().addHandler(this, INT_MIN + 1, false, this);
}

// ---- touch

bool MQMainLayer::touchBegan(kiln::Touch* touch) {
  // Both tests below use this one point and the first does not return, so a touch where the two
  // boxes overlap triggers both.
  kiln::Vec2 p = convertToNodeSpace(touch->getLocation());
  if (characterTapEnabled_ && character_ && character_->boundingBox().containsPoint(p)) {
    characterTapEnabled_ = false;
    character_->play("Animation1");
    for (int i = 0; i < kStripes; ++i) {
      if (kiln::Node* stripe = getChildByTag(kFirstStripeTag + i)) {
        // The stripes appear one after another, 0.7 s apart. The last one starts at 4.2 s and is
        // full at 5.2 s.
        stripe->runAction(kiln::Sequence::create(
            {kiln::DelayTime::create(i * 0.7f), kiln::FadeIn::create(1.0f)}));
      }
    }
    // fadeOut begins 6.2 s after the touch, one second after the last stripe is full. If the
    // delays above grow, this one has to grow with them, or the stripes would start to fade before
    // the rainbow is complete.
    runAction(kiln::Sequence::create(
        {kiln::DelayTime::create(6.2f), kiln::CallFunc::create([this] { fadeOut(); })}));
  }
  if (languageButton_ && languageButton_->boundingBox().containsPoint(p)) {
    auto& audio = kiln::AudioEngine::instance();
    audio.playEffect("language.mp3");
    // Keeps playTitleAudio from speaking the title a second time when the language is switched
    // within the menu's first second.
    languageTouched_ = true;
    bool english = GameLanguage::toggle() != 0;
    languageButton_->setDisplayFrameByName(english ? "Button_ChinaEng2.png"
                                                   : "Button_ChinaEng1.png");
    if (chineseCaption_) chineseCaption_->setVisible(!english);
    // The old title is stopped before the new one starts, so quick switches do not leave two
    // languages speaking together.
    audio.stopEffect(titleSoundId_);
    titleSoundId_ =
        audio.playEffect(GameLanguage::isEnglish() ? "unittitle.mp3" : "unittitle_c.mp3");
  }
  return true;
}

void MQMainLayer::keyBackClicked() {
  JNItools::callJavaPaseKeyBack();
}

// ---- the menu's own steps

void MQMainLayer::menuItemClick(kiln::MenuItem* item) {
  switch (item->getTag()) {
    case kBiscuit:
      kiln::AudioEngine::instance().playEffect("pubclick.mp3");
      // The callback captures nothing, so it does not need this layer to exist when the content
      // becomes ready. The quiz case below works the same way.
      kiln::ContentGate::instance().whenReady({"chooser"}, [] {
        kiln::Engine::instance().replaceScene(ColorChooseGameLayer::sceneWithFlag(true));
      });
      break;
    case kUserCentre:
      MQUserSingleton::jni_openUsercenter();
      break;
    case kVideo:
      MQUserSingleton::jni_openVideoActivity();
      break;
    case kQuiz:
      kiln::ContentGate::instance().whenReady(
          {"quiz"}, [] { kiln::Engine::instance().replaceScene(GameScenes::wordQuiz()); });
      break;
    default:
      break;
  }
}

void MQMainLayer::playTitleAudio() {
  if (languageTouched_) return;
  titleSoundId_ = kiln::AudioEngine::instance().playEffect(
      GameLanguage::isEnglish() ? "unittitle.mp3" : "unittitle_c.mp3");
}

void MQMainLayer::actionTheTV(kiln::Node* item) {
  // Gives a wait of 3 to 7 whole seconds; a random value of 13, for example, leaves 3 and waits 6.
  float wait = static_cast<float>(kiln::random32() % 5 + 3);
  // The swings shrink from 10 degrees to 0 in 0.6 s, leaving the button upright. The last step
  // calls this method again rather than repeating the sequence, so a new wait is drawn for each
  // round.
  item->runAction(kiln::Sequence::create({
      kiln::DelayTime::create(wait),
      kiln::RotateTo::create(0.1f, 10),
      kiln::RotateTo::create(0.1f, -8),
      kiln::RotateTo::create(0.1f, 6),
      kiln::RotateTo::create(0.1f, -4),
      kiln::RotateTo::create(0.1f, 2),
      kiln::RotateTo::create(0.1f, 0),
      kiln::CallFuncN::create([this](kiln::Node* node) { actionTheTV(node); }),
  }));
}

void MQMainLayer::fadeOut() {
  for (int i = 0; i < kStripes; ++i) {
    if (kiln::Node* stripe = getChildByTag(kFirstStripeTag + i)) {
      // The stripes wait and fade together, so they are gone 2.5 s after this call, 8.7 s after
      // the touch. Each one reports to rainbowFinished, which may therefore run up to seven times
      // and must stay harmless when repeated.
      stripe->runAction(
          kiln::Sequence::create({kiln::DelayTime::create(2.0f), kiln::FadeOut::create(0.5f),
                                  kiln::CallFunc::create([this] { rainbowFinished(); })}));
    }
  }
}

void MQMainLayer::rainbowFinished() {
  // Only here can the character be touched again, once the stripes are transparent and ready for
  // another fade-in.
  characterTapEnabled_ = true;
  if (character_) character_->pause();
}

// ---- destruction

MQMainLayer::~MQMainLayer() {
  MQUmeng::endLogPageView("MQMainLayer");
  sendUmengMsg("MQMainLayer", UMengPageEnd);
  // The atlas is let go before the unused textures are removed, so its texture can go in the same
  // pass if nothing else uses it.
  atlas_.release();
  kiln::TextureCache::instance().removeUnusedTextures();
}
