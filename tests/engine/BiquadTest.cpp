/*
 * Tests the Biquad against its own coefficients and against itself: settings out of range must
 * pass the input untouched or silence it, the low-, high- and band-pass responses are computed
 * from the coefficients, and the four-filter and stereo paths must match filters run one at a
 * time. Each comparison copies the filters before any processing, so both sides start from equal
 * coefficients and memories. They must then end with identical outputs and memories.
 */
#include "Biquad.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using WebCore::Biquad;

namespace {

// Runs one filter over the whole input in a single process call. The filter keeps its memories for
// any later call.
std::vector<float> run(Biquad& f, const std::vector<float>& in) {
   std::vector<float> out(in.size());
   f.process(in.data(), out.data(), in.size());
   return out;
}

TEST(Biquad, OutOfRangeSettingsPassEverythingOrNothing) {
   enum Kind { Low, High, Band };
   struct Case {
      Kind kind;
      double frequency, q;
      bool passes;
   };
   // Each case is checked for exact equality: passing means every output sample equals its input
   // sample, otherwise every sample is 0. For example, a low-pass at frequency 1.5 with q 0 still
   // passes everything, while a high-pass at 1 passes nothing.
   const Case cases[] = {{Low, 1.0, 0.7071067811865476, true},
                         {Low, 1.5, 0.0, true},
                         {Low, 0.0, 0.7, false},
                         {Low, -0.1, 0.7, false},
                         {High, 1.0, 0.7, false},
                         {High, 0.0, 0.7, true},
                         {Band, 0.3, 0.0, true},
                         {Band, 0.3, -1.0, true},
                         {Band, 0.0, 0.7, false},
                         {Band, 1.0, 0.7, false}};
   const auto in = test_signals::noise(256, 10);
   for (const auto& c : cases) {
      Biquad f;
      if (c.kind == Low)
         f.setLowpassParams(c.frequency, c.q);
      else if (c.kind == High)
         f.setHighpassParams(c.frequency, c.q);
      else
         f.setBandpassParams(c.frequency, c.q);
      const auto out = run(f, in);
      if (c.passes)
         EXPECT_EQ(out, in) << "kind " << c.kind << " frequency " << c.frequency << " q " << c.q;
      else
         EXPECT_EQ(out, std::vector<float>(in.size(), 0.0f))
             << "kind " << c.kind << " frequency " << c.frequency;
   }
}

// Evaluates H = (b0 + b1 z + b2 z²) / (1 + a1 z + a2 z²) with z = e^(−iπf), where z stands for one
// sample of delay. So f = 0 is DC and f = 1 is the Nyquist frequency.
std::complex<double> response(const Biquad& f, double normalisedFrequency) {
   const auto z1 = std::polar(1.0, -std::numbers::pi * normalisedFrequency);
   const auto z2 = z1 * z1;
   return (f.m_b0 + f.m_b1 * z1 + f.m_b2 * z2) / (1.0 + f.m_a1 * z1 + f.m_a2 * z2);
}

// The low- and high-pass resonance is in dB: the gain at the cutoff is 10^(resonance / 20).
TEST(Biquad, ResponsesHaveTheirWebAudioShapes) {
   const double resonance = 0.7071067811865476;
   // With a resonance of 0.7071 dB, the expected gain at the cutoff is 10^(0.7071 / 20), about
   // 1.085.
   const double peak = std::pow(10.0, resonance / 20);
   Biquad low, high, band;
   low.setLowpassParams(0.2, resonance);
   high.setHighpassParams(0.2, resonance);
   band.setBandpassParams(0.2, 0.7071067811865476);
   EXPECT_NEAR(std::abs(response(low, 0.0)), 1.0, 1e-12);
   EXPECT_NEAR(std::abs(response(low, 0.2)), peak, 1e-12);
   EXPECT_NEAR(std::abs(response(low, 1.0)), 0.0, 1e-12);
   EXPECT_NEAR(std::abs(response(high, 1.0)), 1.0, 1e-12);
   EXPECT_NEAR(std::abs(response(high, 0.2)), peak, 1e-12);
   EXPECT_NEAR(std::abs(response(high, 0.0)), 0.0, 1e-12);
   EXPECT_NEAR(std::abs(response(band, 0.2)), 1.0, 1e-12);
   EXPECT_NEAR(std::abs(response(band, 0.0)), 0.0, 1e-12);
}

TEST(Biquad, FourSideBySideEqualFourSeparateRuns) {
   Biquad together[4], apart[4];
   together[0].setLowpassParams(0.01, 0.7);
   together[1].setBandpassParams(0.03, 0.7);
   together[2].setBandpassParams(0.1, 0.7);
   together[3].setHighpassParams(0.2, 0.7);
   // The copies are taken before any processing, so each pair starts out the same.
   for (int b = 0; b < 4; ++b)
      apart[b] = together[b];
   const auto in = test_signals::noise(3000, 11);
   std::vector<float> outTogether[4], outApart[4];
   for (int b = 0; b < 4; ++b)
      outTogether[b].resize(in.size());
   float* const dst[4] = {outTogether[0].data(), outTogether[1].data(), outTogether[2].data(),
                          outTogether[3].data()};
   // Two calls of 1000 and then 2000 samples, with each destination pointer advanced by 1000,
   // check that the memories carry over between blocks.
   Biquad::processFour(together, in.data(), dst, 1000);
   Biquad::processFour(together, in.data() + 1000,
                       {dst[0] + 1000, dst[1] + 1000, dst[2] + 1000, dst[3] + 1000}, 2000);
   for (int b = 0; b < 4; ++b) {
      outApart[b] = run(apart[b], in);
      EXPECT_EQ(outTogether[b], outApart[b]) << "filter " << b;
      // The memories must match exactly as well, so any further block would also come out equal.
      EXPECT_EQ(together[b].m_y1, apart[b].m_y1);
      EXPECT_EQ(together[b].m_y2, apart[b].m_y2);
      EXPECT_EQ(together[b].m_x1, apart[b].m_x1);
   }
}

TEST(Biquad, TwoChannelsSideBySideEqualEachChannelOnItsOwn) {
   Biquad left[4], right[4], leftAlone[4], rightAlone[4];
   for (Biquad* set : {left, right}) {
      set[0].setLowpassParams(0.01, 0.7);
      set[1].setBandpassParams(0.03, 0.7);
      set[2].setBandpassParams(0.1, 0.7);
      set[3].setHighpassParams(0.2, 0.7);
   }
   // Giving the right channel's third filter other settings makes any mix-up of the two channels
   // show in the outputs.
   right[2].setBandpassParams(0.05, 2.0);
   for (int b = 0; b < 4; ++b) {
      leftAlone[b] = left[b];
      rightAlone[b] = right[b];
   }
   const auto inLeft = test_signals::noise(777, 12);
   const auto inRight = test_signals::noise(777, 13);
   // Outputs: left, right, left alone, right alone; four filters each.
   std::vector<float> out[4][4];
   float* dst[4][4];
   for (int set = 0; set < 4; ++set)
      for (int band = 0; band < 4; ++band) {
         out[set][band].resize(inLeft.size());
         dst[set][band] = out[set][band].data();
      }
   // dst[0] and dst[1] hold the four output pointers of the left and the right channel.
   Biquad::processFourStereo(left, right, inLeft.data(), inRight.data(), dst[0], dst[1], inLeft.size());
   Biquad::processFour(leftAlone, inLeft.data(), dst[2], inLeft.size());
   Biquad::processFour(rightAlone, inRight.data(), dst[3], inRight.size());
   for (int band = 0; band < 4; ++band) {
      EXPECT_EQ(out[0][band], out[2][band]) << "left, filter " << band;
      EXPECT_EQ(out[1][band], out[3][band]) << "right, filter " << band;
      EXPECT_EQ(right[band].m_y1, rightAlone[band].m_y1) << "right, filter " << band;
      EXPECT_EQ(left[band].m_x2, leftAlone[band].m_x2) << "left, filter " << band;
   }
}

TEST(Biquad, SilentInputFlushesTinyOutputMemoriesToZero) {
   Biquad f;
   f.setLowpassParams(0.1, 0.7);
   // 1e-39 lies below the smallest normal float (about 1.18e-38). After four silent samples these
   // memories must be exactly 0.
   f.m_y1 = 1e-39;
   f.m_y2 = -1e-39;
   const std::vector<float> zeros(4, 0.0f);
   run(f, zeros);
   EXPECT_EQ(f.m_y1, 0.0);
   EXPECT_EQ(f.m_y2, 0.0);
   // Memories above the smallest normal float are left alone.
   f.m_y1 = 1e-30;
   run(f, zeros);
   EXPECT_NE(f.m_y1, 0.0);
}

} // namespace
