/*
 * Checks Crossfader2 through its public fields. setSamplerate sets length, builds a square-root
 * gain table and parks position at length, which means idle. setFadeOutBuffer fills two ramps from
 * a held stereo value towards zero. After start, each process call mixes one ramp entry out and
 * the live sample in, until position is back at length.
 */
#include "Crossfader2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Lengths are the rate divided by 100 and truncated, so 11025 Hz gives 110.25, kept as 110.
TEST(Crossfader2, LengthIsTenMillisecondsAndStartsIdle) {
   for (auto [rate, length] :
        {std::pair{44100, 441}, std::pair{48000, 480}, std::pair{96000, 960}, std::pair{11025, 110}}) {
      Crossfader2 fade;
      fade.setSamplerate(rate);
      EXPECT_EQ(fade.length, length) << rate << " Hz";
      EXPECT_EQ(fade.position, length) << rate << " Hz";
      ASSERT_EQ(fade.gains.size(), static_cast<size_t>(length));
      for (int i = 0; i < length; ++i)
         ASSERT_EQ(fade.gains[i], std::sqrt(static_cast<double>(i) / length)) << "gain " << i;
   }
   // Without setSamplerate, a new fader already holds 44100 Hz and 441 samples.
   Crossfader2 fresh;
   EXPECT_EQ(fresh.length, 441);
   EXPECT_EQ(fresh.sampleRate, 44100.0);
}

// The ramp the test builds on its own: the start value, then each entry one step of value / 441
// below the one before, in double and narrowed to float.
std::vector<float> ramp(float start) {
   std::vector<float> r(441);
   const double step = start / 441.0;
   double entry = start;
   for (float& v : r) {
      v = static_cast<float>(entry);
      // The next entry steps from the float-narrowed value, not the double one, so each rounding
      // carries into every later entry.
      entry = v - step;
   }
   return r;
}

TEST(Crossfader2, FadeOutRampFallsInEqualStepsTowardsZero) {
   Crossfader2 fade;
   fade.setFadeOutBuffer(0.8f, -0.4f);
   const auto left = ramp(0.8f), right = ramp(-0.4f);
   for (int i = 0; i < 441; ++i) {
      ASSERT_EQ(fade.fadeOutLeft[i], left[i]) << "entry " << i;
      ASSERT_EQ(fade.fadeOutRight[i], right[i]) << "entry " << i;
      // and the straight line from the start value towards 0, up to the float rounding gathered
      // over at most 440 steps
      ASSERT_NEAR(fade.fadeOutLeft[i], 0.8 * (441 - i) / 441, 2e-5) << "entry " << i;
      ASSERT_NEAR(fade.fadeOutRight[i], -0.4 * (441 - i) / 441, 2e-5) << "entry " << i;
   }
}

TEST(Crossfader2, MixesRampOutAndSignalInThenStops) {
   Crossfader2 fade;
   fade.setFadeOutBuffer(1.0f, -1.0f);
   float l = 0.5f, r = 0.5f;
   fade.process(l, r);
   EXPECT_EQ(fade.position, 441) << "idle until started";
   EXPECT_EQ(l, 0.5f);

   fade.start();
   const auto rampLeft = ramp(1.0f), rampRight = ramp(-1.0f);
   for (int i = 0; i < 441; ++i) {
      float left = 0.5f, right = 0.25f;
      fade.process(left, right);
      // At i = 0 the gain is 0 and the output is the ramp's first value alone. At i = 440 the gain
      // is sqrt(440/441), about 0.9989, so the live sample has nearly taken over.
      const double g = std::sqrt(i / 441.0);
      ASSERT_EQ(left, static_cast<float>(rampLeft[i] * (1.0 - g) + 0.5f * g)) << i;
      ASSERT_EQ(right, static_cast<float>(0.25f * g + rampRight[i] * (1.0 - g))) << i;
   }
   EXPECT_EQ(fade.position, 441);
   fade.process(l, r);
   EXPECT_EQ(l, 0.5f);

   fade.start();
   // Setting even the same rate again parks position at length.
   fade.setSamplerate(44100);
   EXPECT_EQ(fade.position, fade.length) << "a rate change stops a crossfade";
}

TEST(Crossfader2, RatesBelowOneHundredHertzGiveNoCrossfade) {
   Crossfader2 fade;
   fade.setSamplerate(50);
   // 50 Hz divided by 100 truncates to 0, so the fade has no entries and process passes the sample
   // through.
   EXPECT_EQ(fade.length, 0);
   fade.setFadeOutBuffer(1.0f, 1.0f);
   fade.start();
   float l = 0.5f, r = 0.5f;
   fade.process(l, r);
   EXPECT_EQ(l, 0.5f);
}
