#include "resource/ContentGate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kiln::ContentGate;

namespace {

class ContentGateTest : public ::testing::Test {
 protected:
  void SetUp() override { gate().reset(); }
  void TearDown() override { gate().reset(); }
  static ContentGate& gate() { return ContentGate::instance(); }
};

}  // namespace

TEST_F(ContentGateTest, WithNothingPendingTheStepRunsInsideTheCall) {
  int runs = 0;
  gate().whenReady({"chooser", "scene16"}, [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(gate().isWaiting());
}

TEST_F(ContentGateTest, AStepWaitsUntilEverythingItNeedsHasArrived) {
  std::vector<std::string> asked;
  gate().setPending({"chooser", "scene16", "scene17"},
                    [&](const std::string& name) { asked.push_back(name); });
  int runs = 0;
  gate().whenReady({"chooser", "scene16"}, [&] { ++runs; });
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(gate().isWaiting());
  EXPECT_EQ(asked, std::vector<std::string>{"chooser"}) << "the first missing part goes first";

  gate().arrived("scene17");  // not needed: still waiting, and the host is told again
  EXPECT_EQ(runs, 0);
  gate().arrived("chooser");
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(asked.back(), "scene16");
  gate().arrived("scene16");
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(gate().isWaiting());
  gate().arrived("scene16");
  EXPECT_EQ(runs, 1) << "a step runs once";
}

TEST_F(ContentGateTest, ALaterRequestReplacesTheWaitingOne) {
  gate().setPending({"scene14", "scene15"}, nullptr);
  std::vector<int> ran;
  gate().whenReady({"scene14"}, [&] { ran.push_back(14); });
  gate().whenReady({"scene15"}, [&] { ran.push_back(15); });
  gate().arrived("scene14");
  EXPECT_TRUE(ran.empty()) << "the first request was replaced";
  gate().arrived("scene15");
  EXPECT_EQ(ran, std::vector<int>{15});

  // A request that can run at once also drops one still waiting.
  gate().setPending({"scene16"}, nullptr);
  gate().whenReady({"scene16"}, [&] { ran.push_back(16); });
  gate().whenReady({}, [&] { ran.push_back(0); });
  gate().arrived("scene16");
  EXPECT_EQ(ran, (std::vector<int>{15, 0}));
}

TEST_F(ContentGateTest, AStepMayAskForMoreContent) {
  gate().setPending({"chooser", "scene20"}, nullptr);
  std::vector<std::string> ran;
  gate().whenReady({"chooser"}, [&] {
    ran.push_back("chooser");
    gate().whenReady({"scene20"}, [&] { ran.push_back("scene20"); });
  });
  gate().arrived("chooser");
  EXPECT_EQ(ran, std::vector<std::string>{"chooser"});
  EXPECT_TRUE(gate().isWaiting());
  gate().arrived("scene20");
  EXPECT_EQ(ran, (std::vector<std::string>{"chooser", "scene20"}));
}

TEST_F(ContentGateTest, APartThatCannotComeDropsOnlyTheStepThatNeedsIt) {
  std::vector<std::string> asked;
  gate().setPending({"chooser", "scene16", "scene17"},
                    [&](const std::string& name) { asked.push_back(name); });
  std::vector<int> ran;
  gate().whenReady({"chooser", "scene16"}, [&] { ran.push_back(16); });
  EXPECT_FALSE(gate().unavailable("scene17")) << "not what the step waits for";
  EXPECT_TRUE(gate().isWaiting());
  EXPECT_TRUE(gate().unavailable("scene16"));
  EXPECT_FALSE(gate().isWaiting());
  EXPECT_FALSE(gate().unavailable("scene16")) << "nothing waits any more";
  EXPECT_TRUE(gate().isPending("scene16"));

  // It arrives after all (the network came back): the dropped step stays dropped...
  gate().arrived("chooser");
  gate().arrived("scene16");
  EXPECT_TRUE(ran.empty());
  // ...and a new request for a part still pending asks the host for it again.
  asked.clear();
  gate().whenReady({"scene17"}, [&] { ran.push_back(17); });
  EXPECT_EQ(asked, std::vector<std::string>{"scene17"});
  gate().arrived("scene17");
  EXPECT_EQ(ran, std::vector<int>{17});
}
