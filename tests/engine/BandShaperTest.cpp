#include "BandShaper.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(BandShaper, AmountZeroLeavesABandNearlyLinearAtAThird) {
   BandShaper shaper;
   shaper.setAmount(0.0f);
   for (float x : {0.001f, -0.5f, 1.0f, 3.0f}) {
      EXPECT_EQ(shaper.step(x), static_cast<float>(x * (3.0f * 0.3490658654106988) / 3.1415927f));
      EXPECT_NEAR(shaper.step(x), x / 3.0f, 1e-6 * std::fabs(x) + 1e-9);
   }
   // A full amount bends towards c / k = (3 + 150) 20 degrees / 150 in radians.
   shaper.setAmount(1.0f);
   EXPECT_NEAR(shaper.step(100.0f), 153 * 0.3490658654106988 / 150, 0.01);
}

// Four bands with their own amounts, bent and summed in one pass, against each sample bent on its
// own and added in band order: NaN where that gives NaN, otherwise within a rounding of the float
// sum (the shared division may move a band's quotient by one float step).
struct FourBands {
   BandShaper shapers[4];
   std::vector<float> bands[4];

   explicit FourBands(size_t n) {
      const float amounts[4] = {0.0f, 0.3f, 0.5f, 1.0f};
      for (int b = 0; b < 4; ++b) {
         shapers[b].setAmount(amounts[b]);
         bands[b] = test_signals::noise(n, 40 + b, 0.8f);
      }
   }

   void expectSumMatchesEachBandAlone(const char* what) const {
      const size_t n = bands[0].size();
      std::vector<float> out(n);
      const float* const inputs[4] = {bands[0].data(), bands[1].data(), bands[2].data(), bands[3].data()};
      BandShaper::shapeAndSum(shapers, inputs, out.data(), static_cast<unsigned int>(n));
      for (size_t i = 0; i < n; ++i) {
         float expected = 0.0f;
         double magnitude = 0.0;
         for (int b = 0; b < 4; ++b) {
            const float y = shapers[b].step(bands[b][i]);
            expected += y;
            magnitude += std::fabs(y);
         }
         if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(out[i])) << what << ", position " << i;
         else
            EXPECT_NEAR(out[i], expected, 2 * FLT_EPSILON * magnitude) << what << ", position " << i;
      }
   }
};

TEST(BandShaper, SumOfFourBandsMatchesEachBandBentOnItsOwn) {
   for (float scale : {1e-3f, 1.0f, 300.0f}) {
      FourBands f(1003); // not a multiple of the four positions a step takes
      for (auto& band : f.bands)
         for (float& x : band)
            x *= scale;
      f.expectSumMatchesEachBandAlone(("scale " + std::to_string(scale)).c_str());
   }
}

// One extreme value among ordinary ones: it gives what it gave alone (0 where the float denominator
// overflows, NaN for infinities and NaN), and its neighbours, bands and positions that share its
// division, stay right.
TEST(BandShaper, ExtremeInputsGiveWhatEachBandGivesAlone) {
   const float inf = std::numeric_limits<float>::infinity();
   const float extremes[] = {0.0f,
                             -0.0f,
                             1e-45f,
                             -1e-40f,
                             1e37f,
                             -1e37f,
                             FLT_MAX,
                             -FLT_MAX,
                             inf,
                             -inf,
                             std::numeric_limits<float>::quiet_NaN()};
   for (float x : extremes)
      for (int band = 0; band < 4; ++band) {
         FourBands f(8);
         f.bands[band][5] = x;
         f.expectSumMatchesEachBandAlone(("band " + std::to_string(band) + ", " + std::to_string(x)).c_str());
      }
   BandShaper hard;
   hard.setAmount(1.0f);
   EXPECT_EQ(hard.step(1e37f), 0.0f);
   EXPECT_TRUE(std::isnan(hard.step(inf)));
}

} // namespace
