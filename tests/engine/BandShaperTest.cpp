#include "BandShaper.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kAmounts[] = {0.0f, 0.01f, 0.3f, 0.5f, 1.0f};

// The curve as the type has always computed it: the denominator rounded to float, the quotient in
// double.
float curveInDouble(float x, float amount) {
   const float k = static_cast<float>(150.0 * amount);
   const double c = static_cast<float>(3.0 + k) * 0.3490658654106988;
   return static_cast<float>(x * c / static_cast<float>(std::fabs(x) * k + 3.1415927));
}

// Within a few float steps of the double computation, over the range band signals take and at the
// extremes (0, huge values whose float denominator overflows to give 0, the largest float, which at
// small amounts gives a huge but finite value); NaN exactly where it gave NaN.
TEST(BandShaper, FollowsTheCurveInDoubleWithinFourFloatSteps) {
   const float inf = std::numeric_limits<float>::infinity();
   std::vector<float> inputs = test_signals::noise(20000, 3, 4.0f);
   for (float x : {0.0f, -0.0f, 1e-30f, 1e37f, -1e37f, 3e38f, FLT_MAX, -FLT_MAX, inf, -inf,
                   std::numeric_limits<float>::quiet_NaN()})
      inputs.push_back(x);
   for (float amount : kAmounts) {
      BandShaper shaper;
      shaper.setAmount(amount);
      for (float x : inputs) {
         const float expected = curveInDouble(x, amount);
         const float y = shaper.step(x);
         if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(y)) << "amount " << amount << ", x " << x;
         else
            EXPECT_NEAR(y, expected, 4 * FLT_EPSILON * std::fabs(expected))
                << "amount " << amount << ", x " << x;
      }
   }
}

TEST(BandShaper, AmountZeroIsNearlyLinearAtAThirdAndAFullAmountBendsTowardsItsLimit) {
   BandShaper shaper;
   for (float x : {0.001f, -0.5f, 1.0f, 3.0f})
      EXPECT_NEAR(shaper.step(x), x / 3.0f, 1e-6 * std::fabs(x) + 1e-9) << x;
   // A full amount bends towards c / k = (3 + 150) 20 degrees / 150 in radians.
   shaper.setAmount(1.0f);
   EXPECT_NEAR(shaper.step(100.0f), 153 * 0.3490658654106988 / 150, 0.01);
   EXPECT_EQ(shaper.step(1e37f), 0.0f);
}

// Four bands with their own amounts, bent and summed in one pass (vector steps and a scalar tail),
// against each sample bent on its own and added in band order: the same floats, NaN where that
// gives NaN. One extreme value at a time sits among ordinary ones, so a lane that spoils its
// neighbours shows.
TEST(BandShaper, SumOfFourBandsEqualsEachSampleBentOnItsOwn) {
   const float inf = std::numeric_limits<float>::infinity();
   const float extremes[] = {
       0.0f, 1e-45f, 1e37f, -FLT_MAX, inf, -inf, std::numeric_limits<float>::quiet_NaN()};
   for (int trial = -1; trial < static_cast<int>(std::size(extremes)) * 4; ++trial) {
      BandShaper shapers[4];
      std::vector<float> bands[4];
      for (int b = 0; b < 4; ++b) {
         shapers[b].setAmount(kAmounts[b + 1]);
         bands[b] = test_signals::noise(1003, 40 + b, 2.0f); // not a multiple of a vector step
      }
      if (trial >= 0)
         bands[trial % 4][9] = extremes[trial / 4];
      std::vector<float> out(bands[0].size());
      const float* const inputs[4] = {bands[0].data(), bands[1].data(), bands[2].data(), bands[3].data()};
      BandShaper::shapeAndSum(shapers, inputs, out.data(), static_cast<unsigned int>(out.size()));
      for (size_t i = 0; i < out.size(); ++i) {
         const float expected = 0.0f + shapers[0].step(bands[0][i]) + shapers[1].step(bands[1][i]) +
                                shapers[2].step(bands[2][i]) + shapers[3].step(bands[3][i]);
         if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(out[i])) << "trial " << trial << ", position " << i;
         else
            EXPECT_EQ(out[i], expected) << "trial " << trial << ", position " << i;
      }
   }
}

} // namespace
