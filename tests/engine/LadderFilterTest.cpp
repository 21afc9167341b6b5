/*
 * Tests for the ladder low-pass/band-pass filter, reading and writing its public fields directly.
 * They cover what Init resets and what it leaves alone, how the setters clamp, the frequency
 * limits and the coefficient polynomial, and the small-signal gain against a feedback formula.
 * They also check the spectrum shape of modes 0 and 2, the bound the soft clip gives, and that
 * ProcessPair matches Process sample for sample. Last, PlainLadder recomputes each sample stage by
 * stage from the filter's own coefficients and serves as the 1e-6 reference.
 */
#include "LadderFilter.h"
#include "SignalTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using daisysp::LadderFilter;
using namespace signal_tools;

// Init sets the settings, previousInput and mode, but leaves the stage memories as they were, so
// stale values survive a re-Init.
TEST(LadderFilter, InitSetsItsDefaultsAndKeepsTheStageMemories) {
   LadderFilter ladder;
   ladder.stageOutput[3] = 0.5f;
   ladder.stageInput[0] = 0.25f;
   ladder.previousInput = 0.75f;
   ladder.mode = 2;
   ladder.Init(44100.0f);
   // 176400 is 4 × 44100, the same four-times rate the closed form below divides by.
   EXPECT_EQ(ladder.reciprocal, 1.0f / 176400.0f);
   EXPECT_EQ(ladder.cutoff, 5000.0f);
   EXPECT_EQ(ladder.resonanceGain, 0.8f);
   EXPECT_EQ(ladder.drive, 0.5f);
   EXPECT_EQ(ladder.passbandGain, 0.5f);
   EXPECT_EQ(ladder.previousInput, 0.0f);
   EXPECT_EQ(ladder.mode, 0);
   EXPECT_EQ(ladder.stageOutput[3], 0.5f);
   EXPECT_EQ(ladder.stageInput[0], 0.25f);
}

TEST(LadderFilter, ClampsItsSettings) {
   LadderFilter ladder;
   ladder.Init(44100.0f);
   struct Case {
      float res, gain;
   };
   // Resonance maps to four times its value (0.09 → 0.36, 0.9 → 3.6, 1.79 → 7.16), clamped to [0,
   // 1.8], so -1 gives 0 and 5 gives 7.2.
   for (const Case& c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.09f, 0.36f}, Case{0.9f, 3.6f},
                         Case{1.79f, 7.16f}, Case{1.8f, 7.2f}, Case{5.0f, 7.2f}}) {
      ladder.SetRes(c.res);
      EXPECT_FLOAT_EQ(ladder.resonanceGain, c.gain) << "resonance " << c.res;
   }
   // Drive is clamped to [0, 4]; passband gain below is clamped to [0, 0.5].
   for (auto [d, expected] : {std::pair{-1.0f, 0.0f}, std::pair{2.0f, 2.0f}, std::pair{9.0f, 4.0f}}) {
      ladder.SetInputDrive(d);
      EXPECT_EQ(ladder.drive, expected) << "drive " << d;
   }
   for (auto [g, expected] : {std::pair{-1.0f, 0.0f}, std::pair{0.3f, 0.3f}, std::pair{0.9f, 0.5f}}) {
      ladder.SetPassbandGain(g);
      EXPECT_EQ(ladder.passbandGain, expected) << "passband gain " << g;
   }
   // The last SetInputDrive(9) left drive at 4, and the three SetPassbandGain calls must keep it
   // there.
   EXPECT_EQ(ladder.drive, 4.0f) << "the passband gain re-applies the drive";
}

// The frequency is kept within 5 Hz and 0.425 x sampleRate for the coefficients, while the
// requested value is what the filter reports as its cutoff.
TEST(LadderFilter, FrequencyIsLimitedToFiveHertzAnd0425OfTheRate) {
   // 22055 Hz is above 0.425 × 44100 = 18742.5 Hz, so a reports what was asked while its
   // coefficients equal b's at the limit.
   LadderFilter a, b;
   a.Init(44100.0f);
   b.Init(44100.0f);
   a.SetFreq(22055.0f);
   b.SetFreq(0.425f * 44100.0f);
   EXPECT_EQ(a.cutoff, 22055.0f);
   EXPECT_EQ(a.alpha, b.alpha);
   EXPECT_EQ(a.qAdjust, b.qAdjust);
   // 1 Hz gives the same alpha as 5 Hz, while 5.5 Hz gives a larger one, so the floor sits at
   // exactly 5 Hz and alpha rises with frequency.
   a.SetFreq(1.0f);
   b.SetFreq(5.0f);
   EXPECT_EQ(a.alpha, b.alpha);
   b.SetFreq(5.5f);
   EXPECT_LT(a.alpha, b.alpha);

   // The coefficient polynomial against its closed form at 1 kHz.
   a.SetFreq(1000.0f);
   // wc = 2π·1000 / 176400 ≈ 0.0356, the angular frequency at the four-times rate.
   const double wc = 2.0 * 1000.0 * M_PI / (4.0 * 44100.0);
   const double w2 = wc * wc;
   EXPECT_NEAR(a.alpha, 0.9892 * wc - 0.4324 * w2 + 0.1381 * wc * w2 - 0.0202 * w2 * w2, 1e-6);
   EXPECT_NEAR(a.qAdjust, 0.0536 * wc + 1.006 - 0.095 * w2 - 0.05 * w2 * w2, 1e-6);
}

// With drive 2 and passband gain 0.5 a small signal gains 2 (1 + 0.5 G) / (1 + G), G being the
// feedback gain times the resonance correction.
TEST(LadderFilter, LowFrequencyGainFollowsTheFeedbackFormula) {
   // Example: res 0.45 gives resonanceGain 1.8, and at 2210 Hz qAdjust ≈ 1.0096, so G ≈ 1.817 and
   // the gain is 2 × 1.909 / 2.817 ≈ 1.355. The 0.001 input keeps the clip nearly linear, and one
   // second of DC lets the output settle.
   for (float res : {0.09f, 0.45f, 0.9f}) {
      for (float hz : {2210.0f, 10000.0f}) {
         LadderFilter ladder;
         ladder.Init(44100.0f);
         ladder.SetInputDrive(2.0f);
         ladder.SetFreq(hz);
         ladder.SetRes(res);
         float y = 0.0f;
         for (int i = 0; i < 44100; ++i)
            y = ladder.Process(0.001f);
         const double g = ladder.resonanceGain * ladder.qAdjust;
         EXPECT_NEAR(y / 0.001, 2.0 * (1.0 + 0.5 * g) / (1.0 + g), 1e-3)
             << "res " << res << " at " << hz << " Hz";
      }
   }
}

TEST(LadderFilter, LowPassAndBandPassShapeTheSpectrum) {
   // Measures the steady state over the second half second only, skipping the start-up transient.
   auto gainDb = [](int mode, double hz) {
      LadderFilter ladder;
      ladder.Init(44100.0f);
      ladder.mode = mode;
      ladder.SetFreq(2000.0f);
      ladder.SetRes(0.2f);
      const auto in = sine(hz, 44100.0, 44100, 0.01);
      std::vector<float> out(in.size());
      for (size_t i = 0; i < in.size(); ++i)
         out[i] = ladder.Process(in[i]);
      return decibels(rms(out.data() + 22050, 22050) / rms(in.data() + 22050, 22050));
   };
   // 16 kHz is three octaves above the 2 kHz cutoff.
   EXPECT_LT(gainDb(0, 16000.0), gainDb(0, 100.0) - 40.0) << "24 dB low-pass, two octaves and more above";
   EXPECT_GT(gainDb(2, 2000.0), gainDb(2, 100.0) + 20.0) << "band-pass peaks at its frequency";
   EXPECT_GT(gainDb(2, 2000.0), gainDb(2, 16000.0) + 20.0);
}

// Full resonance (gain 7.2) and maximum drive on a unit sine. The output must stay within ±1 but
// still be substantial.
TEST(LadderFilter, SoftClipBoundsTheFeedbackPath) {
   LadderFilter ladder;
   ladder.Init(44100.0f);
   ladder.SetInputDrive(4.0f);
   ladder.SetRes(1.8f);
   float peak = 0.0f;
   for (float x : sine(200.0, 44100.0, 44100, 1.0))
      peak = std::max(peak, std::fabs(ladder.Process(x)));
   // Every stage moves part of the way between inputs bounded by the clip, so the low-pass can't
   // leave ±1 however hard it is driven.
   EXPECT_LE(peak, 1.0f);
   EXPECT_GT(peak, 0.5f);
}

// The pair uses different modes, drives, cutoffs and resonances, so any mixing of the two filters'
// state in ProcessPair would show.
TEST(LadderFilter, ProcessPairEqualsProcessOnEachFilter) {
   LadderFilter a, b, pairA, pairB;
   for (auto* f : {&a, &b, &pairA, &pairB})
      f->Init(48000.0f);
   for (auto* f : {&a, &pairA}) {
      f->SetInputDrive(2.0f);
      f->SetFreq(800.0f);
      f->SetRes(1.2f);
   }
   for (auto* f : {&b, &pairB}) {
      f->mode = 2;
      f->SetInputDrive(4.0f);
      f->SetFreq(6000.0f);
   }
   const auto in = sine(330.0, 48000.0, 4800, 1.5);
   for (size_t i = 0; i < in.size(); ++i) {
      float l = in[i], r = -0.5f * in[i];
      LadderFilter::ProcessPair(pairA, pairB, l, r);
      // ASSERT stops at the first mismatching sample instead of reporting thousands.
      ASSERT_EQ(l, a.Process(in[i])) << "left, sample " << i;
      ASSERT_EQ(r, b.Process(-0.5f * in[i])) << "right, sample " << i;
   }
   // ProcessPair must also write the right filter's previousInput back.
   EXPECT_EQ(pairB.previousInput, b.previousInput);
}

namespace {
// The ladder computed the plain way, stage after stage through the object's own fields, with the
// coefficients the filter itself derived: the reference its working copies and branch-free clip
// must stay within 1e-6 of.
struct PlainLadder {
   // The reference keeps its own memories but takes every coefficient from the filter passed in,
   // so a SetFreq between samples affects both alike.
   float stageInput[4] = {}, stageOutput[4] = {}, previousInput = 0.0f;

   float process(const LadderFilter& settings, float in) {
      const float d = in * settings.drive;
      float total = 0.0f, t = 0.0f;
      // Four substeps per sample. t steps 0, 0.25, 0.5, 0.75, giving the previous driven input a
      // growing weight against the current one.
      for (int step = 0; step < 4; ++step) {
         // Feedback is the last stage minus passbandGain times the driven input, scaled by
         // resonanceGain × qAdjust.
         float u = (previousInput * t + (1.0f - t) * d) -
                   (stageOutput[3] - d * settings.passbandGain) * settings.resonanceGain * settings.qAdjust;
         // At u = 3 the rational curve gives 3·36 / (27 + 81) = 1, so the saturation at ±3 joins
         // it without a jump. A NaN fails both comparisons and passes through the formula as NaN.
         u = u > 3.0f ? 1.0f : u < -3.0f ? -1.0f : u * (27.0f + u * u) / (27.0f + 9.0f * u * u);
         float s[4];
         float x = u;
         for (int i = 0; i < 4; ++i) {
            // Each stage is a one-pole step of size alpha from its output towards a fixed blend of
            // its previous and current input.
            s[i] = (0.23076923f * stageInput[i] + 0.7692308f * x - stageOutput[i]) * settings.alpha +
                   stageOutput[i];
            stageInput[i] = x;
            stageOutput[i] = s[i];
            x = s[i];
         }
         // Mode 2 forms the band-pass from stages 1, 2 and 3, and any other mode takes stage 3.
         // Each substep adds a quarter, so the output is their average.
         total += (settings.mode == 2 ? (s[1] + s[3]) * 4.0f - s[2] * 8.0f : s[3]) * 0.25f;
         t += 0.25f;
      }
      // The driven input is kept for the next sample's interpolation.
      previousInput = d;
      return total;
   }
};
} // namespace

// Quiet and clipping inputs, both modes, low to full resonance, a steady and a sweeping cutoff
// (the coefficients refreshed every sample), and a NaN that must come out as NaN.
TEST(LadderFilter, FollowsThePlainStageByStageComputationWithin1e6) {
   struct Case {
      const char* name;
      int mode;
      float drive, res, amplitude;
      bool sweep;
   };
   const Case cases[] = {
       {"low-pass, quiet, light resonance", 0, 2.0f, 0.2f, 0.1f, false},
       {"low-pass, clipping, high resonance", 0, 2.0f, 1.2f, 1.5f, false},
       {"low-pass, full resonance, sweeping", 0, 4.0f, 1.8f, 1.0f, true},
       {"band-pass, clipping", 2, 2.0f, 0.9f, 1.5f, false},
       {"band-pass, sweeping", 2, 2.0f, 0.5f, 0.8f, true},
   };
   const auto in = sine(330.0, 48000.0, 9600);
   for (const Case& c : cases) {
      LadderFilter ladder;
      ladder.Init(48000.0f);
      ladder.mode = c.mode;
      ladder.SetInputDrive(c.drive);
      ladder.SetRes(c.res);
      ladder.SetFreq(1500.0f);
      PlainLadder plain;
      float worst = 0.0f;
      // The sweep ramps from 100 Hz to 20.1 kHz every 2400 samples (50 ms at 48 kHz). The 0.05
      // bump on every seventh sample adds content off the sine.
      for (size_t i = 0; i < in.size(); ++i) {
         if (c.sweep)
            ladder.SetFreq(100.0f + 20000.0f * static_cast<float>(i % 2400) / 2400.0f);
         const float x = c.amplitude * in[i] + (i % 7 == 0 ? 0.05f : 0.0f);
         // The reference runs first and only reads the settings, so both use the same coefficients
         // for this sample.
         const float expected = plain.process(ladder, x);
         worst = std::max(worst, std::fabs(ladder.Process(x) - expected));
      }
      EXPECT_LE(worst, 1e-6f) << c.name;
      // After the loop, a NaN input must still come out as NaN.
      EXPECT_TRUE(std::isnan(ladder.Process(std::numeric_limits<float>::quiet_NaN()))) << c.name;
   }
}
