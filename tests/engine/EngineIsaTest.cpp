// The engine's two builds, SSE2 and AVX2 with FMA, as makeScorchwireEngine hands them out: the
// factory gives the build asked for when the CPU runs it, and both builds render every type,
// pre-filter and PUNCH setting within 1e-6 of full scale of each other, DRIVE automation and a
// silent tail included.
#include "ScorchwireEngine.h"
#include "ScorchwireFX.h"

#include "EngineHarness.h"
#include "ParamIds.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine_harness::Stereo;

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr size_t kLoudFrames = 12000;
constexpr size_t kSilentFrames = 6000;
constexpr float kTolerance = 1e-6f;

// Loud noise and a sine, then silence: the types' tails and the denormal guard get their turn.
Stereo testSignal() {
   Stereo s(kLoudFrames + kSilentFrames);
   const auto left = test_signals::noise(kLoudFrames, 17u, 0.9f);
   const auto right = test_signals::sine(kLoudFrames, 220.0, kRate, 0.9f);
   std::copy(left.begin(), left.end(), s.left.begin());
   std::copy(right.begin(), right.end(), s.right.begin());
   return s;
}

struct Setting {
   int type;      // 0..8
   int preFilter; // 0..4
   double punch;  // 0 for off
};

// The engine's output for the setting, with DRIVE moved at every block of the second quarter.
Stereo render(ScorchwireEngine& engine, const Setting& s) {
   engine.setParameter(kDistortionType, s.type / 8.0);
   engine.setParameter(kPreFilterType, s.preFilter / 4.0);
   engine.setParameter(kPunch, s.punch);
   engine.setParameter(kDrive, 0.7);
   engine.resume(kRate, kBlock);
   Stereo signal = testSignal();
   int block = 0;
   engine_harness::runInBlocks(signal, kBlock, [&](float** b, int n) {
      if (block >= 12 && block < 24)
         engine.setParameter(kDrive, 0.3 + 0.03 * (block - 12));
      ++block;
      engine.process(b, b, n);
   });
   return signal;
}

// The largest difference between two renders; infinite when one sample is finite and the other not.
float largestDifference(const Stereo& a, const Stereo& b) {
   float worst = 0.0f;
   auto compare = [&worst](const std::vector<float>& x, const std::vector<float>& y) {
      for (size_t i = 0; i < x.size(); ++i) {
         if (std::isfinite(x[i]) != std::isfinite(y[i]))
            worst = INFINITY;
         else if (std::isfinite(x[i]))
            worst = std::max(worst, std::fabs(x[i] - y[i]));
      }
   };
   compare(a.left, b.left);
   compare(a.right, b.right);
   return worst;
}

bool cpuRunsAvx2() {
   return bestEngineIsa() == EngineIsa::Avx2Fma;
}

TEST(EngineIsa, TheFactoryGivesTheBuildAskedForWhereTheCpuRunsIt) {
   const auto sse2 = makeScorchwireEngine(EngineIsa::Sse2);
   EXPECT_NE(dynamic_cast<ScorchwireFX*>(sse2.get()), nullptr) << "the SSE2 build is ::ScorchwireFX";
   const auto best = makeScorchwireEngine(EngineIsa::Avx2Fma);
   ASSERT_NE(best, nullptr);
   if (cpuRunsAvx2())
      EXPECT_EQ(dynamic_cast<ScorchwireFX*>(best.get()), nullptr) << "AVX2 was asked for, SSE2 came";
   else
      EXPECT_NE(dynamic_cast<ScorchwireFX*>(best.get()), nullptr) << "this CPU cannot run the AVX2 build";
}

TEST(EngineIsa, BothBuildsRenderEveryTypeFilterAndPunchSettingAlike) {
   if (!cpuRunsAvx2())
      GTEST_SKIP() << "this CPU has no AVX2 with FMA";
   float worstOfAll = 0.0f;
   for (int type = 0; type <= 8; ++type)
      for (int preFilter = 0; preFilter <= 4; ++preFilter)
         for (double punch : {0.0, 0.7}) {
            const Setting s{type, preFilter, punch};
            const auto sse2 = makeScorchwireEngine(EngineIsa::Sse2);
            const auto avx2 = makeScorchwireEngine(EngineIsa::Avx2Fma);
            const Stereo a = render(*sse2, s);
            const Stereo b = render(*avx2, s);
            const float worst = largestDifference(a, b);
            EXPECT_LE(worst, kTolerance)
                << "type " << type << ", pre-filter " << preFilter << ", PUNCH " << punch;
            worstOfAll = std::max(worstOfAll, worst);
         }
   std::cout << "largest difference between the SSE2 and AVX2 builds: " << worstOfAll << "\n";
   RecordProperty("largestDifference", std::to_string(worstOfAll));
}

} // namespace
