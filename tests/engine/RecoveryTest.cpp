// After a block with NaN or infinity in it, the whole chain must not only stay finite but sound
// as it would have: 50 ms after clean input resumes, its output agrees with an instance that was
// fed silence in place of the bad block, for every distortion type under every pre-filter type,
// with PUNCH and the post-filter at work.
#include "ScorchwireFX.h"

#include "EngineHarness.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using engine_harness::Stereo;

constexpr const char* kTypeNames[9] = {"Overdrive",   "Clip Inferno", "Hot Valve",
                                       "Ultracrunch", "Bit Reducer",  "TurboFuzz",
                                       "RageClip",    "Brutal Bill",  "Quadrafuzz"};
constexpr const char* kPreFilterNames[5] = {"none", "ladder low-pass", "high-pass", "ladder band-pass",
                                            "double low-pass"};

constexpr double kRate = 44100;
constexpr int kBlock = 256;
constexpr int kWarmBlocks = 40; // about 230 ms of program
constexpr int kRestBlocks = 70; // then 400 ms of silence before the bad block
constexpr size_t kBadStart = static_cast<size_t>(kWarmBlocks + kRestBlocks) * kBlock;
constexpr size_t kSettle = static_cast<size_t>(kRate / 20); // 50 ms
constexpr size_t kWindow = static_cast<size_t>(kRate / 10); // compared over the 100 ms after that

std::unique_ptr<ScorchwireFX> makeEngine(int type, int preFilter) {
   auto fx = std::make_unique<ScorchwireFX>();
   fx->resume(kRate, kBlock);
   fx->setParameter(kDistortionType, type / 8.0);
   fx->setParameter(kPreFilterType, preFilter / 4.0);
   fx->setParameter(kPreFilterCutoff, 0.6);
   fx->setParameter(kPreFilterResonance, 0.4);
   fx->setParameter(kPreFilterEnvelope, 0.5);
   fx->setParameter(kDrive, 0.6);
   fx->setParameter(kDistortionParam2, 0.4);
   fx->setParameter(kPunch, 0.6);
   fx->setParameter(kAbsorption, 0.3);
   return fx;
}

// Noise with a sine under it, a different mix on each side.
Stereo program(size_t frames) {
   Stereo s(test_signals::noise(frames, 41, 0.3f), test_signals::noise(frames, 42, 0.2f));
   const auto low = test_signals::sine(frames, 110, kRate, 0.5f);
   const auto high = test_signals::sine(frames, 700, kRate, 0.4f);
   for (size_t i = 0; i < frames; ++i) {
      s.left[i] += low[i];
      s.right[i] += high[i];
   }
   return s;
}

// Feeds the program block by block, silent from the end of the warm-up to the bad block, with the
// block at kBadStart replaced by `bad`, and returns the output.
Stereo render(int type, int preFilter, const Stereo& in, const Stereo& bad) {
   auto fx = makeEngine(type, preFilter);
   Stereo out = in;
   const auto warmEnd = static_cast<long>(kWarmBlocks * kBlock);
   std::fill(out.left.begin() + warmEnd, out.left.begin() + static_cast<long>(kBadStart), 0.0f);
   std::fill(out.right.begin() + warmEnd, out.right.begin() + static_cast<long>(kBadStart), 0.0f);
   std::copy(bad.left.begin(), bad.left.end(), out.left.begin() + static_cast<long>(kBadStart));
   std::copy(bad.right.begin(), bad.right.end(), out.right.begin() + static_cast<long>(kBadStart));
   engine_harness::processInBlocks(*fx, out, kBlock);
   return out;
}

struct BadBlock {
   const char* name;
   Stereo block;
};

std::vector<BadBlock> badBlocks() {
   constexpr float nan = std::numeric_limits<float>::quiet_NaN();
   constexpr float inf = std::numeric_limits<float>::infinity();
   std::vector<BadBlock> blocks;
   blocks.push_back({"all NaN", Stereo(kBlock, nan)});
   blocks.push_back({"all +inf", Stereo(kBlock, inf)});
   // One bad sample in one channel, the rest silent.
   Stereo spike(kBlock, 0.0f);
   spike.right[100] = inf;
   blocks.push_back({"one +inf on the right", spike});
   Stereo negative(kBlock, 0.0f);
   negative.left[7] = -inf;
   negative.right[200] = nan;
   blocks.push_back({"-inf left, NaN right", negative});
   return blocks;
}

// Both instances meet the bad block at rest, after 400 ms of silence. Clearing a poisoned stage
// gives nearly the state the silent block leaves; what differs still 50 ms later is the pre-filter's
// envelope (cleared to 0, where the silent instance holds a fifth of it after 400 ms of its 250 ms
// release) and its cutoff re-opening over 60 ms: largest error seen 1.5% of the signal, with the
// high-pass pre-filter. 3% (-30 dB) allows for that; a stage left poisoned gives 100% and more.
constexpr double kTolerance = 0.03;

double decibels(double ratio) {
   return 20 * std::log10(ratio);
}

TEST(Recovery, AfterANonFiniteBlockEveryCombinationSoundsAsAfterSilence) {
   const size_t badEnd = kBadStart + kBlock;
   const Stereo in = program(badEnd + kSettle + kWindow);
   const Stereo silence(kBlock, 0.0f);
   for (int type = 0; type < 9; ++type)
      for (int preFilter = 0; preFilter < 5; ++preFilter) {
         const Stereo expected = render(type, preFilter, in, silence);
         for (const auto& bad : badBlocks()) {
            const Stereo got = render(type, preFilter, in, bad.block);
            double error = 0, level = 0;
            bool finite = true;
            for (size_t i = badEnd + kSettle; i < in.size(); ++i)
               for (int c = 0; c < 2; ++c) {
                  const double g = c == 0 ? got.left[i] : got.right[i];
                  const double x = c == 0 ? expected.left[i] : expected.right[i];
                  finite = finite && std::isfinite(g);
                  error += (g - x) * (g - x);
                  level += x * x;
               }
            EXPECT_TRUE(finite && std::sqrt(error / level) < kTolerance)
                << kTypeNames[type] << " after the " << kPreFilterNames[preFilter] << " pre-filter, "
                << bad.name << ": error " << decibels(std::sqrt(error / level))
                << " dB relative to the signal";
         }
      }
}

} // namespace
