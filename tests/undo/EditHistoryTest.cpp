// The undo history and the A/B slots on their own: what can be undone and redone, in which order,
// how far back, and which setting each slot hands out.
#include "EditHistory.h"
#include "ABCompare.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A one-parameter step of the drive from before to after.
EditStep driveStep(double before, double after) {
   return EditStep{{{kDrive, before, after}}};
}

Setting settingWith(double drive, double type = 0.) {
   Setting setting{};
   setting[kDrive] = drive;
   setting[kDistortionType] = type;
   return setting;
}

// The drive values the history hands out, undoing until it has none left.
std::vector<double> undoAll(EditHistory& history) {
   std::vector<double> values;
   while (const EditStep* step = history.undo())
      values.push_back(step->changes.at(0).before);
   return values;
}

TEST(EditHistory, UndoAndRedoWalkTheStepsBackAndForth) {
   EditHistory history;
   EXPECT_FALSE(history.canUndo());
   EXPECT_FALSE(history.canRedo());
   EXPECT_EQ(history.undo(), nullptr);
   history.record(driveStep(0.1, 0.2));
   history.record(driveStep(0.2, 0.3));

   const EditStep* step = history.undo();
   ASSERT_NE(step, nullptr);
   EXPECT_EQ(step->changes.at(0).before, 0.2);
   EXPECT_TRUE(history.canRedo());
   step = history.undo();
   ASSERT_NE(step, nullptr);
   EXPECT_EQ(step->changes.at(0).before, 0.1);
   EXPECT_FALSE(history.canUndo());

   step = history.redo();
   ASSERT_NE(step, nullptr);
   EXPECT_EQ(step->changes.at(0).after, 0.2);
   step = history.redo();
   ASSERT_NE(step, nullptr);
   EXPECT_EQ(step->changes.at(0).after, 0.3);
   EXPECT_EQ(history.redo(), nullptr);
}

TEST(EditHistory, ANewStepAfterAnUndoDropsWhatCouldBeRedone) {
   EditHistory history;
   history.record(driveStep(0.1, 0.2));
   history.record(driveStep(0.2, 0.3));
   history.record(driveStep(0.3, 0.4));
   history.undo();
   history.undo();
   history.record(driveStep(0.2, 0.9));
   EXPECT_FALSE(history.canRedo());
   EXPECT_EQ(undoAll(history), (std::vector<double>{0.2, 0.1}));
}

// The 64 newest steps stay; the oldest go first.
TEST(EditHistory, KeepsTheNewestSixtyFourSteps) {
   EditHistory history;
   for (int i = 0; i < 70; ++i)
      history.record(driveStep(i, i + 1));
   const std::vector<double> undone = undoAll(history);
   ASSERT_EQ(undone.size(), EditHistory::kMaxSteps);
   EXPECT_EQ(undone.front(), 69.);
   EXPECT_EQ(undone.back(), 6.);
}

TEST(EditHistory, AStepWithoutChangesIsNotKept) {
   EditHistory history;
   history.record(driveStep(0.1, 0.2));
   history.undo();
   history.record(stepBetween(settingWith(0.5), settingWith(0.5)));
   EXPECT_TRUE(history.canRedo()) << "an empty step dropped the redo";
   EXPECT_FALSE(history.canUndo());
}

// A preset load is one step over every parameter it changed: undoing it gives all the old values back.
TEST(EditHistory, APresetStepRestoresEveryValueItChanged) {
   Setting before{}, after{};
   for (int32_t id = 0; id < kSettingParamCount; ++id) {
      before[static_cast<size_t>(id)] = 0.01 * id;
      after[static_cast<size_t>(id)] = id % 3 == 0 ? 0.01 * id : 0.5 + 0.01 * id;
   }
   EditHistory history;
   history.record(stepBetween(before, after));
   const EditStep* step = history.undo();
   ASSERT_NE(step, nullptr);
   Setting restored = after;
   for (const ParamChange& change : step->changes) {
      EXPECT_NE(change.id % 3, 0) << "unchanged parameter " << change.id << " in the step";
      EXPECT_EQ(restored[static_cast<size_t>(change.id)], change.after);
      restored[static_cast<size_t>(change.id)] = change.before;
   }
   EXPECT_EQ(restored, before);
}

// A/B: the first switch keeps A and starts B as a copy; later switches hand out what the other slot
// kept; a copy makes both slots the active setting.
TEST(ABCompare, SwitchKeepsTheActiveSettingAndHandsOutTheOther) {
   ABCompare compare;
   EXPECT_EQ(compare.active(), ABCompare::kA);
   EXPECT_EQ(compare.switchSlot(settingWith(0.3)), settingWith(0.3)) << "an empty B starts as a copy of A";
   EXPECT_EQ(compare.active(), ABCompare::kB);
   EXPECT_EQ(compare.switchSlot(settingWith(0.8, 1.)), settingWith(0.3)) << "A as it was left";
   EXPECT_EQ(compare.active(), ABCompare::kA);
   EXPECT_EQ(compare.switchSlot(settingWith(0.4)), settingWith(0.8, 1.)) << "B as it was left";

   compare.copyToOther(settingWith(0.6));
   EXPECT_EQ(compare.switchSlot(settingWith(0.6)), settingWith(0.6)) << "the copy reached A";
   EXPECT_EQ(compare.switchSlot(settingWith(0.7)), settingWith(0.6)) << "B kept the copied setting";
}

} // namespace
