/*
 * Tests the four-band fuzz. It checks its defaults and the parameter indices (0 bypass, levels
 * from 1, band amounts from 5, 9 the oversampling factor). Bypass must copy input to output both
 * in place and out of place. The band filters are built lazily: process compares the current
 * factor with filterRate and rebuilds them at the new rate on the first call after a change. Every
 * factor must give bounded, non-trivial output, and processStereo must equal two mono process
 * calls bit for bit.
 */
#include "Quadrafuzz.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

TEST(Quadrafuzz, StartsAtItsDefaults) {
   auto q = std::make_unique<Quadrafuzz>();
   EXPECT_FALSE(q->bypass);
   EXPECT_EQ(q->oversampling, 8);
   const float levels[4] = {0.8f, 0.8f, 0.0f, 0.8f};
   for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(q->levels[i].value, levels[i]);
      // A level of 0 maps to gain 0.01, not to silence.
      EXPECT_FLOAT_EQ(q->levels[i].gain, levels[i] == 0.0f ? 0.01f : 1.0f) << "level " << i + 1;
      EXPECT_EQ(q->bandAmounts[i], 0.5f);
   }
   EXPECT_EQ(q->filterRate, 0u);
   EXPECT_EQ(q->sampleRate, 44100.0);
}

TEST(Quadrafuzz, SetsParametersByIndex) {
   auto q = std::make_unique<Quadrafuzz>();
   q->setParameterValue(1, 1.0f);
   // Level 1.0 means +10 dB, a gain of 10^(10/20) ≈ 3.162.
   EXPECT_FLOAT_EQ(q->levels[0].gain, std::pow(10.0f, 0.5f)); // +10 dB
   q->setParameterValue(6, 0.25f);
   EXPECT_EQ(q->bandAmounts[1], 0.25f);
   q->setParameterValue(0, 0.6f);
   // 0.6 already counts as bypass on.
   EXPECT_TRUE(q->bypass);
   q->setParameterValue(10, 0.0f); // ignored
   struct Case {
      float value;
      int factor;
   };
   // Values up to 0.3 give 1×, 0.34 and 0.4 give 2×, 0.7 gives 4× and 1.0 gives 8×.
   const Case cases[] = {{0.0f, 1}, {0.3f, 1}, {0.34f, 2}, {0.4f, 2}, {0.7f, 4}, {1.0f, 8}};
   for (const auto& c : cases) {
      q->setParameterValue(9, c.value);
      EXPECT_EQ(q->oversampling, c.factor) << "value " << c.value;
   }
}

TEST(Quadrafuzz, BypassCopiesTheInput) {
   auto q = std::make_unique<Quadrafuzz>();
   q->setParameterValue(0, 1.0f);
   const auto in = test_signals::noise(300, 12);
   std::vector<float> out(in.size());
   auto inCopy = in;
   q->process(inCopy.data(), out.data(), static_cast<unsigned int>(in.size()));
   EXPECT_EQ(out, in);
   // Second pass in place: output pointer equal to input.
   q->process(inCopy.data(), inCopy.data(), static_cast<unsigned int>(in.size()));
   EXPECT_EQ(inCopy, in);
}

// The band filters are set up at the first call and again at the first call after the factor
// changes, for the new factor's rate.
TEST(Quadrafuzz, FactorChangeSetsTheFiltersUpAtTheNextCall) {
   auto q = std::make_unique<Quadrafuzz>();
   auto buf = test_signals::noise(128, 13, 0.3f);
   q->process(buf.data(), buf.data(), 128);
   // After the first call at the default 8× factor, band 0 is a 147 Hz low-pass normalised to the
   // Nyquist of 8 × 44100.
   EXPECT_EQ(q->filterRate, 8u);
   WebCore::Biquad expected;
   expected.setLowpassParams(147.0 / (8 * 44100.0 * 0.5), 0.7071067811865476);
   EXPECT_EQ(q->bands[0].m_b0, expected.m_b0);

   // Changing the factor alone leaves filterRate and the filters untouched until process runs.
   q->setParameterValue(9, 0.4f);
   EXPECT_EQ(q->filterRate, 8u);
   q->process(buf.data(), buf.data(), 128);
   EXPECT_EQ(q->filterRate, 2u);
   // Band 3 is now a 4980 Hz high-pass designed for the 2× rate.
   expected.setHighpassParams(4980.0 / (2 * 44100.0 * 0.5), 0.7071067811865476);
   EXPECT_EQ(q->bands[3].m_b0, expected.m_b0);
   EXPECT_EQ(q->bands[3].m_a1, expected.m_a1);
}

TEST(Quadrafuzz, EveryFactorGivesABoundedFuzz) {
   // Per the mapping above, these settings select 1×, 2×, 4× and 8×.
   for (float factor : {0.0f, 0.4f, 0.7f, 1.0f}) {
      auto q = std::make_unique<Quadrafuzz>();
      q->setParameterValue(9, factor);
      auto buf = test_signals::sine(8192, 440, 44100);
      const auto in = buf;
      // 100-sample blocks, the last one 92 samples (8192 = 81 × 100 + 92).
      for (size_t i = 0; i < buf.size(); i += 100)
         q->process(&buf[i], &buf[i], static_cast<unsigned int>(std::min<size_t>(100, buf.size() - i)));
      float peak = 0;
      // The peak is taken over the second half only, after the filters have settled.
      for (size_t i = 4096; i < buf.size(); ++i)
         peak = std::max(peak, std::fabs(buf[i]));
      EXPECT_GT(peak, 0.1f) << "factor setting " << factor;
      EXPECT_LT(peak, 2.0f) << "factor setting " << factor;
      EXPECT_NE(buf, in);
   }
}

// The stereo call against two separate calls, across the factor settings (8x takes the side-by-side
// path, the others fall back), a bypassed channel, odd block lengths and different band amounts.
TEST(Quadrafuzz, StereoCallEqualsEachChannelOnItsOwn) {
   struct Case {
      const char* name;
      float factor;
      bool bypassRight;
   };
   for (const Case& c : {Case{"8x", 1.0f, false}, Case{"4x", 0.7f, false}, Case{"1x", 0.0f, false},
                         Case{"8x, right bypassed", 1.0f, true}}) {
      // Quadrafuzz objects are allocated on the heap, here as arrays of two.
      auto pair = std::make_unique<Quadrafuzz[]>(2);
      auto alone = std::make_unique<Quadrafuzz[]>(2);
      for (Quadrafuzz* q : {&pair[0], &pair[1], &alone[0], &alone[1]}) {
         q->setParameterValue(Quadrafuzz::kOversampling, c.factor);
         q->setParameterValue(Quadrafuzz::kFirstBandAmount + 2, 0.9f);
      }
      for (Quadrafuzz* q : {&pair[1], &alone[1]}) {
         q->setParameterValue(Quadrafuzz::kFirstBandAmount, 0.1f);
         q->setParameterValue(Quadrafuzz::kBypass, c.bypassRight ? 1.0f : 0.0f);
      }
      auto left = test_signals::noise(1000, 21, 0.6f);
      auto right = test_signals::sine(1000, 330, 44100);
      auto expectedLeft = left, expectedRight = right;
      // 61-sample blocks, the last one 24 samples (1000 = 16 × 61 + 24), to test lengths that no
      // oversampling block divides.
      for (size_t i = 0; i < left.size(); i += 61) {
         const auto n = static_cast<unsigned int>(std::min<size_t>(61, left.size() - i));
         // processStereo works in place on both channels.
         Quadrafuzz::processStereo(pair[0], pair[1], &left[i], &right[i], n);
         alone[0].process(&expectedLeft[i], &expectedLeft[i], n);
         alone[1].process(&expectedRight[i], &expectedRight[i], n);
      }
      EXPECT_EQ(left, expectedLeft) << c.name;
      EXPECT_EQ(right, expectedRight) << c.name;
   }
}

} // namespace
