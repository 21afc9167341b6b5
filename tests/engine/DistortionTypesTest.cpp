// Every distortion type through the engine's distortion stage, compared sample by sample with its
// plain model: the dispatcher's chunking and parameter fan-out, the shared 4x oversampler (modelled
// by the scalar half-band branches that Upsampler4xTest and Downsampler4xTest hold it to) and the
// type itself, on noise and sines, at several DRIVE and DistPrm2 settings and two host rates.
#include "ScorchwireFX.h"

#include "DistortionReferences.h"
#include "EngineHarness.h"
#include "HalfBandReference.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using engine_harness::Stereo;
namespace ref = distortion_references;

constexpr const char* kTypeNames[9] = {"Overdrive",   "Clip Inferno", "Hot Valve",
                                       "Ultracrunch", "Bit Reducer",  "TurboFuzz",
                                       "RageClip",    "Brutal Bill",  "Quadrafuzz"};

// One channel's model, called once per dispatcher chunk of at most 64 host samples.
using ChannelModel = std::function<void(float*, int)>;

// Runs a model at the 4x rate between the plain half-band up- and downsamplers.
template <typename Model> ChannelModel oversampled(Model model) {
   auto up = std::make_shared<halfband_reference::Up4x>();
   auto down = std::make_shared<halfband_reference::Down4x>();
   auto m = std::make_shared<Model>(std::move(model));
   return [up, down, m](float* buf, int n) {
      std::vector<float> work(4 * static_cast<size_t>(n));
      for (int i = 0; i < n; ++i)
         up->step(buf[i], &work[4 * static_cast<size_t>(i)]);
      m->process(work.data(), 4 * n);
      for (int i = 0; i < n; ++i)
         buf[i] = down->step(&work[4 * static_cast<size_t>(i)]);
   };
}

template <typename Model> ChannelModel atHostRate(Model model) {
   auto m = std::make_shared<Model>(std::move(model));
   return [m](float* buf, int n) { m->process(buf, n); };
}

// The model of one channel of a type, with DRIVE p and DistPrm2 q fanned out as the dispatcher does.
ChannelModel modelOf(int type, float p, float q, double rate) {
   const int sr = static_cast<int>(rate);
   const float defaultBands[4] = {0.5f, 0.5f, 0.5f, 0.5f};
   switch (type) {
   case 0:
      return atHostRate(ref::OverdriveReference(p, q));
   case 1:
      return oversampled(ref::ClipInfernoReference(p, q, sr));
   case 2:
      return oversampled(ref::ValveReference(p, q, sr));
   case 3:
      return oversampled(ref::CruncherReference(p, q));
   case 4:
      return atHostRate(ref::BitReducerReference(p, q));
   case 5:
      return atHostRate(ref::FuzzReference(p, q));
   case 6:
      return oversampled(ref::RageClipReference(p, q, rate));
   case 7:
      return atHostRate(ref::BrutalBillReference(p, q, rate));
   default:
      return atHostRate(ref::QuadrafuzzReference(p, defaultBands));
   }
}

// Host blocks of these lengths in turn: whole chunks, a chunk and a remainder, short blocks.
constexpr int kBlocks[] = {256, 100, 64, 1, 37, 130};

Stereo runEngine(int type, float p, float q, double rate, const Stereo& in) {
   auto fx = std::make_unique<ScorchwireFX>();
   fx->resume(rate, 256);
   fx->setParameter(kDistortionType, type / 8.0);
   fx->setParameter(kDrive, p);
   fx->setParameter(kDistortionParam2, q);
   Stereo out = in;
   size_t at = 0;
   for (int b = 0; at < out.size(); b = (b + 1) % 6) {
      const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(kBlocks[b]), out.size() - at));
      float* buffers[2] = {out.left.data() + at, out.right.data() + at};
      fx->processDisto(buffers, n);
      at += static_cast<size_t>(n);
   }
   return out;
}

// The same blocks, each split into chunks of at most 64 as the dispatcher splits them.
Stereo runModels(int type, float p, float q, double rate, const Stereo& in) {
   ChannelModel models[2] = {modelOf(type, p, q, rate), modelOf(type, p, q, rate)};
   Stereo out = in;
   std::vector<float>* channels[2] = {&out.left, &out.right};
   size_t at = 0;
   for (int b = 0; at < out.size(); b = (b + 1) % 6) {
      const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(kBlocks[b]), out.size() - at));
      for (int chunk = 0; chunk < n; chunk += 64)
         for (int c = 0; c < 2; ++c)
            models[c](channels[c]->data() + at + static_cast<size_t>(chunk), std::min(64, n - chunk));
      at += static_cast<size_t>(n);
   }
   return out;
}

struct Difference {
   double worst = 0;
   size_t at = 0;
};

Difference largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
   Difference d;
   for (size_t i = 0; i < a.size(); ++i) {
      const double e = std::fabs(static_cast<double>(a[i]) - b[i]);
      if (!(e <= d.worst)) {
         d.worst = e;
         d.at = i;
      }
   }
   return d;
}

// The engine and the models evaluate the same formulas in the same precision, and most types
// agree bit for bit. Hot Valve computes its curve as exp(-x/4) tanh(o) / 1.3k, two exponentials
// instead of four (largest difference seen 4.5e-7), and TurboFuzz's double arithmetic once rounds
// to the neighbouring float (6e-8). Rounding of that kind may change the output only in its last
// bits; 1e-6 of full scale is the bound the house rules set for it, far below what a wrong
// constant, sign or mapping does (1e-3 and more).
constexpr double kTolerance = 1e-6;

TEST(DistortionTypes, EveryTypeMatchesItsPlainModelSampleBySample) {
   struct Setting {
      float drive, second;
   };
   const Setting settings[] = {{0.0f, 0.0f}, {0.3f, 1.0f}, {0.7f, 0.2f}, {1.0f, 0.6f}};
   constexpr size_t frames = 12000;
   struct Signal {
      const char* name;
      Stereo stereo;
   };
   std::vector<Signal> signals;
   signals.push_back(
       {"noise", Stereo(test_signals::noise(frames, 31, 0.9f), test_signals::noise(frames, 32, 0.4f))});
   signals.push_back({"sine", Stereo(test_signals::sine(frames, 220, 44100, 0.7f),
                                     test_signals::sine(frames, 1000, 44100, 1.0f))});

   for (int type = 0; type < 9; ++type)
      for (double rate : {44100.0, 96000.0})
         for (const auto& s : settings)
            for (const auto& signal : signals) {
               const Stereo got = runEngine(type, s.drive, s.second, rate, signal.stereo);
               const Stereo expected = runModels(type, s.drive, s.second, rate, signal.stereo);
               const Difference left = largestDifference(got.left, expected.left);
               const Difference right = largestDifference(got.right, expected.right);
               EXPECT_LE(std::max(left.worst, right.worst), kTolerance)
                   << kTypeNames[type] << " at " << rate << " Hz, DRIVE " << s.drive << ", DistPrm2 "
                   << s.second << ", " << signal.name << ": left differs by " << left.worst << " at sample "
                   << left.at << ", right by " << right.worst << " at sample " << right.at;
            }
}

} // namespace
