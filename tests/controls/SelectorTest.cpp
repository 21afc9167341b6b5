// The parameter selector under the wheel: one entry per click, stopping at either end, one gesture per
// burst of clicks, and host values kept waiting while a burst runs.
#include "controls/Selector.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace ControlsTest {
namespace {

using Log = std::vector<std::string>;

struct SelectorWheel : testing::Test {
   void SetUp() override {
      auto* menu = new Selector(CRect(20, 20, 140, 40), &test.editor, 4);
      for (const char* entry : {"A", "B", "C", "D"})
         menu->addEntry(entry);
      menu->setValue(0.f);
      selector = test.add(menu);
      xdotool(test.moveTo(80, 30));
   }
   // Clicks of the wheel: button 4 turns it up (away from the user), 5 down.
   void wheel(int button, int clicks) {
      xdotool({"click", "--repeat", std::to_string(clicks), "--delay", "30", std::to_string(button)});
   }
   // Waits until the burst's gesture has ended, then hands over what the editor heard and forgets it.
   Log burst() {
      EXPECT_TRUE(waitFor([&] { return !test.editor.log.empty() && test.editor.log.back() == "end 4"; }))
          << "the burst's gesture did not end";
      return std::exchange(test.editor.log, {});
   }

   TestFrame test{160, 60};
   Selector* selector = nullptr;
};

TEST_F(SelectorWheel, StepsOneEntryPerClickInOneGesturePerBurst) {
   wheel(5, 2);
   EXPECT_EQ(burst(), (Log{"begin 4", "value 4 1", "value 4 2", "end 4"}));
   wheel(5, 4); // stops at the last entry
   EXPECT_EQ(burst(), (Log{"begin 4", "value 4 3", "end 4"}));
   wheel(4, 9); // up to the first
   EXPECT_EQ(burst(), (Log{"begin 4", "value 4 2", "value 4 1", "value 4 0", "end 4"}));
   EXPECT_EQ(selector->getCurrentIndex(), 0);

   wheel(4, 2); // against the first entry: no gesture at all
   pump(2 * WheelGesture::kQuietTime);
   EXPECT_TRUE(test.editor.log.empty());
}

// The host echoes each step back a moment later: an echo of an earlier step arriving during the burst
// must not pull the selector back under the next click.
TEST_F(SelectorWheel, HostValuesWaitWhileABurstRuns) {
   wheel(5, 1);
   if (!selector->isEditing())
      GTEST_SKIP() << "the burst ended before the test could act: the machine is too slow for this check";
   selector->setValue(0.f);
   EXPECT_EQ(selector->getCurrentIndex(), 1) << "a host value moved the selector during the burst";
   wheel(5, 1);
   EXPECT_EQ(burst(), (Log{"begin 4", "value 4 1", "value 4 2", "end 4"}));
   selector->setValue(0.f);
   EXPECT_EQ(selector->getCurrentIndex(), 0) << "host values apply again once the burst is over";
}

} // namespace
} // namespace ControlsTest
