#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace engine_harness;

namespace {
constexpr int kCapacity = ScorchwireFX::kScopeRingSize - 1;

void feed(ScorchwireFX& fx, Stereo& s) {
   runInBlocks(s, 256, [&fx](float** b, int n) {
      fx.feedScope(b, n);
      fx.feedMeter(b, n);
   });
}

std::vector<char> readAll(ScorchwireFX& fx) {
   std::vector<char> out(kCapacity);
   out.resize(static_cast<size_t>(fx.readScope(out.data())));
   return out;
}

// A frame whose scope sample is v (within ±127): (v + 0.5) / 127 on both channels truncates to v.
float levelFor(int v) {
   return (static_cast<float>(v) + (v < 0 ? -0.5f : 0.5f)) / 127.0f;
}
} // namespace

TEST(ScorchwireFXFeeds, MeterHoldsTheLargestPeakSinceTheLastRead) {
   ScorchwireFX fx;
   Stereo loud(std::vector{-0.8f, 0.5f}, std::vector{0.25f, -0.3f});
   Stereo quieter(std::vector{0.1f}, std::vector{0.0f});
   feed(fx, loud);
   feed(fx, quieter);
   float peaks[2];
   fx.readPeaks(peaks);
   EXPECT_EQ(peaks[0], 0.8f) << "a quieter block does not overwrite a peak not yet read";
   EXPECT_EQ(peaks[1], 0.3f);

   feed(fx, quieter);
   fx.readPeaks(peaks);
   EXPECT_EQ(peaks[0], 0.1f) << "a peak read once is gone";
   EXPECT_EQ(peaks[1], 0.0f);

   feed(fx, loud);
   fx.readPeaks(peaks);
   fx.readPeaks(peaks);
   EXPECT_EQ(peaks[0], 0.0f) << "no block since the last read, no peak";
   EXPECT_EQ(peaks[1], 0.0f);
}

// An empty block through the whole chain: it adds no peak and moves nothing else.
TEST(ScorchwireFXFeeds, EmptyBlockAddsNothing) {
   ScorchwireFX fx;
   fx.resume(44100.0, 256);
   Stereo s(300, 0.5f);
   processInBlocks(fx, s);
   float peaks[2];
   fx.readPeaks(peaks);
   EXPECT_GT(peaks[0], 0.1f);
   const float lastLeft = fx.lastOutputLeft;
   const int written = fx.shared.scopeWrite.load();
   float* b[2] = {s.left.data(), s.right.data()};
   fx.process(b, b, 0);
   fx.readPeaks(peaks);
   EXPECT_EQ(peaks[0], 0.0f);
   EXPECT_EQ(peaks[1], 0.0f);
   EXPECT_EQ(fx.lastOutputLeft, lastLeft);
   EXPECT_EQ(fx.shared.scopeWrite.load(), written);
}

TEST(ScorchwireFXFeeds, ScopeSampleIsTheScaledMonoMeanSaturatedAtFullScale) {
   const float nan = std::numeric_limits<float>::quiet_NaN();
   const float inf = std::numeric_limits<float>::infinity();
   struct Case {
      float left, right;
      int expected;
   };
   const Case cases[] = {
       {1.0f, 1.0f, 127},    {1.0f, -1.0f, 0},  {-0.5f, -0.5f, -63},  {-1.0f, -1.0f, -127}, {0.004f, 0.0f, 0},
       {-0.01f, -0.01f, -1}, {1.5f, 1.5f, 127}, {-3.0f, -2.0f, -127}, {inf, 0.0f, 127},     {nan, 0.5f, 0},
   };
   ScorchwireFX fx;
   for (const auto& c : cases) {
      Stereo s(std::vector{c.left}, std::vector{c.right});
      feed(fx, s);
      const auto got = readAll(fx);
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(static_cast<int>(got[0]), c.expected) << "left " << c.left << ", right " << c.right;
   }
}

// Nobody reads while the editor is closed: the ring keeps the first 16383 frames and drops the
// rest; the next read hands over all of them, the one after that nothing.
TEST(ScorchwireFXFeeds, FullRingKeepsTheOldestFramesUntilRead) {
   ScorchwireFX fx;
   Stereo s(20000);
   for (size_t i = 0; i < s.size(); ++i)
      s.left[i] = s.right[i] = levelFor(static_cast<int>(i % 255) - 127);
   feed(fx, s);
   EXPECT_EQ(fx.shared.scopeWrite.load(), 16383);
   EXPECT_EQ(fx.shared.scopeRead.load(), 0);

   fx.resume(48000.0, 512);
   const auto got = readAll(fx);
   ASSERT_EQ(got.size(), static_cast<size_t>(kCapacity)) << "activation does not clear the ring";
   for (int i = 0; i < kCapacity; ++i)
      ASSERT_EQ(static_cast<int>(got[i]), i % 255 - 127) << "frame " << i;
   EXPECT_EQ(fx.shared.scopeRead.load(), 16383);
   EXPECT_TRUE(readAll(fx).empty());

   Stereo more(10, levelFor(42));
   feed(fx, more);
   const auto wrapped = readAll(fx);
   ASSERT_EQ(wrapped.size(), 10u) << "writing carries on across the end of the ring";
   EXPECT_EQ(static_cast<int>(wrapped[9]), 42);
   EXPECT_EQ(fx.shared.scopeWrite.load(), 9);
}

// Short bursts between two editor reads (every 33 ms) through the whole chain: each shows in
// exactly one read, the first after it, whatever the block size.
TEST(ScorchwireFXFeeds, EveryShortBurstReachesOneMeterRead) {
   constexpr double kRate = 48000.0;
   constexpr int kReadEvery = 1584; // 33 ms
   constexpr int kBurst = 240;      // 5 ms
   constexpr int kBursts = 40;
   for (int blockSize : {32, 64, 256}) {
      ScorchwireFX fx;
      fx.resume(kRate, blockSize);
      // burst j starts at a different point between reads j and j + 1, never within a block of either
      Stereo s(static_cast<size_t>((kBursts + 1) * kReadEvery));
      std::vector<int> burstStart;
      for (int j = 0; j < kBursts; ++j) {
         burstStart.push_back(j * kReadEvery + 300 + (j * 37) % (kReadEvery - kBurst - 600));
         for (int i = 0; i < kBurst; ++i)
            s.left[static_cast<size_t>(burstStart.back() + i)] =
                s.right[static_cast<size_t>(burstStart.back() + i)] =
                    0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / kRate));
      }
      std::vector<int> readsShowing(kBursts, 0);
      int strayReads = 0;
      int nextRead = kReadEvery;
      for (int at = 0; at < static_cast<int>(s.size()); at += blockSize) {
         const int n = std::min(blockSize, static_cast<int>(s.size()) - at);
         float* b[2] = {s.left.data() + at, s.right.data() + at};
         fx.process(b, b, n);
         if (at + n < nextRead)
            continue;
         float peaks[2];
         fx.readPeaks(peaks);
         const int burst = nextRead / kReadEvery - 1; // the one between the previous read and this
         if (std::max(peaks[0], peaks[1]) > 0.1f)
            ++(burst >= 0 && burst < kBursts ? readsShowing[static_cast<size_t>(burst)] : strayReads);
         nextRead += kReadEvery;
      }
      const auto shown = std::count(readsShowing.begin(), readsShowing.end(), 1);
      EXPECT_EQ(shown, kBursts) << "block " << blockSize;
      RecordProperty("burstsShownAtBlock" + std::to_string(blockSize), static_cast<int>(shown));
      EXPECT_EQ(std::count_if(readsShowing.begin(), readsShowing.end(), [](int r) { return r > 1; }), 0);
      EXPECT_EQ(strayReads, 0);
   }
}

// The audio thread writes blocks of frames numbered through the scope samples while the main
// thread reads at random moments. The writer here waits for room (the engine itself never
// waits) so that no frame is dropped and the reader must see every frame exactly once, in order.
TEST(ConcurrencyScopeAndMeter, ReaderSeesEveryFrameInOrderWhileTheAudioThreadWrites) {
   ScorchwireFX fx;
   constexpr int kBlocks = 20000;
   constexpr int kBlock = 64;
   std::atomic<bool> done{false};

   std::thread audio([&] {
      Stereo block(kBlock);
      int frame = 0;
      for (int b = 0; b < kBlocks; ++b) {
         while ((fx.shared.scopeWrite.load(std::memory_order_acquire) -
                 fx.shared.scopeRead.load(std::memory_order_acquire) + ScorchwireFX::kScopeRingSize) %
                    ScorchwireFX::kScopeRingSize >
                kCapacity - kBlock)
            std::this_thread::yield();
         for (int i = 0; i < kBlock; ++i, ++frame)
            block.left[i] = block.right[i] = levelFor(frame % 255 - 127);
         block.left[0] = -(2.0f + static_cast<float>(b % 100) / 100.0f); // the block's left peak
         if (b % 500 == 250)
            block.left[0] = 4.0f; // a rare loud block, to be read exactly once
         float* buffers[2] = {block.left.data(), block.right.data()};
         fx.feedScope(buffers, kBlock);
         fx.feedMeter(buffers, kBlock);
      }
      done.store(true, std::memory_order_release);
   });

   std::vector<char> chunk(kCapacity);
   long received = 0;
   bool ordered = true;
   bool peaksValid = true;
   int loudReads = 0;
   for (;;) {
      const bool finished = done.load(std::memory_order_acquire);
      const int count = fx.readScope(chunk.data());
      for (int i = 0; i < count; ++i, ++received) {
         // the first frame of each block carries the peak marker instead of its number
         if (received % kBlock != 0 && chunk[i] != static_cast<char>(received % 255 - 127))
            ordered = false;
      }
      float peaks[2];
      fx.readPeaks(peaks);
      loudReads += peaks[0] == 4.0f ? 1 : 0;
      const bool leftIsAMarker =
          peaks[0] == 0.0f || peaks[0] == 4.0f || (peaks[0] >= 2.0f && peaks[0] < 3.0f);
      const bool rightIsANumber = peaks[1] >= 0.0f && peaks[1] <= levelFor(127);
      peaksValid = peaksValid && leftIsAMarker && rightIsANumber;
      if (finished && count == 0)
         break;
      std::this_thread::yield();
   }
   audio.join();
   EXPECT_TRUE(ordered);
   EXPECT_TRUE(peaksValid);
   EXPECT_EQ(loudReads, kBlocks / 500) << "every loud block shows in exactly one read";
   EXPECT_EQ(received, static_cast<long>(kBlocks) * kBlock);
}
