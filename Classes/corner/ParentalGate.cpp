#include "corner/ParentalGate.h"

#include <algorithm>
#include <vector>

#include "app/GameLanguage.h"
#include "base/Log.h"
#include "base/Random.h"
#include "corner/CornerCaption.h"
#include "sprite/Sprite.h"

namespace {

// Questions: both digits 1..9 and different, so the swapped number is another choice. The
// content pipeline writes a picture of each in words ("cw_n<NN>.png").
std::vector<int> questionPool() {
  std::vector<int> pool;
  for (int tens = 2; tens <= 9; ++tens)
    for (int ones = 1; ones <= 9; ++ones)
      if (tens != ones) pool.push_back(tens * 10 + ones);
  return pool;
}

// How each language asks for a number and writes 20..99 in words: the words of the tens
// (index 2..9) and of the ones (1..9) joined by `join`, or the ones first (German).
struct NumberWords {
  const char* code;
  const char* ask;
  const char* tens[10];
  const char* ones[10];
  const char* join;
  bool onesFirst;
};
constexpr NumberWords kNumberWords[] = {
    {"en",
     "Tap the number ",
     {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"},
     {"", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"},
     "-",
     false},
    {"zh",
     "请点",
     {"", "十", "二十", "三十", "四十", "五十", "六十", "七十", "八十", "九十"},
     {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"},
     "",
     false},
    {"es",
     "Toca el número ",
     {"", "", "veinte", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta",
      "noventa"},
     {"", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"},
     " y ",
     false},
    {"fr",
     "Touchez le nombre ",
     {"", "", "vingt", "trente", "quarante", "cinquante", "soixante", "soixante-dix",
      "quatre-vingt", "quatre-vingt-dix"},
     {"", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf"},
     "-",
     false},
    {"de",
     "Tippe auf die Zahl ",
     {"", "", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig",
      "neunzig"},
     {"", "ein", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"},
     "und",
     true},
    {"it",
     "Tocca il numero ",
     {"", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta",
      "novanta"},
     {"", "uno", "due", "tré", "quattro", "cinque", "sei", "sette", "otto", "nove"},
     "",
     false},
    {"pt-BR",
     "Toque no número ",
     {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta",
      "noventa"},
     {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove"},
     " e ",
     false},
    {"ru",
     "Нажмите на число ",
     {"", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят",
      "восемьдесят", "девяносто"},
     {"", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"},
     " ",
     false},
};

const NumberWords& numberWordsOf(const std::string& code) {
  for (const NumberWords& words : kNumberWords)
    if (code == words.code) return words;
  return kNumberWords[0];
}

// The exceptions of the pattern: the 20s of Spanish are one word ("veintidós"); French says
// "et un" after 20..60, and counts 71..79 and 91..99 on from ten ("soixante et onze",
// "quatre-vingt-dix-huit"); Italian's tens lose their last vowel before "uno" and "otto".
std::string numberInWords(int number, const std::string& code) {
  int tens = number / 10, ones = number % 10;
  const NumberWords& w = numberWordsOf(code);
  if (!ones) return w.tens[tens];
  std::string ten = w.tens[tens], one = w.ones[ones];
  if (code == "de") return one + w.join + ten;
  if (code == "es" && tens == 2) {
    constexpr const char* kTwenties[] = {
        "",           "veintiuno",   "veintidós",  "veintitrés", "veinticuatro", "veinticinco",
        "veintiséis", "veintisiete", "veintiocho", "veintinueve"};
    return kTwenties[ones];
  }
  if (code == "fr") {
    constexpr const char* kTeens[] = {"",       "onze",  "douze",    "treize",   "quatorze",
                                      "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
    bool teen = tens == 7 || tens == 9;
    std::string base = teen ? w.tens[tens - 1] : ten;
    std::string rest = teen ? kTeens[ones] : one;
    bool et = ones == 1 && tens != 8 && tens != 9;
    return base + (et ? " et " : "-") + rest;
  }
  if (code == "it" && (ones == 1 || ones == 8)) ten.pop_back();
  return ten + w.join + one;
}

// Where the question's two pictures meet, relative to the middle of the screen.
constexpr float kSeamLetters = 45, kSeamChinese = -40;
constexpr kiln::Color3 kChoiceTint{255, 236, 170};
constexpr float kChoiceSide = 190;
constexpr float kChoiceY = 250;
constexpr float kChoiceX[] = {275, 518, 762, 1005};

unsigned drawSecure() {
  return kiln::randomSecure32();
}

}  // namespace

std::array<int, 4> ParentalGate::choicesFor(int question, const std::function<unsigned()>& draw) {
  int tens = question / 10, ones = question % 10;
  std::vector<int> options{question, ones * 10 + tens};
  auto offer = [&](int n) {
    if (n >= 10 && n <= 99 && std::find(options.begin(), options.end(), n) == options.end())
      options.push_back(n);
  };
  // One ten away and one unit away, the direction drawn; the other direction when that one
  // leaves two digits or repeats a choice.
  int tenStep = draw() % 2 ? 10 : -10;
  std::size_t before = options.size();
  offer(question + tenStep);
  if (options.size() == before) offer(question - tenStep);
  int unitStep = draw() % 2 ? 1 : -1;
  before = options.size();
  offer(question + unitStep);
  if (options.size() == before) offer(question - unitStep);
  for (int n = question + 2; options.size() < 4; ++n) offer(n > 99 ? n - 90 : n);
  // Fisher-Yates with the given source.
  for (std::size_t i = options.size() - 1; i > 0; --i) {
    std::size_t j = draw() % (i + 1);
    std::swap(options[i], options[j]);
  }
  return {options[0], options[1], options[2], options[3]};
}

std::string ParentalGate::questionText(int question, bool english) {
  return questionTextIn(question, english ? "en" : "zh");
}

std::string ParentalGate::questionTextIn(int question, const std::string& language) {
  return numberWordsOf(language).ask + numberInWords(question, language);
}

std::string ParentalGate::shownLanguage() {
  // A side that names another language than its own is served that language's pictures;
  // otherwise the frames asked for are the atlas's own, English on 1 and Chinese otherwise.
  bool firstSide = GameLanguage::isNonZero();
  std::string code = firstSide ? GameLanguage::firstLanguage() : GameLanguage::secondLanguage();
  if (code != (firstSide ? "en" : "zh")) return code;
  return GameLanguage::isEnglish() ? "en" : "zh";
}

ParentalGate* ParentalGate::create(std::function<void()> onPass, std::function<void()> onFail) {
  return kiln::createAutoreleased<ParentalGate>(std::move(onPass), std::move(onFail));
}

bool ParentalGate::init(std::function<void()> onPass, std::function<void()> onFail) {
  if (!initPage({20, 24, 60, 200})) return false;
  onPass_ = std::move(onPass);
  onFail_ = std::move(onFail);
  static const std::vector<int> pool = questionPool();
  question_ = pool[drawSecure() % pool.size()];
  choices_ = choicesFor(question_, drawSecure);
  kiln::log("corner: gate asks for %d", question_);

  addPicture("cp_panel.png", {640, 384});
  addWords("gate_title", {640, 610});
  addWords("gate_hint", {640, 540});
  // The question: "Tap the number" and the number in words, side by side, as one caption.
  std::string language = shownLanguage();
  CornerCaption* asked = CornerCaption::create(questionTextIn(question_, language));
  asked->setPosition(640, 440);
  addChild(asked, 2);
  kiln::Sprite* tap = addWords("gate_tap", {0, 0}, asked);
  kiln::Sprite* number = addPicture(wordsFrame(kiln::format("n%d", question_)), {0, 0}, asked, 2);
  if (tap && number) {
    // "Tap the number" stands against the right edge of its picture, the number's words
    // against the left edge of theirs: the two meet at the seam, which sits so that the
    // whole line is about centred (English words are long, Chinese ones short).
    float seam = language == "zh" ? kSeamChinese : kSeamLetters;
    constexpr kiln::Size kLine{760, 90};
    asked->setContentSize(kLine);
    tap->setAnchorPoint({1, 0.5f});
    tap->setPosition(kLine.width / 2 + seam, kLine.height / 2);
    number->setAnchorPoint({0, 0.5f});
    number->setPosition(kLine.width / 2 + seam + 10, kLine.height / 2);
  }
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    int choice = choices_[i];
    CornerCaption* box = CornerCaption::create(std::to_string(choice));
    box->setContentSize({kChoiceSide, kChoiceSide});
    box->setPosition(kChoiceX[i], kChoiceY);
    addChild(box, 2, choice);
    if (kiln::Sprite* plate =
            addPicture("cp_choice.png", {kChoiceSide / 2, kChoiceSide / 2}, box, 0)) {
      plate->setScale(kChoiceSide / plate->getContentSize().width);
      plate->setColor(kChoiceTint);
    }
    addNumber(choice, {kChoiceSide / 2, kChoiceSide / 2}, 110, box);
    addTapArea(box, [this, choice] { answer(choice); });
  }
  if (kiln::Sprite* shut = addPicture("cp_close.png", {1085, 625}))
    addTapArea(shut, [this] { fail("closed"); });
  touched();
  return true;
}

void ParentalGate::touched() {
  schedule(
      "gateIdle", [this](float) { fail("no touch for 15 s"); }, 0, 0, kIdleSeconds);
}

void ParentalGate::answer(int choice) {
  if (choice != question_) {
    fail("wrong answer");
    return;
  }
  kiln::log("corner: gate passed");
  unschedule("gateIdle");
  kiln::Retained<ParentalGate> keep(this);
  std::function<void()> pass = std::move(onPass_);
  onFail_ = nullptr;
  close();
  if (pass) pass();
}

void ParentalGate::fail(const char* why) {
  kiln::log("corner: gate closed (%s)", why);
  unschedule("gateIdle");
  std::function<void()> failed = std::move(onFail_);
  onPass_ = nullptr;
  kiln::Retained<ParentalGate> keep(this);
  close();
  if (failed) failed();
}

void ParentalGate::backPressed() {
  fail("back key");
}
