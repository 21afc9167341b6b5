#include "Compressor.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// Runs a constant level through the compressor at the given amount for two seconds and returns
// the last output sample.
float settledOutput(float amount, float level, Compressor& comp) {
   comp.init(44100);
   comp.setParameter(0, amount);
   std::vector<float> left(88200, level), right(88200, level);
   comp.work(left.data(), right.data(), static_cast<int>(left.size()));
   EXPECT_EQ(left.back(), right.back());
   return left.back();
}

// One sample of PUNCH in the plainest arithmetic: the smoother, the gain stage, then the limiter
// with std::fmax and a branch.
struct PlainPunch {
   float z = 0.0f;
   float gain = 1.0f;

   void process(const Compressor& c, float& left, float& right) {
      z = c.values[0] * c.amountSmoother.b + z * c.amountSmoother.a;
      const float makeUp = static_cast<float>(static_cast<int>(z * 128.0f)) * 0.015625f + 1.0f;
      left *= makeUp;
      right *= makeUp;
      const double threshold = c.settings[1] * 0.0078125;
      const double attack = 1.0 / ((c.settings[3] + 1) * static_cast<double>(c.sampleRate) * 0.001);
      const double release = 1.0 / ((c.settings[4] + 1) * static_cast<double>(c.sampleRate) * 0.001);
      const double peak = std::fmax(std::fabs(left), std::fabs(right));
      const double target = peak <= threshold ? 1.0 : threshold / peak;
      double g = gain;
      if (g > target)
         g = g + (target - g) * attack;
      else
         g = g + (target - g) * release;
      gain = static_cast<float>(g);
      left *= gain;
      right *= gain;
   }
};

bool sameBits(float a, float b) {
   return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(Compressor, InitGivesTheFixedLimiterSettings) {
   Compressor comp;
   for (int i = 0; i < Compressor::kNumSettings; ++i)
      EXPECT_EQ(comp.settings[i], 0) << "setting " << i << " before init";
   comp.gain = 0.5f;
   comp.init(48000);
   EXPECT_EQ(comp.sampleRate, 48000);
   EXPECT_EQ(comp.gain, 1.0f);
   const int expected[] = {0, 32, 16, 32, 64};
   for (int i = 1; i < 5; ++i)
      EXPECT_EQ(comp.settings[i], expected[i]) << "setting " << i;
   EXPECT_FLOAT_EQ(comp.amountSmoother.a, expf(-6.2831855f / (2.0f * 0.001f * 48000.0f)));
   EXPECT_EQ(comp.amountSmoother.z, 0.0f);
}

TEST(Compressor, SettingsScaleAndTruncate) {
   Compressor comp;
   comp.setParameter(0, 0.999f);
   EXPECT_EQ(comp.settings[0], 127);
   comp.setParameter(2, 0.99f);
   EXPECT_EQ(comp.settings[2], 15);
   comp.setParameter(5, 0.5f);
   EXPECT_EQ(comp.settings[5], 0);
   comp.setParameter(5, 0.51f);
   EXPECT_EQ(comp.settings[5], 1);

   Compressor before = comp;
   comp.setParameter(6, 1.0f);
   comp.setParameter(-1, 1.0f);
   for (int i = 0; i < Compressor::kNumSettings; ++i) {
      EXPECT_EQ(comp.values[i], before.values[i]);
      EXPECT_EQ(comp.settings[i], before.settings[i]);
   }
}

// The smoother settles just short of its target, so the gain stage lands one step of 1/64 below
// 1 + 2 x amount.
TEST(Compressor, GainStageSettlesOneStepBelowTheAmount) {
   struct Case {
      float amount;
      int setting;
      float gain;
   };
   for (const Case& c : {Case{0.25f, 31, 1.484375f}, Case{1.0f, 127, 2.984375f}}) {
      Compressor comp;
      const float out = settledOutput(c.amount, 0.01f, comp);
      EXPECT_EQ(comp.settings[0], c.setting) << "amount " << c.amount;
      EXPECT_EQ(out, 0.01f * c.gain) << "amount " << c.amount;
   }
}

TEST(Compressor, QuietSignalStaysBelowTheThreshold) {
   Compressor comp;
   EXPECT_EQ(settledOutput(1.0f, 0.05f, comp), 0.14921875f);
   EXPECT_EQ(comp.gain, 1.0f);
}

TEST(Compressor, LimiterPullsLoudSignalDownToTheThreshold) {
   Compressor comp;
   const float out = settledOutput(1.0f, 0.5f, comp);
   EXPECT_NEAR(out, 0.25f, 1e-4f);
   EXPECT_NEAR(comp.gain, 0.25 / (0.5 * 2.984375), 1e-4);
}

// The gain falls towards its target by 1/1455.3 of the distance per sample (33 ms attack) and
// rises back by 1/2866.5 (65 ms release).
TEST(Compressor, LimiterGainMovesWithAttackAndReleaseSteps) {
   Compressor comp;
   comp.init(44100);
   comp.setParameter(0, 0.0f);
   float left = 1.0f, right = -0.5f;
   comp.work(&left, &right, 1);
   const double target = 0.25;
   EXPECT_EQ(comp.gain, static_cast<float>(1.0 + (target - 1.0) * (1.0 / (33 * 44100 * 0.001))));
   EXPECT_EQ(left, comp.gain);
   EXPECT_EQ(right, -0.5f * comp.gain);

   const float before = comp.gain;
   left = right = 0.0f;
   comp.work(&left, &right, 1);
   EXPECT_EQ(comp.gain, static_cast<float>(before + (1.0 - before) * (1.0 / (65 * 44100 * 0.001))));
}

TEST(Compressor, RatioZeroTurnsTheLimiterOff) {
   Compressor comp;
   comp.init(44100);
   comp.setParameter(2, 0.0f);
   float left = 1.0f, right = 1.0f;
   comp.work(&left, &right, 1);
   EXPECT_EQ(left, 1.0f);
   EXPECT_EQ(comp.gain, 1.0f);
}

// The block loop gives the plain model's every bit: loud and quiet passages (the gain attacking and
// releasing across its target), silence, NaN in one channel or both, and a block of one sample.
TEST(Compressor, BlockLoopMatchesThePlainModelBitForBit) {
   constexpr int kFrames = 6000;
   std::vector<float> left = test_signals::noise(kFrames, 3);
   std::vector<float> right = test_signals::sine(kFrames, 220.0, 44100.0);
   for (int i = 0; i < kFrames; ++i) {
      const float level = (i / 700) % 2 == 0 ? 1.5f : 0.1f;
      left[i] *= level;
      right[i] *= level;
   }
   std::fill(left.begin() + 3000, left.begin() + 3400, 0.0f);
   std::fill(right.begin() + 3000, right.begin() + 3400, 0.0f);
   left[4000] = NAN;
   right[4200] = NAN;
   left[4500] = right[4500] = NAN;

   Compressor comp;
   comp.init(44100);
   comp.setParameter(0, 0.7f);
   PlainPunch plain;
   std::vector<float> expectedLeft = left, expectedRight = right;
   for (int i = 0; i < kFrames; ++i)
      plain.process(comp, expectedLeft[i], expectedRight[i]);

   for (int start = 0, block = 1; start < kFrames; start += block, block = block % 300 + 97)
      comp.work(left.data() + start, right.data() + start, std::min(block, kFrames - start));
   int mismatches = 0;
   for (int i = 0; i < kFrames; ++i)
      if (!sameBits(left[i], expectedLeft[i]) || !sameBits(right[i], expectedRight[i]))
         ++mismatches;
   EXPECT_EQ(mismatches, 0);
   EXPECT_TRUE(sameBits(comp.gain, plain.gain));
   EXPECT_TRUE(sameBits(comp.amountSmoother.z, plain.z));
}
