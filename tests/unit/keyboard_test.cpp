#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "support/script_host.h"

namespace giro {
namespace {

struct KeyboardTest : testing::Test {
  test::ScriptHost host;
  Console con;
  void SetUp() override { test::attach(con, host); }
};

TEST_F(KeyboardTest, PollKeyNeverWaitsForAKey) {
  test::typeKeys(host, {"a"});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pollKey(con), "");
  EXPECT_EQ(host.keyWaits, 0);
  EXPECT_EQ(host.bursts.size(), 1u);
}

TEST_F(KeyboardTest, PollKeyHandsOutWaitingKeysOldestFirst) {
  const std::vector<std::string> keys = {"a", charKey(kEsc), extendedKey(Scan::F1), "\x82", charKey(kEnter)};
  for (const std::string& key : keys) typeKey(con, key);
  for (const std::string& key : keys) EXPECT_EQ(pollKey(con), key);
  EXPECT_EQ(pollKey(con), "");
}

// The wait for a key has no limit: one poll, then one wait that only a key ends.
TEST_F(KeyboardTest, KeysOfABurstWaitForLaterPolls) {
  test::typeKeys(host, {"a", "b"});
  EXPECT_EQ(waitKey(con), "a");
  EXPECT_EQ(host.waits, (std::vector<std::pair<int, bool>>{{-1, true}}));
  EXPECT_EQ(pollKey(con), "b");
  EXPECT_EQ(pollKey(con), "");
}

// Ctrl+Break, the byte 0 and scan code 0, is a key only for a line being typed.
TEST_F(KeyboardTest, CtrlBreakIsDroppedUnlessALineIsTyped) {
  const std::string ctrlBreak("\0\0", 2);
  for (const std::string& key : {ctrlBreak, std::string("a"), ctrlBreak}) typeKey(con, key);
  EXPECT_EQ(pollKey(con), "a");
  EXPECT_EQ(pollKey(con), "");
  for (const std::string& key : {ctrlBreak, ctrlBreak, std::string("b")}) typeKey(con, key);
  EXPECT_EQ(waitKey(con), "b");
  for (const std::string& key : {ctrlBreak, std::string("c")}) typeKey(con, key);
  EXPECT_EQ(waitTypedKey(con), ctrlBreak);
  EXPECT_EQ(waitTypedKey(con), "c");
}

TEST_F(KeyboardTest, TypeAheadDropsKeysBeyondItsCapacity) {
  const std::size_t typed = kTypeAheadCapacity + 5;
  for (std::size_t i = 0; i < typed; ++i) typeKey(con, std::to_string(i));
  std::vector<std::string> got;
  for (std::string key = pollKey(con); !key.empty(); key = pollKey(con)) got.push_back(key);
  ASSERT_EQ(got.size(), kTypeAheadCapacity);
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], std::to_string(i));
}

TEST(Keyboard, WaitKeyWithin) {
  struct Case {
    const char* what;
    bool waiting;  // a key typed ahead
    bool comes;    // a key arrives at the wait
    bool runsOut;  // the wait's time runs out
    std::string key;
  };
  const std::vector<Case> cases = {
      {"the wait runs out", false, false, true, ""},
      {"a key comes", false, true, false, "k"},
      {"a key comes just as the wait runs out", false, true, true, "k"},
      {"a key was already waiting", true, false, true, "w"},
  };
  for (const Case& c : cases) {
    test::ScriptHost h;
    Console k;
    test::attach(k, h);
    if (c.waiting) typeKey(k, "w");
    h.bursts.push_back(
        test::Burst{c.comes ? std::vector<std::string>{"k"} : std::vector<std::string>{}, c.runsOut});
    EXPECT_EQ(waitKeyWithin(k, 1000), c.key) << c.what;
    EXPECT_EQ(h.bursts.empty(), !c.waiting) << c.what;
  }
}

TEST(Keyboard, AKeyThatCameAsAWaitOverranIsStillTaken) {
  // A wait can outlast its limit (the program was stopped meanwhile): the key
  // that ended it still counts, and is not left for the next screen.
  Console k;
  k.host.wait = [](Console& c, Wait w) {
    if (w.untilKey) typeKey(c, "k");
    return w.untilKey ? 2 * w.milliseconds : 0;
  };
  EXPECT_EQ(waitKeyWithin(k, 1000), "k");
  EXPECT_TRUE(k.typeAhead.empty());
}

using Waits = std::vector<std::pair<int, bool>>;  // milliseconds, and whether a key ends the wait

// A count lasts 1 ms; the pause neither polls nor takes the keys.
TEST_F(KeyboardTest, WaitCountsPausesAndLeavesTheKeys) {
  typeKey(con, "a");
  for (long counts : {1L, 250L, 1500L}) waitCounts(con, counts);
  EXPECT_EQ(host.waits, (Waits{{1, false}, {250, false}, {1500, false}}));
  EXPECT_EQ(host.pausedMilliseconds, 1751);
  EXPECT_EQ(host.keyWaits, 0);
  EXPECT_EQ(pollKey(con), "a");
}

// A poll of a counted wait lasts 0.6 ms: after the first poll, the other
// polls are served as one wait that a key ends at once.
TEST(Keyboard, ACountedKeyWaitAsksForItsPollsInTime) {
  struct Case {
    long polls;
    Waits waits;
  };
  const std::vector<Case> cases = {
      {1, {{0, false}}},
      {1001, {{0, false}, {600, true}}},
      // 59999 ms cover 99998 polls and a third: the last poll is made on its own.
      {100000, {{0, false}, {59999, true}, {0, false}}},
  };
  for (const Case& c : cases) {
    test::ScriptHost h;
    Console k;
    test::attach(k, h);
    test::runOut(h);
    EXPECT_EQ(waitKeyWithin(k, c.polls), "") << c.polls;
    EXPECT_EQ(h.waits, c.waits) << c.polls;
  }
}

// A wait cut short (the host woke early) goes on for the polls still due:
// 240 ms stand for 400 polls, and each round polls once itself.
TEST(Keyboard, ACountedKeyWaitCutShortGoesOnForTheRest) {
  Console k;
  Waits asked;
  k.host.wait = [&asked](Console&, Wait w) {
    asked.emplace_back(w.milliseconds, w.untilKey);
    return w.untilKey ? 240 : 0;
  };
  EXPECT_EQ(waitKeyWithin(k, 1001), "");
  EXPECT_EQ(asked, (Waits{{0, false}, {600, true}, {0, false}, {359, true}, {0, false}, {118, true}}));
}

}  // namespace
}  // namespace giro
