#include "ParamIds.h"
#include "PluginFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace plugintest;

namespace {

// One host event of a render script, sent at the start of its block: a value, a modulation of the
// whole instance, or a modulation aimed at one key.
struct Change {
   enum Kind { Value, Modulation, KeyModulation };
   Kind kind;
   ParamId id;
   double number;
   uint32_t block = 0;
};
Change set(ParamId id, double value, uint32_t block = 0) {
   return {Change::Value, id, value, block};
}
Change mod(ParamId id, double amount, uint32_t block = 0) {
   return {Change::Modulation, id, amount, block};
}

using Script = std::vector<Change>;
Script operator+(Script a, const Script& b) {
   a.insert(a.end(), b.begin(), b.end());
   return a;
}

// 8192 frames at 48 kHz: 170 ms, longer than every smoother's glide.
constexpr uint32_t kBlocks = 32;
constexpr uint32_t kFrames = 256;

// Settings that put a parameter where it is heard.
const Script kLowPass = {set(kPreFilterType, 0.25)};
const Script kQuadrafuzzType = {set(kDistortionType, 1.0)};

float largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
   if (a.size() != b.size())
      return std::numeric_limits<float>::infinity();
   float largest = 0.0f;
   for (size_t i = 0; i < a.size(); ++i)
      largest = std::max(largest, std::fabs(a[i] - b[i]));
   return largest;
}

double savedValue(const std::vector<uint8_t>& state, ParamId id) {
   double value = 0.0;
   std::memcpy(&value, state.data() + 8 + 8 * static_cast<size_t>(id), sizeof(value));
   return value;
}

} // namespace

class Modulation : public PluginTest {
protected:
   // The test signal through an instance, activated for this render: both channels of each block.
   std::vector<float> render(host::PluginInstance& instance, const Script& script) {
      EXPECT_TRUE(instance.activate(48000.0, 1, kFrames));
      audio.run([&] { EXPECT_TRUE(instance.startProcessing()); });
      std::vector<float> output;
      for (uint32_t b = 0; b < kBlocks; ++b) {
         host::InputEvents events;
         for (const Change& c : script) {
            if (c.block != b)
               continue;
            if (c.kind == Change::Value) {
               events.push(host::InputEvents::paramValue(c.id, c.number));
               continue;
            }
            clap_event_param_mod_t event = host::InputEvents::paramMod(c.id, c.number);
            if (c.kind == Change::KeyModulation)
               event.key = 60;
            events.push(event);
         }
         StereoBlock block(kFrames);
         fillTestSignal(block, b + 1);
         host::OutputEvents out;
         audio.run([&] { instance.process(block.in, block.out, kFrames, events, out); });
         output.insert(output.end(), block.outL.begin(), block.outL.end());
         output.insert(output.end(), block.outR.begin(), block.outR.end());
      }
      audio.run([&] { instance.stopProcessing(); });
      instance.deactivate();
      return output;
   }
   std::vector<float> renderFresh(const Script& script) {
      host::PluginInstance fresh(library(), host, kPluginId);
      EXPECT_TRUE(fresh.ok()) << fresh.error();
      return render(fresh, script);
   }
};

// A constant modulation sounds exactly like the value it sums to, clamped to 0..1, from the first
// sample on: every stage follows base + amount as it would follow that value.
TEST_F(Modulation, AConstantAmountRendersExactlyAsTheValueItSumsTo) {
   const struct {
      const char* name;
      Script context;
      ParamId id;
      double base, amount, sum;
   } cases[] = {
       {"DRIVE", {}, kDrive, 0.5, 0.2, 0.7},
       {"DistPrm2", {}, kDistortionParam2, 0.5, -0.25, 0.25},
       {"cutoff", kLowPass, kPreFilterCutoff, 0.5, -0.2, 0.3},
       {"resonance", kLowPass, kPreFilterResonance, 0.25, 0.5, 0.75},
       {"envelope", kLowPass, kPreFilterEnvelope, 0.0, 0.5, 0.5},
       {"absorption", {}, kAbsorption, 0.25, 0.5, 0.75},
       {"PUNCH", {}, kPunch, 0.25, 0.5, 0.75},
       {"band", kQuadrafuzzType, kQuadrafuzzHighMid, 0.5, 0.25, 0.75},
       {"DRIVE clamped at 1", {}, kDrive, 0.5, 0.9, 1.0},
       {"cutoff clamped at 0", kLowPass, kPreFilterCutoff, 0.5, -0.9, 0.0},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const auto modulated = renderFresh(c.context + Script{set(c.id, c.base), mod(c.id, c.amount)});
      const auto summed = renderFresh(c.context + Script{set(c.id, c.sum)});
      EXPECT_EQ(largestDifference(modulated, summed), 0.0f);
      EXPECT_GT(largestDifference(renderFresh(c.context + Script{set(c.id, c.base)}), summed), 1e-4f)
          << "the case must be audible";
   }
}

// A new amount replaces the previous one and 0 returns to the base, each exactly as the same value
// change would: no modulation glides or fades differently from the host's own automation.
TEST_F(Modulation, AmountsChangingMidStreamRenderAsTheSameValueChanges) {
   const struct {
      const char* name;
      Script context;
      ParamId id;
   } cases[] = {
       {"DRIVE", {}, kDrive},
       {"DistPrm2", {}, kDistortionParam2},
       {"cutoff", kLowPass, kPreFilterCutoff},
       {"PUNCH", {}, kPunch},
       {"band", kQuadrafuzzType, kQuadrafuzzLow},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const auto modulated = renderFresh(
          c.context + Script{set(c.id, 0.5), mod(c.id, 0.25, 8), mod(c.id, -0.375, 16), mod(c.id, 0.0, 24)});
      const auto automated = renderFresh(
          c.context + Script{set(c.id, 0.5), set(c.id, 0.75, 8), set(c.id, 0.125, 16), set(c.id, 0.5, 24)});
      EXPECT_EQ(largestDifference(modulated, automated), 0.0f);
   }
}

// PUNCH switches on and off (with a crossfade) with its stored value alone. Modulated down to 0 it
// keeps running at no make-up gain, as a stored value too small to add any gain does; modulated up
// from 0 it stays off.
TEST_F(Modulation, ModulationNeverSwitchesPunch) {
   const auto keptRunning = renderFresh({set(kPunch, 0.5), set(kPunch, 1e-30, 8)});
   EXPECT_EQ(largestDifference(renderFresh({set(kPunch, 0.5), mod(kPunch, -0.5, 8)}), keptRunning), 0.0f);
   EXPECT_EQ(largestDifference(renderFresh({set(kPunch, 0.5), mod(kPunch, -2.0, 8)}), keptRunning), 0.0f);
   EXPECT_GT(largestDifference(renderFresh({set(kPunch, 0.5), set(kPunch, 0.0, 8)}), keptRunning), 1e-4f)
       << "switching off sounds different";

   EXPECT_EQ(largestDifference(renderFresh({mod(kPunch, 0.5, 8)}), renderFresh({})), 0.0f);
}

// What must not act renders as if it had not been sent, though the value it would make is heard.
TEST_F(Modulation, ModulationOfSelectorsOrOfOneKeyOrNotANumberIsIgnored) {
   const struct {
      const char* name;
      Change ignored;
      Change audible; // the value the modulation would amount to
   } cases[] = {
       {"pre-filter type", mod(kPreFilterType, 0.5, 4), set(kPreFilterType, 0.5, 4)},
       {"distortion type", mod(kDistortionType, 0.5, 4), set(kDistortionType, 0.5, 4)},
       {"one key", {Change::KeyModulation, kDrive, 0.5, 4}, set(kDrive, 0.5, 4)},
       {"NaN", mod(kDrive, std::numeric_limits<double>::quiet_NaN(), 4), set(kDrive, 1.0, 4)},
       {"infinity", mod(kDrive, std::numeric_limits<double>::infinity(), 4), set(kDrive, 1.0, 4)},
   };
   const auto plain = renderFresh({});
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(largestDifference(renderFresh({c.ignored}), plain), 0.0f);
      EXPECT_GT(largestDifference(renderFresh({c.audible}), plain), 1e-4f) << "the case must be audible";
   }
}

// The host, its saved state and the editor keep the base value; the amount itself stays until the
// host sends another, through deactivation and a new activation.
TEST_F(Modulation, TheStoredValueStaysTheBaseAndTheAmountOutlivesDeactivation) {
   host::PluginInstance modulated(library(), host, kPluginId);
   host::PluginInstance automated(library(), host, kPluginId);
   render(modulated, {set(kDrive, 0.5), mod(kDrive, 0.2), mod(kPreFilterCutoff, 0.3)});
   render(automated, {set(kDrive, 0.7), set(kPreFilterCutoff, 0.8)});

   EXPECT_EQ(modulated.paramValue(kDrive), 0.5);
   EXPECT_EQ(modulated.paramValue(kPreFilterCutoff), 0.5);
   std::vector<uint8_t> state;
   ASSERT_TRUE(modulated.saveState(state));
   ASSERT_GE(state.size(), 8u + 8u * ::kParamCount);
   EXPECT_EQ(savedValue(state, kDrive), 0.5);
   EXPECT_EQ(savedValue(state, kPreFilterCutoff), 0.5);

   // A flush while processing is stopped takes modulation as well, and it still changes no value.
   host::InputEvents events;
   events.push(host::InputEvents::paramMod(kAbsorption, 0.5));
   host::OutputEvents out;
   modulated.flush(events, out);
   EXPECT_EQ(modulated.paramValue(kAbsorption), 0.0);
   EXPECT_EQ(out.size(), 0u);

   EXPECT_EQ(largestDifference(render(modulated, {}), render(automated, {set(kAbsorption, 0.5)})), 0.0f);
}
