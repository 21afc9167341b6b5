#include "Valve.h"

#include "DistortionReferences.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(Valve, MatchesTheFourExponentialCurveWithinSinglePrecision) {
   struct Case {
      float drive, mix, amplitude;
   };
   const Case cases[] = {{0.0f, 0.5f, 1.0f}, {0.7f, 0.6f, 1.5f}, {1.0f, 1.0f, 4.0f}, {0.3f, 0.0f, 0.1f}};
   for (const auto& c : cases) {
      Valve valve;
      valve.setSamplerate(44100);
      valve.drive = c.drive;
      valve.mix = c.mix;
      distortion_references::ValveReference ref(c.drive, c.mix, 44100);
      const auto in = test_signals::noise(40960, 6, c.amplitude);
      auto out = in;
      auto expected = in;
      double worst = 0;
      for (size_t i = 0; i < in.size(); i += 256) {
         valve.process(&out[i], 256);
         ref.process(&expected[i], 256);
      }
      for (size_t i = 0; i < in.size(); ++i)
         worst = std::max(worst, static_cast<double>(std::fabs(out[i] - expected[i])));
      EXPECT_LT(worst, 1e-6) << "drive " << c.drive << " mix " << c.mix << " amplitude " << c.amplitude;
   }
}

// Where the four exponentials overflow (|x h| beyond about 709, so |x| > 12.6 at full drive) the
// curve as written gives inf / inf; the stage gives the curve's value exp(-x/4) sign(x) / 1.3k.
TEST(Valve, LoudInputsFollowTheCurveInsteadOfTurningNan) {
   Valve valve;
   valve.setSamplerate(44100);
   valve.drive = 1.0f;
   valve.mix = 1.0f;
   std::vector<float> buf(256 * 3000);
   for (size_t i = 0; i < buf.size(); ++i)
      buf[i] = (i % 2 == 0 ? 100.0f : -100.0f);
   for (size_t i = 0; i < buf.size(); i += 256)
      valve.process(&buf[i], static_cast<int>(std::min<size_t>(256, buf.size() - i)));
   for (float v : buf)
      ASSERT_TRUE(std::isfinite(v));
   // Settled (up to the smoothers' last few float steps): a gain of 35 dB, the wet level
   // 1 - 0.375 log10(101), all wet.
   const double h = std::pow(10.0, 35 * 0.05);
   const double wet = 1 - 0.375 * std::log10(101.0);
   const double expected = -std::exp(25.0) / (1.3 * (1 + 0.25 / h)) * wet;
   EXPECT_NEAR(buf.back(), expected, std::fabs(expected) * 1e-4);
}

// Two channels side by side give exactly what each gives alone, with different settings, blocks
// longer than a pass and DRIVE and mix changing midway.
TEST(Valve, PairOfChannelsMatchesSeparateRuns) {
   Valve pairLeft, pairRight, aloneLeft, aloneRight;
   for (Valve* v : {&pairLeft, &pairRight, &aloneLeft, &aloneRight})
      v->setSamplerate(48000);
   const auto left = test_signals::noise(20000, 31, 0.8f);
   const auto right = test_signals::noise(20000, 32, 2.0f);
   auto pl = left, pr = right, al = left, ar = right;
   const int blocks[] = {256, 4, 1, 300, 77, 700};
   size_t pos = 0;
   for (int b = 0; pos < left.size(); b = (b + 1) % 6) {
      const bool late = pos > left.size() / 2;
      for (Valve* v : {&pairLeft, &aloneLeft}) {
         v->drive = late ? 0.2f : 0.9f;
         v->mix = 0.3f;
      }
      for (Valve* v : {&pairRight, &aloneRight}) {
         v->drive = 0.6f;
         v->mix = late ? 1.0f : 0.5f;
      }
      const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(blocks[b]), left.size() - pos));
      Valve::processPair(pairLeft, pairRight, &pl[pos], &pr[pos], n);
      aloneLeft.process(&al[pos], n);
      aloneRight.process(&ar[pos], n);
      pos += static_cast<size_t>(n);
   }
   EXPECT_EQ(pl, al);
   EXPECT_EQ(pr, ar);
   EXPECT_EQ(pairRight.previousGain, aloneRight.previousGain);
   EXPECT_EQ(pairRight.mixSmoother.z, aloneRight.mixSmoother.z);
}

// Below about x = -140 the curve exp(-x/4) tanh(o) leaves the range the stage holds it to, +-1e15;
// whole vectors and the samples past them (blocks of 256, 255 and 3) are held alike.
TEST(Valve, FarNegativeInputsAreHeldAtTheCurvesLimit) {
   for (int block : {256, 255, 3}) {
      Valve valve;
      valve.setSamplerate(44100);
      valve.drive = 1.0f;
      valve.mix = 1.0f;
      std::vector<float> buf(static_cast<size_t>(block) * 3000, -2000.0f); // DRIVE settles by call
      for (size_t i = 0; i < buf.size(); i += block)
         valve.process(&buf[i], static_cast<int>(std::min<size_t>(block, buf.size() - i)));
      const double wet = 1 - 0.375 * std::log10(101.0);
      for (size_t i = buf.size() - 8; i < buf.size(); ++i)
         ASSERT_NEAR(buf[i], -1e15 * wet, 1e15 * 1e-4) << "block " << block << ", sample " << i;
   }
}

} // namespace
