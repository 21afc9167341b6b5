/*
 * Checks ScorchwireFX's parameter store: defaults, float-precision storage, ignored unknown ids,
 * rejected non-finite and clamped out-of-range values, and which changes raise a type crossfade
 * flag. Each case builds a fresh engine so earlier settings cannot leak in.
 */
#include "ScorchwireFX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ScorchwireFX, StartsAtItsDefaults) {
   ScorchwireFX fx;
   for (int i = 0; i < kParamCount; ++i) {
      const bool half = i == 0 || i == 6 || (i >= 9 && i <= 12);
      EXPECT_EQ(fx.getParameter(i), half ? 0.5 : 0.0) << "parameter " << i;
   }
   EXPECT_EQ(fx.presetName, "Default");
}

TEST(ScorchwireFX, StoresSinglePrecisionAndIgnoresUnknownIds) {
   ScorchwireFX fx;
   fx.setParameter(kDrive, 0.1);
   // 0.1 rounded to float and widened back to double.
   EXPECT_EQ(fx.getParameter(kDrive), 0.10000000149011612);
   // Ids 17 and -1 lie outside the range, so these writes are dropped and reading them gives 0.
   fx.setParameter(17, 1.0);
   fx.setParameter(-1, 1.0);
   EXPECT_EQ(fx.getParameter(17), 0.0);
   EXPECT_EQ(fx.getParameter(-1), 0.0);
}

TEST(ScorchwireFX, RejectsNonFiniteAndClampsOutOfRangeValues) {
   struct Case {
      double sent;
      double expected;
   };
   const Case cases[] = {
       {std::numeric_limits<double>::quiet_NaN(), 0.25},
       {std::numeric_limits<double>::infinity(), 0.25},
       {-std::numeric_limits<double>::infinity(), 0.25},
       {5.0, 1.0},
       {-3.0, 0.0},
   };
   for (const auto& c : cases) {
      ScorchwireFX fx;
      // A known value is set first, so a rejected value shows up as 0.25 kept rather than as the
      // default.
      fx.setParameter(kAbsorption, 0.25);
      fx.setParameter(kAbsorption, c.sent);
      EXPECT_EQ(fx.getParameter(kAbsorption), c.expected) << "sent " << c.sent;
   }
}

TEST(ScorchwireFX, TypeCrossfadesArePendingOnlyWhenTheSelectedTypeChanges) {
   struct Case {
      int param;
      double from, to;
      bool pending;
   };
   // Parameter 3 changes type between 0.1 and 0.125, and parameter 4 between 0.0624 and 0.0625;
   // for parameter 8 only a move to or from 0 counts.
   const Case cases[] = {
       {3, 0.0, 0.0, false},    {3, 0.0, 0.1, false},   {3, 0.0, 0.125, true}, {3, 0.5, 0.55, false},
       {4, 0.0, 0.0624, false}, {4, 0.0, 0.0625, true}, {4, 0.5, 0.51, false}, {4, 0.5, 1.0, true},
       {8, 0.3, 0.7, false},    {8, 0.3, 0.0, true},    {8, 0.0, 0.3, true},   {8, 0.0, 0.0, false},
   };
   for (const auto& c : cases) {
      ScorchwireFX fx;
      fx.setParameter(c.param, c.from);
      // Starting and then clearing the flags discards whatever the first change raised, so only
      // the second change is measured.
      fx.startPendingCrossfades();
      fx.shared.distoFadePending = fx.shared.preFilterFadePending = fx.shared.compressorFadePending = false;
      fx.setParameter(c.param, c.to);
      const bool pending =
          fx.shared.distoFadePending || fx.shared.preFilterFadePending || fx.shared.compressorFadePending;
      EXPECT_EQ(pending, c.pending) << "param " << c.param << " " << c.from << " -> " << c.to;
   }
}
