/*
 * Checks SinRemapper's sine table and its integer index wrapping, and its use through
 * ScorchwireFX::processBrutalBill on channel 0's remapper, where drive sets the phase scale and
 * the output level.
 */
#include "SinRemapper.h"
#include "ScorchwireFX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// The angle i·π/4096 gives a period of 8192 entries; entry 2048 is the peak, and entries from 8192
// on repeat the start, as 8447 shows.
TEST(SinRemapper, TableHoldsOnePeriodOverEightThousandEntries) {
   SinRemapper sr;
   for (int i : {0, 1, 256, 2048, 4096, 6144, 8191, 8192, 8447})
      EXPECT_EQ(sr.table[i], static_cast<float>(std::sin(i * (std::numbers::pi / 1024) * 0.25))) << i;
   EXPECT_EQ(sr.table[2048], 1.0f);
}

// With hpCoef at 0, the tests below expect the input to reach the phase unchanged.
std::unique_ptr<ScorchwireFX> engineWithOpenHighPass() {
   auto fx = std::make_unique<ScorchwireFX>();
   fx->resume(44100, 256);
   fx->sinRemapper[0].hpCoef = 0.0;
   return fx;
}

// At a smoothed drive of 0 the level is 1 and the phase scale 0.125, so an input h reads entry
// round(h * 0.125 * 8192) of the period.
TEST(SinRemapper, IndexesThePeriodAndWrapsNegativePhases) {
   struct Case {
      float h;
      int entry;
   };
   // For example, -1/1024 × 0.125 × 8192 = -1, which wraps to 8191.
   const Case cases[] = {{0.25f, 256}, {-1.0f / 1024, 8191}, {-0.25f, 8192 - 256}, {1.0f, 1024}, {0.0f, 0}};
   for (const auto& c : cases) {
      auto fx = engineWithOpenHighPass();
      float y = c.h;
      fx->processBrutalBill(fx->sinRemapper[0], &y, 1);
      EXPECT_EQ(y, fx->sinRemapper[0].table[c.entry]) << "h " << c.h;
      EXPECT_EQ(fx->sinRemapper[0].phaseScale, 0.125f);
   }
   auto fx = engineWithOpenHighPass();
   float y = 0.25f;
   fx->processBrutalBill(fx->sinRemapper[0], &y, 1);
   // Entry 256 is sin(256π/4096) = sin(π/16).
   EXPECT_NEAR(y, std::sin(2 * std::numbers::pi / 32), 1e-7);
}

// Phases are rounded and wrapped to the period as integers; one that no int holds reads the
// silent entry 0 instead of being converted (undefined behaviour).
TEST(SinRemapper, TableIndexWrapsEveryPhaseAndReadsSilenceForOnesNoIntHolds) {
   const float nan = std::numeric_limits<float>::quiet_NaN();
   const float inf = std::numeric_limits<float>::infinity();
   const struct {
      float steps;
      int entry;
   } cases[] = {
       {0.0f, 0},
       {0.5f, 1},
       {-0.5f, 8191},
       {2047.6f, 2048},
       {8192.0f, 0},
       {8193.0f, 1},
       {-8193.0f, 8191},
       {2147483520.0f, 2147483520 & 8191},
       {-2147483648.0f, 0},
       {2147483648.0f, 0},
       {-3e9f, 0},
       {1e30f, 0},
       {inf, 0},
       {-inf, 0},
       {nan, 0},
       {-nan, 0},
   };
   // Halves round away from zero (-0.5 gives -1, wrapped to 8191), and wrapping keeps the low 13
   // bits; 2147483520, the largest float below 2^31, still wraps, while ±2^31 and anything beyond
   // reads 0.
   for (const auto& c : cases)
      EXPECT_EQ(SinRemapper::tableIndex(c.steps), c.entry) << c.steps;
   // Entry 0 is sin 0, so the fallback index gives silence.
   EXPECT_EQ(SinRemapper().table[0], 0.0f);
}

TEST(SinRemapper, FullDriveFoldsSixteenTimesAtNoLessThanAFifth) {
   auto fx = engineWithOpenHighPass();
   fx->sinRemapper[0].drive = 1.0f;
   std::vector<float> buf(44100);
   for (size_t i = 0; i < buf.size(); ++i)
      buf[i] = std::sin(static_cast<float>(i) * 0.01f);
   fx->processBrutalBill(fx->sinRemapper[0], buf.data(), static_cast<int>(buf.size()));
   EXPECT_EQ(fx->sinRemapper[0].phaseScale, 16.0f);
   float peak = 0;
   // Only the second half is measured, after the smoothed drive has settled at 1.
   for (size_t i = buf.size() / 2; i < buf.size(); ++i)
      peak = std::max(peak, std::fabs(buf[i]));
   EXPECT_EQ(peak, 0.2f);
}

} // namespace
