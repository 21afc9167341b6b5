/*
 * Tests the parameter table and the single parameter record. The table holds kParamCount entries
 * and returns null for any index outside them. The two type selectors are lists of 5 and 9 values,
 * and each default equals initialValueOf. A Param shows numbers with three decimals until strings
 * are added, then becomes a list that maps values and text to entries.
 */
#include "ParamList.h"

#include <gtest/gtest.h>

TEST(ParamList, HoldsSeventeenRecordsAndNothingOutside) {
   ParamList list;
   for (int i = 0; i < kParamCount; ++i)
      EXPECT_NE(list.getParameter(i), nullptr) << i;
   // Both one past the end and -1 must give null rather than read outside the table.
   EXPECT_EQ(list.getParameter(17), nullptr);
   EXPECT_EQ(list.getParameter(-1), nullptr);
   EXPECT_EQ(list.getParameter(kPreFilterType)->numValues, 5);
   EXPECT_EQ(list.getParameter(kPreFilterType)->type, ParameterType::List);
   EXPECT_EQ(list.getParameter(kDistortionType)->numValues, 9);
   EXPECT_EQ(list.getParameter(kDistortionType)->type, ParameterType::List);
}

// The defaults the host is told are the values a new engine starts with.
TEST(ParamList, DefaultsAreTheEngineInitialValues) {
   ParamList list;
   for (int i = 0; i < kParamCount; ++i)
      EXPECT_EQ(list.getParameter(i)->defaultValue, initialValueOf(static_cast<ParamId>(i))) << i;
   for (ParamId centred : {kPreFilterCutoff, kDistortionParam2, kQuadrafuzzLow, kQuadrafuzzHigh})
      EXPECT_EQ(initialValueOf(centred), 0.5) << centred;
   EXPECT_EQ(initialValueOf(kDrive), 0.0);
}

TEST(Param, AddingAnEntryMakesAListParameter) {
   Param p;
   EXPECT_EQ(p.name, "Default");
   EXPECT_EQ(p.getDisplay(0.25f), "0.250");
   p.addString("one");
   p.addString("two");
   EXPECT_EQ(p.type, ParameterType::List);
   EXPECT_EQ(p.numValues, 2);
   // With two entries, 0.49 still shows the first and 0.5 the second. 1.5 is past the last entry
   // and shows "err".
   EXPECT_EQ(p.getDisplay(0.49f), "one");
   EXPECT_EQ(p.getDisplay(0.5f), "two");
   EXPECT_EQ(p.getDisplay(1.5f), "err");

   double value = -1.0;
   // Text matching ignores case, and "TWO" yields 1.0, the value of the second of two entries.
   // Numeric text snaps to an entry: 0.4 lands on the first, 0.0.
   EXPECT_TRUE(p.valueOfText("TWO", value));
   EXPECT_EQ(value, 1.0);
   EXPECT_TRUE(p.valueOfText("0.4", value));
   EXPECT_EQ(value, 0.0);
   EXPECT_FALSE(p.valueOfText("three", value));
}
