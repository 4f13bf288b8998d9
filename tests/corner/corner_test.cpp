/*
 * Tests the parental gate's question and pass action, the check on web addresses, the play record,
 * the picture shelf, image downscaling and the life of a page over a scene. The plain tests feed
 * tables of cases to static functions. Tests that touch files or singletons use CornerFixture,
 * which points the file system at a temporary folder, reloads the settings and the record from
 * there, and collects log lines so that they can be counted. The page tests add a harness that
 * runs a scene, sends keys and taps, and steps frames, since some effects are checked after a
 * frame has passed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/Log.h"
#include "corner/CornerPage.h"
#include "corner/CornerRequests.h"
#include "corner/ParentalGate.h"
#include "corner/PictureShelf.h"
#include "corner/PlayRecord.h"
#include "input/KeyDispatcher.h"
#include "render/Image.h"
#include "render/SceneCapture.h"
#include "resource/FileSystem.h"
#include "runner/Engine.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "sprite/SpriteFrameCache.h"
#include "storage/Settings.h"
#include "testing/Harness.h"

namespace {

// A writable folder of its own for each test, the generated content as resources.
class CornerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/fw-corner-XXXXXX";
    folder_ = mkdtemp(pattern);
    kiln::FileSystem& files = kiln::FileSystem::instance();
    previousRoot_ = files.resourceRoot();
    previousWritable_ = files.writableFolder();
    files.setResourceRoot(FW_RESOURCES_DIR);
    files.setWritableFolder(folder_);
    // The singletons outlive each test. Reloading after the folder has changed drops the state
    // left by the test before; reloading earlier would read the old folder again.
    kiln::Settings::instance().reload();
    PlayRecord::instance().reload();
    // Added after the reloads, so log holds just the lines that the test body causes.
    logListener_ = kiln::addLogListener([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    // The listener captures this fixture, so it goes first, before the reloads below can log into
    // it.
    kiln::removeLogListener(logListener_);
    kiln::FileSystem& files = kiln::FileSystem::instance();
    files.setResourceRoot(previousRoot_);
    files.setWritableFolder(previousWritable_);
    kiln::Settings::instance().reload();
    PlayRecord::instance().reload();
    // Removed last, once the file system and both singletons have gone back to the previous
    // folder.
    std::filesystem::remove_all(folder_);
  }
  void writeRecord(const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before reload reads it.
    std::ofstream(folder_ + "/playRecord.json") << text;
    PlayRecord::instance().reload();
  }
  int linesContaining(const std::string& part) const {
    // Counts lines, not occurrences: a line that holds the text twice counts once.
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }

  std::string folder_;
  std::vector<std::string> log;

 private:
  std::string previousRoot_, previousWritable_;
  int logListener_ = 0;
};

// ---- the gate's question

TEST(GateChoices, EveryQuestionGetsFourTwoDigitChoicesWithItsSwapAndNeighbours) {
  // Draw sources: always 0, always 1, and a counting one, so both directions are taken.
  unsigned counter = 0;
  // A source that returns the same number for ever would hang a choicesFor that redraws until it
  // gets a fresh value, so the constant draws check that it ends as well. The counter runs on from
  // one question to the next, and its product wraps as unsigned.
  std::vector<std::function<unsigned()>> draws = {[] { return 0u; }, [] { return 1u; },
                                                  [&counter] { return counter++ * 2654435761u; }};
  for (int tens = 2; tens <= 9; ++tens) {
    for (int ones = 1; ones <= 9; ++ones) {
      // Equal digits are left out because the swap would be the question itself: 44 reversed is
      // 44. That leaves 8 x 8 = 64 questions.
      if (tens == ones) continue;
      int q = tens * 10 + ones;
      for (auto& draw : draws) {
        std::array<int, 4> c = ParentalGate::choicesFor(q, draw);
        std::set<int> distinct(c.begin(), c.end());
        SCOPED_TRACE(q);
        // The swap cannot clash with a neighbour: it differs from q by a multiple of 9, as 42 and
        // 24 differ by 18, while the neighbours differ by 1 or 10.
        EXPECT_EQ(distinct.size(), 4u);
        EXPECT_TRUE(distinct.count(q));
        EXPECT_TRUE(distinct.count(ones * 10 + tens));
        // Either side will do, because one may fall out of range: 98 + 10 = 108 has three digits,
        // so 88 has to be the choice.
        EXPECT_TRUE(distinct.count(q + 10) || distinct.count(q - 10));
        EXPECT_TRUE(distinct.count(q + 1) || distinct.count(q - 1));
        for (int n : c) {
          EXPECT_GE(n, 10);
          EXPECT_LE(n, 99);
        }
      }
    }
  }
}

TEST(GateChoices, TheRightAnswerMovesWithTheDraws) {
  std::set<int> places;
  for (unsigned seed = 0; seed < 24; ++seed) {
    // A fresh state for each seed makes the run repeatable: the same 24 orders come out every
    // time.
    unsigned state = seed;
    auto c =
        ParentalGate::choicesFor(42, [&state] { return state = state * 1103515245u + 12345u; });
    // Stores the index of 42 among the choices, 0 to 3, so four different entries mean that each
    // place was used at least once.
    places.insert(static_cast<int>(std::find(c.begin(), c.end(), 42) - c.begin()));
  }
  EXPECT_EQ(places.size(), 4u) << "the answer is not always in the same place";
}

TEST(GateQuestion, IsWrittenOutInBothLanguages) {
  struct Case {
    int number;
    const char* english;
    const char* chinese;
  };
  // 90 has no ones digit, so it checks that nothing is added after the tens word.
  const Case cases[] = {
      {42, "Tap the number forty-two", "请点四十二"},
      {21, "Tap the number twenty-one", "请点二十一"},
      {98, "Tap the number ninety-eight", "请点九十八"},
      {73, "Tap the number seventy-three", "请点七十三"},
      {90, "Tap the number ninety", "请点九十"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParentalGate::questionText(c.number, true), c.english);
    EXPECT_EQ(ParentalGate::questionText(c.number, false), c.chinese);
  }
}

TEST(GateQuestion, IsWrittenOutInEveryLanguage) {
  struct Case {
    const char* language;
    int number;
    const char* text;
  };
  // The numbers are chosen for irregular forms. Spanish writes 21 to 29 as one word but 31 with
  // "y". French counts 71 on from sixty and 91 on from eighty, and has "et" in 21 and 71 but not
  // in 81. German puts the ones before the tens. Italian drops the last vowel of the tens before
  // uno and otto, as in ventuno and sessantotto.
  const Case cases[] = {
      {"en", 57, "Tap the number fifty-seven"},
      {"zh", 21, "请点二十一"},
      {"es", 21, "Toca el número veintiuno"},
      {"es", 22, "Toca el número veintidós"},
      {"es", 26, "Toca el número veintiséis"},
      {"es", 31, "Toca el número treinta y uno"},
      {"es", 98, "Toca el número noventa y ocho"},
      {"fr", 21, "Touchez le nombre vingt et un"},
      {"fr", 42, "Touchez le nombre quarante-deux"},
      {"fr", 71, "Touchez le nombre soixante et onze"},
      {"fr", 77, "Touchez le nombre soixante-dix-sept"},
      {"fr", 81, "Touchez le nombre quatre-vingt-un"},
      {"fr", 91, "Touchez le nombre quatre-vingt-onze"},
      {"fr", 98, "Touchez le nombre quatre-vingt-dix-huit"},
      {"de", 21, "Tippe auf die Zahl einundzwanzig"},
      {"de", 37, "Tippe auf die Zahl siebenunddreißig"},
      {"de", 43, "Tippe auf die Zahl dreiundvierzig"},
      {"de", 96, "Tippe auf die Zahl sechsundneunzig"},
      {"it", 21, "Tocca il numero ventuno"},
      {"it", 23, "Tocca il numero ventitré"},
      {"it", 68, "Tocca il numero sessantotto"},
      {"it", 97, "Tocca il numero novantasette"},
      {"pt-BR", 21, "Toque no número vinte e um"},
      {"pt-BR", 53, "Toque no número cinquenta e três"},
      {"ru", 42, "Нажмите на число сорок два"},
      {"ru", 51, "Нажмите на число пятьдесят один"},
      {"ru", 98, "Нажмите на число девяносто восемь"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParentalGate::questionTextIn(c.number, c.language), c.text) << c.language;
}

// ---- addresses handed to a browser

TEST(OpenableUrl, OnlyPlainHttpAndHttpsAddressesWithAHost) {
  struct Case {
    // A std::string and not a C string, so that one case can carry a zero byte in the middle by
    // giving its length.
    std::string url;
    bool openable;
  };
  // The scheme is matched in either case and must come first, so a leading dash fails even with a
  // good address behind it. A space, a line break or a zero byte fails the whole address. The last
  // case has 20 + 2048 = 2068 ordinary characters and fails on length alone.
  const Case cases[] = {
      {"https://example.org/apps", true},
      {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG/", true},
      {"https://example.org/a?b=c&d=e#f", true},
      {"", false},
      {"https://", false},
      {"https:///path", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"--help", false},
      {"-https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--new-window", false},
      {std::string("https://example.org/\0x", 23), false},
      {"https://example.org/" + std::string(2048, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(CornerRequests::isOpenableUrl(c.url), c.openable) << c.url;
}

// ---- the play record

TEST_F(CornerFixture, TheRecordIsKeptAndReadBack) {
  PlayRecord& r = PlayRecord::instance();
  r.unitOpened("DrinksLayer");
  r.unitOpened("DrinksLayer");
  r.unitFinished("DrinksLayer");
  // An unknown unit and, below, an unknown colour number are dropped without failing the save;
  // both read back as 0.
  r.unitOpened("NoSuchLayer");
  r.colourPicked(418);
  r.colourPicked(10);
  r.addPlayTime(90.5);
  ASSERT_TRUE(r.save());
  // Throws away the values in memory, so the checks below see what was written to the file.
  r.reload();
  EXPECT_EQ(r.unit("DrinksLayer").opened, 2);
  EXPECT_EQ(r.unit("DrinksLayer").finished, 1);
  EXPECT_EQ(r.unit("NoSuchLayer").opened, 0);
  EXPECT_EQ(r.colourPicks(418), 1);
  EXPECT_EQ(r.colourPicks(10), 0);
  EXPECT_NEAR(r.secondsToday(), 90.5, 1e-6);
  // A finished save leaves no temporary file beside the record.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/playRecord.json.tmp"));
}

TEST_F(CornerFixture, ABrokenRecordIsEmptyWithOneLogLine) {
  // The first three are not a JSON object at all; the next two are objects whose sections have the
  // wrong type, which spoils the whole record. The padded "{}" is valid JSON of 70 x 1024 + 2 =
  // 71682 bytes, so its size is what makes it fail. The last nests 100000 arrays and must not
  // exhaust the stack.
  const std::string cases[] = {
      "{",
      "[]",
      "\"text\"",
      R"({"units": []})",
      R"({"colours": 3})",
      std::string(70 * 1024, ' ') + "{}",
      std::string(100000, '[') + std::string(100000, ']'),
  };
  for (const std::string& text : cases) {
    // Cleared for each text, so the count of one below belongs to this load alone. The lookups in
    // between must not log again.
    log.clear();
    writeRecord(text);
    EXPECT_EQ(PlayRecord::instance().unit("DrinksLayer").opened, 0);
    EXPECT_EQ(PlayRecord::instance().colourPicks(411), 0);
    EXPECT_EQ(linesContaining("play record"), 1) << text.substr(0, 20);
  }
}

TEST_F(CornerFixture, OddValuesInAGoodRecordAreHeldInBounds) {
  // Here the sections have the right type and just single values are odd, so the record stays in
  // use and each odd value is dealt with alone.
  writeRecord(R"({"units": {"DrinksLayer": {"opened": -5, "finished": 9999999999},
                            "MQButterflyLayer": {"opened": "many"}},
                  "colours": {"411": 7, "0411": 9, "412": -1, "413": 2.5},
                  "day": 17, "secondsToday": 1e300})");
  PlayRecord& r = PlayRecord::instance();
  EXPECT_EQ(r.unit("DrinksLayer").opened, 0);
  EXPECT_EQ(r.unit("DrinksLayer").finished, 0);  // not an int: ignored
  EXPECT_EQ(r.unit("MQButterflyLayer").opened, 0);
  // The key "0411" would also parse as 411, but it must not replace or add to the 7 stored under
  // the plain key.
  EXPECT_EQ(r.colourPicks(411), 7);
  EXPECT_EQ(r.colourPicks(412), 0);
  EXPECT_EQ(r.colourPicks(413), 0);
  // 86400 is 24 x 3600, the seconds in a day. Just the upper bound is checked, so dropping the
  // stored time would pass as well as capping it.
  EXPECT_LE(r.secondsToday(), 86400);
  EXPECT_EQ(linesContaining("play record"), 0);
}

// ---- the picture shelf

kiln::Image plain(int width, int height, std::uint8_t red) {
  kiln::Image image;
  image.width = width;
  image.height = height;
  // The cast comes first so that the product is worked out in size_t and not in int. Filling with
  // 255 makes the picture opaque; the loop below then changes the red byte of each pixel.
  image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 255);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) image.pixels[i] = red;
  return image;
}

TEST_F(CornerFixture, TheShelfKeepsTheNewest48InOrder) {
  // The folder is new, so numbering starts at 1. With 50 pictures kept and room for 48, numbers 1
  // and 2 are dropped and 3 is the oldest left.
  for (int k = 1; k <= 50; ++k) ASSERT_TRUE(PictureShelf::keep(plain(8, 4, k)));
  std::vector<std::string> kept = PictureShelf::list();
  ASSERT_EQ(kept.size(), 48u);
  EXPECT_EQ(std::filesystem::path(kept.front()).filename(), "picture-000003.png");
  EXPECT_EQ(std::filesystem::path(kept.back()).filename(), "picture-000050.png");
  // Files that are not kept pictures are neither listed nor removed.
  std::ofstream(PictureShelf::folder() + "notes.txt") << "x";
  // Has the right prefix and extension but a letter among the digits, so the whole name has to be
  // matched.
  std::ofstream(PictureShelf::folder() + "picture-12x.png") << "x";
  EXPECT_EQ(PictureShelf::list().size(), 48u);
  // Returns how many pictures were deleted, which leaves the two foreign files out of the count.
  EXPECT_EQ(PictureShelf::removeAll(), 48);
  EXPECT_TRUE(std::filesystem::exists(PictureShelf::folder() + "notes.txt"));
}

TEST(Downscale, FitsTheBoxKeepingProportionsAndAveraging) {
  struct Case {
    int w, h, maxW, maxH, outW, outH;
  };
  // One factor serves both sides, the smaller of the two ratios and at most 1: 1280 x 768 in a 640
  // square gives 0.5, hence 640 x 384, and 300 x 200 is not enlarged. Sizes are cut, not rounded:
  // 10 x 640 / 4000 = 1.6 gives 1.
  const Case cases[] = {{1280, 768, 640, 384, 640, 384},
                        {2560, 1536, 640, 384, 640, 384},
                        {1280, 768, 640, 640, 640, 384},
                        {300, 200, 640, 384, 300, 200},
                        {4000, 10, 640, 384, 640, 1}};
  for (const Case& c : cases) {
    kiln::Image out = kiln::downscaleImage(plain(c.w, c.h, 100), c.maxW, c.maxH);
    EXPECT_EQ(out.width, c.outW);
    EXPECT_EQ(out.height, c.outH);
  }
  // A 2 x 1 picture, black and white, becomes one grey pixel.
  kiln::Image two = plain(2, 1, 0);
  std::fill(two.pixels.begin() + 4, two.pixels.end(), 255);
  // Stops at three bytes so that the alpha of the black pixel stays 255.
  std::fill(two.pixels.begin(), two.pixels.begin() + 3, 0);
  kiln::Image one = kiln::downscaleImage(two, 1, 1);
  ASSERT_EQ(one.pixels.size(), 4u);
  // The mean of 0 and 255 is 127.5, which has to round up.
  EXPECT_EQ(one.pixels[0], 128);
  // An empty image comes back empty instead of leading to a division by its zero width.
  EXPECT_EQ(kiln::downscaleImage(kiln::Image{}, 10, 10).width, 0);
}

// ---- a page over a scene

class KeyLayer : public kiln::Layer {
 public:
  static KeyLayer* create() { return kiln::createAutoreleased<KeyLayer>(); }
  void keyBackClicked() override { ++backs; }
  int backs = 0;
};

TEST_F(CornerFixture, APageTakesTheKeysAndTheTouchesAndGivesThemBack) {
  kiln::Harness h;
  kiln::Scene* scene = kiln::Scene::create();
  KeyLayer* game = KeyLayer::create();
  game->setKeypadEnabled(true);
  scene->addChild(game);
  h.run(scene);
  std::vector<std::string> events;
  // The listener captures the local events, so it must be removed before this test returns.
  int id = CornerPage::addListener([&](const CornerPage::Event& e) {
    events.push_back(e.name + (e.opened ? " open" : " close"));
  });
  bool passed = false;
  ParentalGate* gate = ParentalGate::create([&] { passed = true; });
  ASSERT_NE(gate, nullptr);
  ASSERT_TRUE(gate->open());
  EXPECT_EQ(CornerPage::current(), gate);
  h.keyBack();  // the gate's, not the game's
  EXPECT_EQ(game->backs, 0);
  EXPECT_EQ(CornerPage::current(), nullptr);
  h.keyBack();
  EXPECT_EQ(game->backs, 1);
  // Closing the gate with the back key does not count as passing it.
  EXPECT_FALSE(passed);
  // A right answer runs the pass action once the gate is gone.
  gate = ParentalGate::create([&] { passed = CornerPage::current() == nullptr; });
  ASSERT_TRUE(gate->open());
  h.frames(1);
  int answer = gate->question();
  // Each choice carries its number as its tag, which is how the right one is found without knowing
  // where it was placed.
  kiln::Node* choice = gate->getChildByTag(answer);
  ASSERT_NE(choice, nullptr);
  kiln::Rect box = choice->boundingBox();
  // The box is used as a stage position directly, which holds while the gate itself is neither
  // moved nor scaled.
  h.tap({box.midX(), box.midY()});
  EXPECT_TRUE(passed);
  EXPECT_EQ(events,
            (std::vector<std::string>{"gate open", "gate close", "gate open", "gate close"}));
  CornerPage::removeListener(id);
}

TEST_F(CornerFixture, APageGoesWithItsSceneAndGivesTheKeysBack) {
  kiln::Harness h;
  kiln::Scene* first = kiln::Scene::create();
  first->addChild(kiln::Layer::create());
  h.run(first);
  ParentalGate* gate = ParentalGate::create([] {});
  ASSERT_TRUE(gate->open());
  kiln::Scene* second = kiln::Scene::create();
  KeyLayer* game = KeyLayer::create();
  game->setKeypadEnabled(true);
  second->addChild(game);
  // Replaces the first scene while the gate is still open; nothing here closes the gate.
  h.run(second);
  EXPECT_EQ(CornerPage::current(), nullptr);
  // An exclusive handler left behind would point at a page that is gone and would keep the back
  // key from the new scene.
  EXPECT_EQ(kiln::Engine::instance().keyDispatcher().exclusiveHandler(), nullptr);
  h.keyBack();
  EXPECT_EQ(game->backs, 1);
}

TEST_F(CornerFixture, ThePagesPicturesAreLoadedWhilePagesLiveAndOnlyInTheGamesLanguage) {
  kiln::Harness h;
  kiln::Scene* scene = kiln::Scene::create();
  scene->addChild(kiln::Layer::create());
  h.run(scene);
  kiln::SpriteFrameCache& frames = kiln::SpriteFrameCache::instance();
  // Set before the gate is made, because the language decides which word atlas gets loaded: 0
  // gives the "_ch" one.
  kiln::Settings::instance().setInteger("gameLanguage", 0);
  ParentalGate* gate = ParentalGate::create([] {});
  ASSERT_TRUE(gate->open());
  EXPECT_TRUE(frames.hasAtlas("cornerPics.plist"));
  EXPECT_TRUE(frames.hasAtlas("cornerWords_ch.plist"));
  EXPECT_FALSE(frames.hasAtlas("cornerWords.plist"));
  // One page handing over to the next keeps them; the last one gone takes them away.
  gate->close();
  ParentalGate* next = ParentalGate::create([] {});
  // No frame runs between the close above and this open. The frame stepped afterwards would show a
  // late unload set off by the first close.
  ASSERT_TRUE(next->open());
  h.frames(1);
  EXPECT_TRUE(frames.hasAtlas("cornerPics.plist"));
  next->close();
  // Unloading may wait for the next frame, so one is stepped before the atlases are checked.
  h.frames(1);
  EXPECT_FALSE(frames.hasAtlas("cornerPics.plist"));
  EXPECT_FALSE(frames.hasAtlas("cornerWords_ch.plist"));
}

TEST_F(CornerFixture, WithNoSceneAPageDoesNotOpen) {
  // The harness starts the engine, but no scene is run. Creating a gate still works; opening it is
  // what fails, with one log line.
  kiln::Harness h;
  ParentalGate* gate = ParentalGate::create([] {});
  ASSERT_NE(gate, nullptr);
  EXPECT_FALSE(gate->open());
  EXPECT_EQ(linesContaining("cannot open"), 1);
}

}  // namespace
