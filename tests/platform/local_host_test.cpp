// The calls that every host without Java answers alike: which ones it knows, what each does,
// and the intro video's timing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LocalHost.h"
#include "bridge/JNItools.h"
#include "corner/CornerRequests.h"
#include "resource/FileSystem.h"
#include "testing/Harness.h"

namespace {

constexpr const char* kGame = JNItools::kGameActivity;
constexpr const char* kCredits = JNItools::kCreditsActivity;
constexpr const char* kIntroEnded = "########ANDROIDPlayMovie  removeMoviePlayer";

// A host that writes down what its own parts are asked to do instead of doing it.
class RecordingHost : public LocalHost {
 public:
  RecordingHost() : LocalHost("test host") {}
  void beforeFrame() { endIntroWhenDue(); }

  std::vector<std::string> asked;
  double splash = 0;
  bool online = false;

 private:
  double introSeconds() const override { return splash; }
  void askToClose() override { asked.push_back("close"); }
  void showPage(void (*open)()) override {
    if (open == &CornerRequests::openMoreApps)
      asked.push_back("more apps");
    else if (open == &CornerRequests::openPictureShow)
      asked.push_back("picture show");
    else if (open == &CornerRequests::openParentsCorner)
      asked.push_back("parents' corner");
    else
      asked.push_back("another page");
  }
  bool networkAvailable() const override { return online; }
};

struct CallCase {
  const char* className;
  const char* method;
  const char* signature;
  bool found;
  const char* asked;   // what the host's own part was asked, or null
  const char* logged;  // the host's log line, or null
};

TEST(LocalHost, AnswersTheGameCallsByClassNameAndSignatureAlone) {
  const CallCase cases[] = {
      {kGame, "sendMSG_MoreAPPClick", "()V", true, "more apps",
       "test host: more-apps page requested"},
      {kGame, "sendMSG_openVideoActivity", "()V", true, "picture show",
       "test host: video page requested"},
      {kCredits, "sendMSG_openUsercenter", "()V", true, "parents' corner",
       "test host: user centre requested"},
      {kGame, "sendMSG_ColoseAPPDialog", "()V", true, "close", nullptr},
      {kGame, "sendMSG_PlayVedio", "()V", true, nullptr, nullptr},
      // The right name on the other class, another signature, an unknown name.
      {kGame, "sendMSG_openUsercenter", "()V", false, nullptr, nullptr},
      {kCredits, "sendMSG_MoreAPPClick", "()V", false, nullptr, nullptr},
      {kGame, "sendMSG_MoreAPPClick", "(I)V", false, nullptr, nullptr},
      {kGame, "isNetWorkOk", "()V", false, nullptr, nullptr},
      {kGame, "sendMSG_closeApp", "()V", false, nullptr, nullptr},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(std::string(c.className) + "." + c.method + c.signature);
    kiln::Harness h;
    RecordingHost host;
    EXPECT_EQ(host.callStatic(c.className, c.method, c.signature, {}, nullptr), c.found);
    EXPECT_EQ(host.asked, c.asked ? std::vector<std::string>{c.asked} : std::vector<std::string>{});
    if (c.logged)
      EXPECT_EQ(h.logLines(), std::vector<std::string>{c.logged});
    else
      EXPECT_TRUE(h.logLines().empty());
  }
}

TEST(LocalHost, TheNetworkQuestionIsAnsweredByTheHost) {
  kiln::Harness h;
  RecordingHost host;
  for (bool online : {true, false}) {
    host.online = online;
    bool answer = !online;
    EXPECT_TRUE(host.callStatic(kGame, "isNetWorkOk", "()Z", {}, &answer));
    EXPECT_EQ(answer, online);
  }
  // A caller that does not want the answer is still answered.
  EXPECT_TRUE(host.callStatic(kGame, "isNetWorkOk", "()Z", {}, nullptr));
}

TEST(LocalHost, AnalyticsLinesGoToTheWritableFolderOnlyWithANameAndAKind) {
  kiln::Harness h;
  char pattern[] = "/tmp/fw-localhost-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  kiln::FileSystem& files = kiln::FileSystem::instance();
  const std::string previous = files.writableFolderSetting();
  files.setWritableFolder(folder);
  RecordingHost host;
  const char* sig = "(Ljava/lang/String;I)V";
  EXPECT_TRUE(host.callStatic(kGame, "sendMSG_UmengAnalytics", sig,
                              {HostArgument::string("MQMainLayer"), HostArgument::integer(1)},
                              nullptr));
  EXPECT_FALSE(host.callStatic(kGame, "sendMSG_UmengAnalytics", sig,
                               {HostArgument::string("short")}, nullptr));
  EXPECT_FALSE(host.callStatic(kGame, "sendMSG_UmengAnalytics", "(Ljava/lang/String;)V",
                               {HostArgument::string("other")}, nullptr));
  std::ifstream in(folder + "/analytics.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  files.setWritableFolder(previous);
  std::filesystem::remove_all(folder);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\t1\tMQMainLayer"), std::string::npos) << lines[0];
}

// When the intro's end is reported: the frame after the game asked, or when the splash is
// over; once, and only after it was asked for.
TEST(LocalHost, TheIntroEndsOneFrameAfterItIsAskedForOrAfterItsSplash) {
  struct IntroCase {
    double splash;
    int frames;  // frames after the call that pass before the end is reported
  };
  for (IntroCase c : {IntroCase{0, 1}, IntroCase{1.0, 60}, IntroCase{0.5, 30}}) {
    SCOPED_TRACE(c.splash);
    kiln::Harness h;
    RecordingHost host;
    host.splash = c.splash;
    auto frame = [&] {
      host.beforeFrame();
      h.frames(1);
    };
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FALSE(h.logged(kIntroEnded)) << "ended before it was asked for";
    ASSERT_TRUE(host.callStatic(kGame, "sendMSG_PlayVedio", "()V", {}, nullptr));
    int passed = 0;
    while (!h.logged(kIntroEnded) && passed < 200) {
      frame();
      ++passed;
    }
    // The end is reported at the start of the frame after `frames` frames have passed; a
    // splash, measured in summed frame times, may take one frame more.
    if (c.splash == 0)
      EXPECT_EQ(passed, c.frames + 1);
    else
      EXPECT_NEAR(passed, c.frames + 1, 1);
    for (int i = 0; i < 90; ++i) frame();
    int ends = 0;
    for (const std::string& line : h.logLines()) ends += line == kIntroEnded;
    EXPECT_EQ(ends, 1);
  }
}

}  // namespace
