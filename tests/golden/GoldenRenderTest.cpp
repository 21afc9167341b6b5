// The built bundle renders exactly what it rendered when the files in renders/ were recorded: every
// distortion type and pre-filter type, PUNCH, the post-filter, automation while a type runs, type,
// filter and PUNCH switches, non-finite input, two sample rates and block sizes that are not
// multiples of the 64-sample distortion chunk. A refactoring must leave every sample as it was.
//
// To record the renders again (after a change that is meant to alter the sound), run
//    SCORCHWIRE_GOLDEN_RECORD=1 build/tests/golden/golden_tests
// which overwrites tests/golden/renders/*.f32 (raw little-endian float32, interleaved left/right)
// and skips the comparison; commit the new files with the change that explains them.
#include "BundleLibrary.h"
#include "EventLists.h"
#include "Host.h"
#include "ParamIds.h"
#include "PluginInstance.h"
#include "PluginLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Largest difference allowed between a render and its recording, full scale being 1.0: the
// optimised stages may round differently from the recording's, by at most this much.
constexpr float kGoldenTolerance = 1e-6f;

constexpr int kFrames = 3000;
constexpr const char* kPluginId = "com.tonequarry.scorchwire";

// A parameter event at a frame of the render: it travels in the block that holds that frame, at
// the frame's offset within the block.
struct Change {
   int frame;
   ParamId id;
   double value;
};

// Input frames from..to - 1 of one channel (or both when channel is -1) replaced by value.
struct Poison {
   int from, to;
   int channel;
   float value;
};

struct GoldenCase {
   std::string name;
   double rate;
   uint32_t blockSize;
   std::vector<Change> changes;
   std::vector<Poison> poison = {};
   // The changes at frame 0 reach the plug-in through a main-thread flush before activation
   // instead of in the first block.
   bool setBeforeActivation = false;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) {
   *os << c.name;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

double distortionType(int type) {
   return type / 8.0;
}
double preFilterType(int type) {
   return type / 4.0;
}

// DRIVE, DistPrm2 and the four band values moved again and again while one type runs; the first
// DistPrm2 event repeats the value the engine already holds.
std::vector<Change> automationWhileTypeRuns(int type) {
   std::vector<Change> changes = {{0, kDistortionType, distortionType(type)}, {0, kDistortionParam2, 0.5}};
   const double drives[] = {0.2, 0.9, 0.5, 1.0, 0.0};
   for (int i = 0; i < 5; ++i)
      changes.push_back({300 + 600 * i, kDrive, drives[i]});
   const double seconds[] = {0.8, 0.1, 0.6, 1.0};
   for (int i = 0; i < 4; ++i)
      changes.push_back({600 + 600 * i + 13, kDistortionParam2, seconds[i]});
   for (int band = 0; band < 4; ++band) {
      changes.push_back({1000 + band, kQuadrafuzzBands[band], 0.1 + 0.25 * band});
      changes.push_back({2000, kQuadrafuzzBands[band], 0.9 - 0.2 * band});
   }
   return changes;
}

const char* const kTypeNames[9] = {"Overdrive", "ClipInferno", "HotValve",   "Ultracrunch", "BitReducer",
                                   "TurboFuzz", "RageClip",    "BrutalBill", "Quadrafuzz"};
const char* const kPreFilterNames[5] = {"NoFilter", "LP24", "HP24", "BP24", "DoubleLP"};

std::vector<GoldenCase> goldenCases() {
   std::vector<GoldenCase> cases;
   for (int type = 0; type < 9; ++type)
      cases.push_back(
          {std::string("Type") + kTypeNames[type],
           44100,
           100,
           {{0, kDistortionType, distortionType(type)}, {0, kDrive, 0.7}, {0, kDistortionParam2, 0.3}}});
   for (int type = 0; type < 9; ++type)
      cases.push_back(
          {std::string("Automated") + kTypeNames[type], 48000, 77, automationWhileTypeRuns(type)});
   for (int filter = 1; filter < 5; ++filter)
      cases.push_back({std::string("PreFilter") + kPreFilterNames[filter],
                       48000,
                       100,
                       {{0, kPreFilterType, preFilterType(filter)},
                        {0, kPreFilterCutoff, 0.45},
                        {0, kPreFilterResonance, 0.6},
                        {0, kPreFilterEnvelope, 0.7},
                        {0, kDrive, 0.3},
                        {1500, kPreFilterCutoff, 0.8}}});
   cases.push_back(
       {"Punch",
        44100,
        100,
        {{0, kDistortionType, distortionType(2)}, {0, kDrive, 0.6}, {0, kPunch, 0.8}, {2000, kPunch, 0.3}}});
   cases.push_back(
       {"Absorption",
        44100,
        100,
        {{0, kDistortionType, distortionType(3)}, {0, kAbsorption, 0.7}, {1500, kAbsorption, 0.2}}});
   cases.push_back({"TypeSwitches",
                    44100,
                    100,
                    {{0, kDrive, 0.8},
                     {730, kDistortionType, distortionType(1)},
                     {1450, kDistortionType, distortionType(8)},
                     {2200, kDistortionType, distortionType(6)}}});
   cases.push_back({"PreFilterSwitches",
                    48000,
                    77,
                    {{0, kPreFilterEnvelope, 0.5},
                     {800, kPreFilterType, preFilterType(1)},
                     {1600, kPreFilterType, preFilterType(4)},
                     {2400, kPreFilterType, preFilterType(2)}}});
   cases.push_back(
       {"PunchSwitches", 44100, 100, {{0, kDrive, 0.5}, {1000, kPunch, 0.6}, {2000, kPunch, 0.0}}});
   cases.push_back({"NaNIntoRageClip",
                    44100,
                    100,
                    {{0, kDistortionType, distortionType(6)},
                     {0, kPreFilterType, preFilterType(1)},
                     {0, kPunch, 0.5},
                     {0, kAbsorption, 0.3}},
                    {{1200, 1264, 0, kNaN}, {1230, 1231, 1, kInf}}});
   cases.push_back({"InfinityIntoQuadrafuzz",
                    48000,
                    77,
                    {{0, kDistortionType, distortionType(8)}, {0, kDrive, 0.6}},
                    {{1500, 1501, -1, -kInf}, {1501, 1511, -1, kNaN}}});
   cases.push_back(
       {"NaNIntoClipInferno",
        48000,
        100,
        {{0, kDistortionType, distortionType(1)}, {0, kPreFilterType, preFilterType(4)}, {0, kDrive, 0.9}},
        {{700, 705, -1, kNaN}}});
   cases.push_back({"BrutalBillSetBeforeActivation",
                    44100,
                    100,
                    {{0, kDistortionType, distortionType(7)}, {0, kDistortionParam2, 0.8}, {0, kDrive, 0.6}},
                    {},
                    true});
   return cases;
}

// A rising, then overdriven, then silent, then moderate mix of a sine and noise, different per channel.
std::vector<float> inputChannel(int channel, double rate) {
   const double frequency = channel == 0 ? 110.0 : 165.0;
   uint32_t seed = channel == 0 ? 12345u : 67890u;
   std::vector<float> samples(kFrames);
   for (int i = 0; i < kFrames; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
      const double level = i < 1000 ? i / 1000.0 : i < 2000 ? 1.2 : i < 2400 ? 0.0 : 0.5;
      const double tone = std::sin(2.0 * M_PI * frequency * i / rate + 0.5 * channel);
      samples[i] = static_cast<float>(level * (0.7 * tone + 0.3 * noise));
   }
   return samples;
}

host::InputEvents eventsBetween(const std::vector<Change>& changes, int from, int to) {
   host::InputEvents events;
   for (const auto& c : changes)
      if (c.frame >= from && c.frame < to)
         events.push(host::InputEvents::paramValue(static_cast<clap_id>(c.id), c.value,
                                                   static_cast<uint32_t>(c.frame - from)));
   return events;
}

// The case rendered as a host renders it: activation, processing on an audio thread, host blocks of
// the case's size (the last one shorter). Interleaved left/right.
std::vector<float> render(const GoldenCase& c) {
   host::Host host;
   host::AudioThread audio;
   host::PluginInstance plugin(bundleLibrary(), host, kPluginId);
   EXPECT_TRUE(plugin.ok()) << plugin.error();
   if (!plugin.ok())
      return {};

   std::vector<Change> inBlocks;
   host::InputEvents beforeActivation;
   for (const auto& change : c.changes) {
      if (c.setBeforeActivation && change.frame == 0)
         beforeActivation.push(host::InputEvents::paramValue(static_cast<clap_id>(change.id), change.value));
      else
         inBlocks.push_back(change);
   }
   if (beforeActivation.size() > 0) {
      host::OutputEvents ignored;
      plugin.flush(beforeActivation, ignored);
   }

   std::vector<float> input[2] = {inputChannel(0, c.rate), inputChannel(1, c.rate)};
   for (const auto& p : c.poison)
      for (int ch = 0; ch < 2; ++ch)
         if (p.channel < 0 || p.channel == ch)
            std::fill(input[ch].begin() + p.from, input[ch].begin() + p.to, p.value);
   std::vector<float> output[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};

   EXPECT_TRUE(plugin.activate(c.rate, 1, c.blockSize));
   audio.run([&] {
      EXPECT_TRUE(plugin.startProcessing());
      for (int at = 0; at < kFrames; at += static_cast<int>(c.blockSize)) {
         const int frames = std::min(kFrames - at, static_cast<int>(c.blockSize));
         const float* in[2] = {input[0].data() + at, input[1].data() + at};
         float* out[2] = {output[0].data() + at, output[1].data() + at};
         host::OutputEvents outEvents;
         plugin.process(in, out, static_cast<uint32_t>(frames), eventsBetween(inBlocks, at, at + frames),
                        outEvents);
      }
      plugin.stopProcessing();
   });
   plugin.deactivate();

   std::vector<float> interleaved(2 * kFrames);
   for (int i = 0; i < kFrames; ++i) {
      interleaved[2 * i] = output[0][i];
      interleaved[2 * i + 1] = output[1][i];
   }
   return interleaved;
}

std::string recordingPath(const GoldenCase& c) {
   return std::string(GOLDEN_RENDERS_DIR) + "/" + c.name + ".f32";
}

bool readRecording(const std::string& path, std::vector<float>& samples) {
   std::ifstream file(path, std::ios::binary);
   if (!file)
      return false;
   samples.assign(2 * kFrames, 0.0f);
   file.read(reinterpret_cast<char*>(samples.data()),
             static_cast<std::streamsize>(samples.size() * sizeof(float)));
   return file.gcount() == static_cast<std::streamsize>(samples.size() * sizeof(float)) && file.peek() == EOF;
}

bool writeRecording(const std::string& path, const std::vector<float>& samples) {
   std::ofstream file(path, std::ios::binary | std::ios::trunc);
   file.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(float)));
   return static_cast<bool>(file);
}

// Infinities must match bit for bit and NaN any NaN; finite samples within the tolerance. Where
// an operation meets two NaNs, the SSE2 and AVX2 builds may pass on either, and their signs differ.
bool sameSample(float rendered, float recorded) {
   if (std::isnan(rendered) || std::isnan(recorded))
      return std::isnan(rendered) && std::isnan(recorded);
   if (!std::isfinite(rendered) || !std::isfinite(recorded))
      return std::memcmp(&rendered, &recorded, sizeof(float)) == 0;
   return std::fabs(rendered - recorded) <= kGoldenTolerance;
}

class GoldenRender : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenRender, MatchesTheRecording) {
   const GoldenCase& c = GetParam();
   const std::vector<float> rendered = render(c);
   ASSERT_EQ(rendered.size(), static_cast<size_t>(2 * kFrames));
   float peak = 0.0f;
   for (float s : rendered)
      peak = std::isfinite(s) ? std::max(peak, std::fabs(s)) : peak;
   ASSERT_GT(peak, 0.01f) << c.name << " renders silence: nothing to compare";
   const std::string path = recordingPath(c);

   if (std::getenv("SCORCHWIRE_GOLDEN_RECORD")) {
      ASSERT_TRUE(writeRecording(path, rendered)) << "cannot write " << path;
      GTEST_SKIP() << "recorded " << path;
   }

   std::vector<float> recorded;
   ASSERT_TRUE(readRecording(path, recorded)) << path << " is missing or not " << 2 * kFrames << " floats";
   int mismatches = 0, first = -1;
   float worst = 0.0f;
   for (size_t i = 0; i < rendered.size(); ++i) {
      const float d = std::fabs(rendered[i] - recorded[i]);
      if (std::isfinite(recorded[i]))
         worst = std::isnan(d) || std::isnan(worst) ? NAN : std::max(worst, d);
      if (sameSample(rendered[i], recorded[i]))
         continue;
      if (first < 0)
         first = static_cast<int>(i);
      ++mismatches;
   }
   std::cout << c.name << ": largest difference from the recording " << worst << "\n";
   RecordProperty("largestDifference", std::to_string(worst));
   EXPECT_EQ(mismatches, 0) << c.name << ": " << mismatches << " samples differ, the first at frame "
                            << first / 2 << (first % 2 ? " (right)" : " (left)")
                            << ", the largest difference " << worst << " (tolerance " << kGoldenTolerance
                            << ")";
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenRender, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

} // namespace
