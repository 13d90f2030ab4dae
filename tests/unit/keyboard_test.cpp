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

TEST_F(KeyboardTest, KeysOfABurstWaitForLaterPolls) {
  test::typeKeys(host, {"a", "b"});
  EXPECT_EQ(waitKey(con), "a");
  EXPECT_EQ(pollKey(con), "b");
  EXPECT_EQ(pollKey(con), "");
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

TEST_F(KeyboardTest, WaitCountsPausesAndLeavesTheKeys) {
  typeKey(con, "a");
  long expected = 0;
  for (long counts : {1L, 250L, 1500L}) {
    waitCounts(con, counts);
    expected += counts * kCountMilliseconds;
    EXPECT_EQ(host.pausedMilliseconds, expected) << counts;
  }
  EXPECT_EQ(host.keyWaits, 0);
  EXPECT_EQ(pollKey(con), "a");
}

}  // namespace
}  // namespace giro
