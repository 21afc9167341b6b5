#include "BenchSignal.h"
#include "ScorchwireFX.h"

#include <benchmark/benchmark.h>

namespace {
// One pre-filter type (argument 0 to 4) over a block, cutoff and envelope in the middle.
void BM_PreFilterStage(benchmark::State& state) {
   ScorchwireFX fx;
   fx.resume(44100.0, BenchBlock::kFrames);
   fx.setParameter(kPreFilterResonance, 0.5);
   fx.setParameter(kPreFilterEnvelope, 0.5);
   fx.setParameter(kPreFilterType, static_cast<double>(state.range(0)) * 0.25);
   BenchBlock block;
   float* in[2] = {block.sourceLeft.data(), block.sourceRight.data()};
   for (auto _ : state) {
      fx.processPreFilter(in, block.buffers, BenchBlock::kFrames);
      benchmark::DoNotOptimize(block.left.data());
   }
   reportPerFrame(state, BenchBlock::kFrames);
}
BENCHMARK(BM_PreFilterStage)->DenseRange(0, 4)->ArgName("type");

void BM_PostFilterStage(benchmark::State& state) {
   ScorchwireFX fx;
   fx.resume(44100.0, BenchBlock::kFrames);
   fx.setParameter(kAbsorption, 0.5);
   BenchBlock block;
   for (auto _ : state) {
      fx.processPostFilter(block.fresh(), BenchBlock::kFrames);
      benchmark::DoNotOptimize(block.left.data());
   }
   reportPerFrame(state, BenchBlock::kFrames);
}
BENCHMARK(BM_PostFilterStage);

void BM_CHighLifeFilterWork(benchmark::State& state) {
   NoiseGenerator noise;
   CHighLifeFilter filter(noise);
   BenchBlock block;
   for (auto _ : state) {
      for (float x : block.sourceLeft)
         benchmark::DoNotOptimize(filter.work(x, 0.3f, 0.5f, 1));
   }
   reportPerFrame(state, BenchBlock::kFrames);
}
BENCHMARK(BM_CHighLifeFilterWork);

// The ladder as the pre-filter drives it: frequency and resonance set before every sample.
void BM_LadderFilterProcess(benchmark::State& state) {
   daisysp::LadderFilter ladder;
   ladder.Init(44100.0f);
   ladder.SetInputDrive(2.0f);
   BenchBlock block;
   for (auto _ : state) {
      for (float x : block.sourceLeft) {
         ladder.SetFreq(3000.0f);
         ladder.SetRes(0.5f);
         benchmark::DoNotOptimize(ladder.Process(x));
      }
   }
   reportPerFrame(state, BenchBlock::kFrames);
}
BENCHMARK(BM_LadderFilterProcess);

// Both channels through ProcessPair, as the pre-filter runs them.
void BM_LadderFilterProcessPair(benchmark::State& state) {
   daisysp::LadderFilter left, right;
   for (auto* ladder : {&left, &right}) {
      ladder->Init(44100.0f);
      ladder->SetInputDrive(2.0f);
   }
   BenchBlock block;
   for (auto _ : state) {
      for (int i = 0; i < BenchBlock::kFrames; ++i) {
         for (auto* ladder : {&left, &right}) {
            ladder->SetFreq(3000.0f);
            ladder->SetRes(0.5f);
         }
         float l = block.sourceLeft[i], r = block.sourceRight[i];
         daisysp::LadderFilter::ProcessPair(left, right, l, r);
         benchmark::DoNotOptimize(l);
         benchmark::DoNotOptimize(r);
      }
   }
   reportPerFrame(state, BenchBlock::kFrames);
}
BENCHMARK(BM_LadderFilterProcessPair);
} // namespace

namespace {
// The ladder's soft clip, as the filter computes it.
float ladderClip(float u) {
   u = u > 3.0f ? 3.0f : (u < -3.0f ? -3.0f : u);
   return u * (27.0f + u * u) / (27.0f + 9.0f * u * u);
}

// Runs one channel's chain of dependent operations over the block, four steps per sample, and
// reports the time per sample. Nothing but the chain is computed: this is the floor a ladder of
// that arithmetic can reach on one channel (a stereo pair overlaps its two chains).
template <typename Step> void runLadderChain(benchmark::State& state, Step step) {
   BenchBlock block;
   for (auto _ : state) {
      for (float x : block.sourceLeft) {
         for (int i = 0; i < 4; ++i)
            step(x);
      }
      benchmark::ClobberMemory();
   }
   reportPerFrame(state, BenchBlock::kFrames);
}

// The shortest chain the ladder's algebra allows: feedback (multiply, subtract), clamp and soft
// clip (square, add, multiply, divide), then the four stages folded into one multiply-add from the
// clipped value to the last stage's output. Reordering the sums this way moves the output by a
// few units in the last place per step, which the resonance feedback accumulates.
void BM_LadderChainFloor(benchmark::State& state) {
   float last = 0.0f;
   runLadderChain(state, [&](float x) {
      last = 0.0004f * ladderClip(x - last * 1.9f) + 0.3f;
      benchmark::DoNotOptimize(last);
   });
}
BENCHMARK(BM_LadderChainFloor);

// The chain in the order that keeps the ladder's output unchanged: feedback as
// (input - (y4 - share) * gain * correction), the soft clip, then the four one-pole stages one
// after the other, five dependent operations each.
void BM_LadderChainInOrder(benchmark::State& state) {
   float in[4] = {}, out[4] = {};
   runLadderChain(state, [&](float x) {
      float s = ladderClip(x - (out[3] - 0.5f * x) * 1.6f * 1.01f);
      for (int i = 0; i < 4; ++i) {
         const float y = (0.23076923f * in[i] + 0.7692308f * s - out[i]) * 0.09f + out[i];
         in[i] = s;
         out[i] = y;
         s = y;
      }
      benchmark::DoNotOptimize(s);
   });
}
BENCHMARK(BM_LadderChainInOrder);
} // namespace
