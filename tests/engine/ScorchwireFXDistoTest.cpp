// The distortion stage of the engine: chunking, type selection, parameter fan-out and the
// rate set-up at resume, and every type's behaviour at the extremes of its input.
#include "ScorchwireFX.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Names by distortion type index, used only in failure messages.
constexpr const char* kTypeNames[9] = {"Overdrive",   "Clip Inferno", "Hot Valve",
                                       "Ultracrunch", "Bit Reducer",  "TurboFuzz",
                                       "RageClip",    "Brutal Bill",  "Quadrafuzz"};

// Type index i maps to parameter value i/8, so the nine types sit at 0, 0.125 … 1. resume runs
// first so the rate is known before any setting.
std::unique_ptr<ScorchwireFX> makeEngine(int type, double drive = 0.5, double rate = 44100) {
   auto fx = std::make_unique<ScorchwireFX>();
   fx->resume(rate, 256);
   fx->setParameter(kDistortionType, type / 8.0);
   fx->setParameter(kDrive, drive);
   return fx;
}

// The right channel is the left scaled by -0.5, so a stereo path that mixes up or reuses one
// channel would show.
struct Stereo {
   std::vector<float> left, right;
   explicit Stereo(const std::vector<float>& mono) : left(mono), right(mono) {
      for (auto& v : right)
         v *= -0.5f;
   }
   float* buffers[2];
   // at() rewrites the member pointer array and returns it, so the result is valid only until the
   // next at() call and while the object lives.
   float** at(size_t offset) {
      buffers[0] = left.data() + offset;
      buffers[1] = right.data() + offset;
      return buffers;
   }
};

// One chunk of silence: the audio thread's moment to pass new settings on to the types.
void runOneChunk(ScorchwireFX& fx) {
   // A single silent sample is enough to run one chunk.
   Stereo silence(std::vector<float>(1, 0.0f));
   fx.processInternalDisto(silence.at(0), 1);
}

// processDisto splits a block into chunks of at most 64 samples, each handled by
// processInternalDisto; e.g. 130 splits as 64, 64, 2.
TEST(ScorchwireFXDisto, SplitsBlocksIntoChunksOfAtMost64) {
   struct Case {
      int n;
      std::vector<int> chunks;
   };
   const Case cases[] = {{64, {64}}, {65, {64, 1}}, {130, {64, 64, 2}}, {20, {20}}};
   for (const auto& c : cases) {
      const auto in = test_signals::noise(static_cast<size_t>(c.n), 14);
      // Overdrive advances its smoothers once per call, so the chunk boundaries show in the output.
      auto whole = makeEngine(0, 1.0);
      auto chunked = makeEngine(0, 1.0);
      Stereo a(in), b(in);
      whole->processDisto(a.at(0), c.n);
      size_t offset = 0;
      for (int len : c.chunks) {
         chunked->processInternalDisto(b.at(offset), len);
         offset += static_cast<size_t>(len);
      }
      EXPECT_EQ(a.left, b.left) << c.n << " samples";
      EXPECT_EQ(a.right, b.right) << c.n << " samples";

      // With drive 1 the smoother steps once per chunk towards 1. For 130 samples that is three
      // steps, and its z must equal a fresh 4 ms smoother's after three calls.
      CParamSmooth smoother(4.0f, 44100.0f);
      float expected = 0;
      for (size_t i = 0; i < c.chunks.size(); ++i)
         expected = smoother.process(1.0f);
      EXPECT_EQ(whole->overdrive[0].driveSmoother.z, expected) << c.n << " samples";
   }
}

TEST(ScorchwireFXDisto, SelectsTheNearestTypeHalvesUp) {
   struct Case {
      double value;
      int type;
   };
   // The value times 8 is rounded with halves up: 0.0625 → 0.5 → 1 while 0.0624 → 0.4992 → 0, and
   // 0.93 → 7.44 → 7 while 0.9375 → 7.5 → 8.
   const Case cases[] = {{0.0624, 0}, {0.0625, 1}, {0.18, 1}, {0.5, 4}, {0.93, 7}, {0.9375, 8}, {1.0, 8}};
   const auto in = test_signals::sine(512, 330, 44100, 0.8f);
   for (const auto& c : cases) {
      auto fx = makeEngine(0);
      fx->setParameter(kDistortionType, c.value);
      auto ref = makeEngine(c.type);
      // The neighbouring type must sound different, otherwise the equality above would prove
      // nothing. Type 8 uses 7 as its neighbour.
      auto neighbour = makeEngine(c.type == 8 ? 7 : c.type + 1);
      Stereo a(in), b(in), d(in);
      fx->processDisto(a.at(0), 512);
      ref->processDisto(b.at(0), 512);
      neighbour->processDisto(d.at(0), 512);
      EXPECT_EQ(a.left, b.left) << "value " << c.value << " should select " << kTypeNames[c.type];
      EXPECT_NE(a.left, d.left) << "value " << c.value;
   }
}

TEST(ScorchwireFXDisto, DriveReachesEveryTypeWithItsMapping) {
   for (float p : {0.0f, 0.3f, 1.0f}) {
      auto fx = makeEngine(0);
      fx->setParameter(kDrive, p);
      runOneChunk(*fx);
      for (int c = 0; c < 2; ++c) {
         EXPECT_EQ(fx->overdrive[c].drive, p);
         EXPECT_EQ(fx->clipper12[c].drive, p);
         EXPECT_EQ(fx->valve[c].drive, p);
         // The mappings are computed in float as the engine does, since the comparisons are exact.
         // Bit Reducer's rate truncates 24p + 1, so p = 0.3 gives 8 and p = 1 gives 25.
         EXPECT_EQ(fx->cruncher[c].drive, static_cast<float>(0.3 * p + 0.11));
         EXPECT_EQ(fx->bitReduzer[c].reduceRate, static_cast<int>(static_cast<float>(24.0 * p + 1)));
         EXPECT_EQ(fx->fuzz[c].drive, 0.92f * p);
         EXPECT_EQ(fx->rageClip[c].drive, p);
         EXPECT_EQ(fx->sinRemapper[c].drive, p);
         EXPECT_EQ(fx->quadrafuzz[c].levels[0].value, static_cast<float>(0.5 * p + 0.5));
      }
   }
}

TEST(ScorchwireFXDisto, SecondParameterReachesEveryTypeWithItsMapping) {
   for (float q : {0.0f, 0.5f, 0.77f, 1.0f}) {
      auto fx = makeEngine(0);
      fx->setParameter(kDistortionParam2, q);
      runOneChunk(*fx);
      for (int c = 0; c < 2; ++c) {
         EXPECT_EQ(fx->overdrive[c].amount, q);
         EXPECT_EQ(fx->clipper12[c].tone, q);
         EXPECT_EQ(fx->valve[c].mix, q);
         EXPECT_EQ(fx->cruncher[c].threshold, static_cast<float>(0.4 * q + 0.2));
         EXPECT_EQ(fx->bitReduzer[c].dryWet, q);
         EXPECT_EQ(fx->fuzz[c].tone, static_cast<float>(0.75 * q + 0.25));
         // RageClip's coefficient is computed in double, while Brutal Bill's is computed in float
         // and widened. The exact comparisons fix both precisions.
         EXPECT_EQ(fx->rageClip[c].hpCoef, 0.025 * q + 0.001700675);
         EXPECT_EQ(fx->sinRemapper[c].hpCoef, static_cast<double>(0.025f * q + 0.0017006749985739589f));
      }
   }
}

TEST(ScorchwireFXDisto, QuadrafuzzParametersReachBothChannels) {
   auto fx = makeEngine(8);
   const float values[4] = {0.1f, 0.2f, 0.3f, 0.4f};
   for (int i = 0; i < 4; ++i)
      fx->setParameter(kQuadrafuzzBands[i], values[i]);
   runOneChunk(*fx);
   for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 4; ++i)
         EXPECT_EQ(fx->quadrafuzz[c].bandAmounts[i], values[i]) << "channel " << c << " band " << i;
}

// RageClip after Clip Inferno runs through the oversampler exactly as Clip Inferno left it.
TEST(ScorchwireFXDisto, OversamplerMemoriesCarryAcrossTypes) {
   const auto first = test_signals::noise(256, 15, 0.7f);
   const auto second = test_signals::noise(64, 16, 0.7f);
   auto fx = makeEngine(1);
   // Both engines process the same first block, so their oversamplers hold identical memories
   // before the type changes.
   auto manual = makeEngine(1);
   Stereo a(first), b(first);
   fx->processDisto(a.at(0), 256);
   manual->processDisto(b.at(0), 256);

   // 6/8 selects RageClip.
   fx->setParameter(kDistortionType, 6 / 8.0);
   Stereo a2(second), b2(second);
   fx->processDisto(a2.at(0), 64);
   auto& os = manual->distoOversampling;
   float* channels[2] = {b2.left.data(), b2.right.data()};
   for (int c = 0; c < 2; ++c) {
      // The manual path: upsample 64 samples to 256 in the shared work buffer, shape, then
      // downsample back to 64.
      os.upsampler.process_block_1ch(c, os.work, channels[c], 64);
      manual->processRageClip(manual->rageClip[c], os.work, 256);
      os.downsampler.process_block_1ch(c, channels[c], os.work, 64);
   }
   EXPECT_EQ(a2.left, b2.left);
   EXPECT_EQ(a2.right, b2.right);
}

TEST(ScorchwireFXDisto, ResumePreparesTheRateDependentTypes) {
   auto fx = makeEngine(6);
   Stereo warm(test_signals::noise(512, 17));
   fx->processDisto(warm.at(0), 512);
   // Running Bit Reducer directly moves its counter to a value the check below can tell apart from
   // a reset.
   fx->bitReduzer[0].process(warm.left.data(), 7);
   const auto counter = fx->bitReduzer[0].counter;
   const float overdriveSmoothed = fx->overdrive[0].driveSmoother.z;

   fx->resume(48000, 512);
   // Smoother coefficient exp(-2π / (ms × 0.001 × rate)). The oversampled types use four times 48
   // kHz, while RageClip and Brutal Bill use the base rate with 40 ms.
   const float at4x = expf(-6.2831855f / (4.0f * 0.001f * 192000.0f));
   const float at48k40ms = expf(-6.2831855f / (40.0f * 0.001f * 48000.0f));
   for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(fx->clipper12[c].sampleRate, 48000);
      EXPECT_EQ(fx->clipper12[c].driveSmoother.a, at4x);
      EXPECT_EQ(fx->clipper12[c].toneSmoother.z, 0.0f);
      EXPECT_EQ(fx->valve[c].driveSmoother.a, at4x);
      EXPECT_EQ(fx->valve[c].mixSmoother.a, expf(-6.2831855f / (20.0f * 0.001f * 192000.0f)));
      EXPECT_EQ(fx->fuzz[c].rho, 0.0);
      EXPECT_EQ(fx->rageClip[c].sampleRate, 48000.0);
      EXPECT_EQ(fx->rageClip[c].driveSmoother.a, at48k40ms);
      EXPECT_EQ(fx->rageClip[c].driveSmoother.z, 0.0f);
      for (double s : fx->rageClip[c].highPass.s)
         EXPECT_EQ(s, 0.0);
      EXPECT_EQ(fx->sinRemapper[c].driveSmoother.a, at48k40ms);
      // Brutal Bill's rate ratio is 44100 over the new rate.
      EXPECT_EQ(fx->sinRemapper[c].rateRatio, 44100.0 / 48000.0);
   }
   // Untouched: the types without rate-dependent state.
   EXPECT_EQ(fx->bitReduzer[0].counter, counter);
   EXPECT_EQ(fx->overdrive[0].driveSmoother.z, overdriveSmoothed);
   // The shared oversampler starts again from silence: its first output is 0.
   float one = 1.0f;
   // After a reset, a single unit sample yields 0 in the last of its four upsampled outputs.
   float quad[4];
   fx->distoOversampling.upsampler.process_block_1ch(0, quad, &one, 1);
   EXPECT_EQ(quad[3], 0.0f);
}

// The types hold plain fields that only the processing thread touches: a setting waits in the
// engine's shared state until the next chunk passes it on.
TEST(ScorchwireFXDisto, SettingsReachTheTypesAtTheNextChunk) {
   // The first chunk establishes drive 0.5 in the types; the later settings only change the shared
   // state until the next chunk.
   auto fx = makeEngine(0, 0.5);
   runOneChunk(*fx);
   fx->setParameter(kDrive, 0.25);
   fx->setParameter(kQuadrafuzzHigh, 0.125);
   EXPECT_EQ(fx->overdrive[0].drive, 0.5f);
   EXPECT_EQ(fx->quadrafuzz[1].bandAmounts[3], 0.5f);
   runOneChunk(*fx);
   EXPECT_EQ(fx->overdrive[0].drive, 0.25f);
   EXPECT_EQ(fx->quadrafuzz[1].bandAmounts[3], 0.125f);
}

// Also when DistPrm2 is set while processing is stopped, and when it is set again to the value it
// already has: any setting of it after the activation raises the high-pass again.
TEST(ScorchwireFXDisto, BrutalBillUsesItsLowestHighPassAfterActivation) {
   // The raised coefficient at 0.8, computed in float and widened, exactly as the engine does.
   const double raised = static_cast<double>(0.025f * 0.8f + 0.0017006749985739589f);
   auto fx = makeEngine(7);
   fx->setParameter(kDistortionParam2, 0.8);
   runOneChunk(*fx);
   EXPECT_EQ(fx->sinRemapper[0].hpCoef, raised);
   // resume lowers the high-pass to its minimum while getParameter still reports 0.8. Setting the
   // same value again then raises it at the next chunk.
   fx->resume(44100, 256);
   for (int c = 0; c < 2; ++c)
      EXPECT_EQ(fx->sinRemapper[c].hpCoef, 0.0017006749985739589);
   EXPECT_EQ(fx->getParameter(kDistortionParam2), static_cast<double>(0.8f));
   fx->setParameter(kDistortionParam2, 0.8);
   runOneChunk(*fx);
   EXPECT_EQ(fx->sinRemapper[1].hpCoef, raised);

   // A setting made while stopped is overridden by the following resume.
   fx->setParameter(kDistortionParam2, 0.8);
   fx->resume(48000, 256);
   runOneChunk(*fx);
   EXPECT_EQ(fx->sinRemapper[0].hpCoef, 0.0017006749985739589) << "a setting made before activation";
}

// Through the whole engine, as the host drives it: full-scale square waves and noise, silence,
// and a burst followed by silence, at the extremes of both distortion controls.
TEST(ScorchwireFXDisto, EveryTypeStaysFiniteAndBoundedAtTheExtremes) {
   // One second of square wave, noise and silence, plus a burst of a quarter second of noise
   // followed by silence, two seconds in all.
   constexpr double rate = 48000;
   std::vector<std::pair<const char*, std::vector<float>>> signals;
   signals.emplace_back("square", test_signals::square(rate, 100, rate));
   signals.emplace_back("noise", test_signals::noise(static_cast<size_t>(rate), 18));
   signals.emplace_back("silence", std::vector<float>(static_cast<size_t>(rate), 0.0f));
   auto burst = test_signals::noise(static_cast<size_t>(rate * 2), 19);
   std::fill(burst.begin() + static_cast<long>(rate / 4), burst.end(), 0.0f);
   signals.emplace_back("burst then silence", burst);

   for (int type = 0; type < 9; ++type) {
      float worst = 0;
      for (double drive : {0.0, 1.0})
         for (double second : {0.0, 1.0})
            for (const auto& [name, signal] : signals) {
               auto fx = makeEngine(type, drive, rate);
               fx->setParameter(kDistortionParam2, second);
               Stereo s(signal);
               // In place through the full process call in 256-sample blocks, the way a host
               // drives it.
               for (size_t i = 0; i < signal.size(); i += 256) {
                  const int n = static_cast<int>(std::min<size_t>(256, signal.size() - i));
                  float** b = s.at(i);
                  fx->process(b, b, n);
               }
               for (size_t i = 0; i < signal.size(); ++i) {
                  ASSERT_TRUE(std::isfinite(s.left[i]) && std::isfinite(s.right[i]))
                      << kTypeNames[type] << ", " << name << ", drive " << drive << ", sample " << i;
                  worst = std::max({worst, std::fabs(s.left[i]), std::fabs(s.right[i])});
               }
            }
      // Prints each type's peak over all signals and settings, then requires it to stay below 4.
      std::printf("%-12s peak %.3f\n", kTypeNames[type], worst);
      EXPECT_LT(worst, 4.0f) << kTypeNames[type];
   }
}

// DRIVE, DistPrm2 and the band values set from the main thread while the audio thread processes
// (the editor's automation path): the types only ever see them on the audio thread (the
// ThreadSanitizer build checks that), and once both threads are done the next chunk gives every
// type the last values.
TEST(ConcurrencyDistoParams, MainThreadSetsThemWhileTheAudioThreadProcesses) {
   // The audio thread cycles through the nine types block by block over 600 blocks, so every
   // type's fan-out runs while the main thread writes.
   auto fx = makeEngine(8);
   std::atomic<bool> done{false};
   std::thread audio([&] {
      Stereo s(test_signals::noise(256, 20));
      for (int b = 0; b < 600; ++b) {
         fx->setParameter(kDistortionType, (b % 9) / 8.0);
         fx->process(s.at(0), s.at(0), 256);
      }
      done = true;
   });
   float last = 0.0f;
   // The main loop stops only after the audio thread is done, so last holds the final values set.
   for (int i = 0; !done; ++i) {
      last = static_cast<float>((i % 100) * 0.01);
      fx->setParameter(kDrive, last);
      fx->setParameter(kDistortionParam2, last);
      for (ParamId band : kQuadrafuzzBands)
         fx->setParameter(band, last);
      std::this_thread::yield();
   }
   audio.join();
   // One chunk after the join must hand the last values to every type on both channels.
   runOneChunk(*fx);
   for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(fx->overdrive[c].drive, last);
      EXPECT_EQ(fx->fuzz[c].tone, static_cast<float>(0.75 * last + 0.25));
      EXPECT_EQ(fx->quadrafuzz[c].levels[0].value, static_cast<float>(0.5 * last + 0.5));
      EXPECT_EQ(fx->quadrafuzz[c].bandAmounts[3], last);
   }
}

} // namespace
