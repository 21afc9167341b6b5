/*
 * Checks the plug-in's CLAP parameter extension. It covers what each of the 17 parameters lists,
 * the values a fresh instance starts with, and conversion between values and display text in both
 * directions. It also covers flushes from every thread and state the host may use. kListings and
 * kInitialValues hold the expected row for each id, indexed by that id. The flush test alone
 * activates and starts processing the fixture's instance, and it stops and deactivates it before
 * its final empty flush.
 */
#include "PluginFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

using namespace plugintest;

namespace {

// What a host lists for each parameter, by id.
struct Listing {
   const char* name;
   const char* module;
   double defaultValue;
   // A hidden parameter is expected to carry the hidden flag instead of the automatable one.
   bool hidden;
   bool modulatable;
};
// One row per id from 0 to 16, in id order, because the test indexes it by the id it asks for.
const Listing kListings[kParamCount] = {
    {"Pre-filter Cutoff", "Pre-filter", 0.5, false, true},
    {"Pre-filter Resonance", "Pre-filter", 0.0, false, true},
    {"Pre-filter Envelope", "Pre-filter", 0.0, false, true},
    {"Pre-filter Type", "Pre-filter", 0.0, false, false},
    {"Distortion Type", "Distortion", 0.0, false, false},
    {"Drive", "Distortion", 0.0, false, true},
    {"Distortion Param 2", "Distortion", 0.5, false, true},
    {"Absorption", "Output", 0.0, false, true},
    {"Punch", "Output", 0.0, false, true},
    {"Quadrafuzz Low", "Quadrafuzz", 0.5, false, true},
    {"Quadrafuzz Low Mid", "Quadrafuzz", 0.5, false, true},
    {"Quadrafuzz High Mid", "Quadrafuzz", 0.5, false, true},
    {"Quadrafuzz High", "Quadrafuzz", 0.5, false, true},
    {"Reserved 13", "Reserved", 0.0, true, false},
    {"Reserved 14", "Reserved", 0.0, true, false},
    {"Reserved 15", "Reserved", 0.0, true, false},
    {"Settings Tab", "Editor", 0.0, true, false},
};
// Entry by entry the same numbers as the default column of kListings, so the listed defaults are
// the values a fresh instance holds.
const double kInitialValues[kParamCount] = {0.5, 0, 0, 0, 0, 0, 0.5, 0, 0, 0.5, 0.5, 0.5, 0.5, 0, 0, 0, 0};

} // namespace

class Params : public PluginTest {
protected:
   // The params extension as the instance wrapper returns it; only the first test checks it for
   // null.
   const clap_plugin_params_t* params() const { return plugin->params(); }
};

// Continuous 0..1 values with their names, groups and the engine's initial values as defaults; the
// three unused ones and the settings tab are hidden from the host's lists and automation, and only
// the smoothly following ones (not the two type selectors) take modulation.
TEST_F(Params, InfoListsEveryParameterWithNameModuleDefaultAndFlags) {
   ASSERT_NE(params(), nullptr);
   ASSERT_EQ(params()->count(plugin->plugin()), 17u);
   for (uint32_t i = 0; i < 17; ++i) {
      SCOPED_TRACE(i);
      clap_param_info_t info;
      // The 0xAB fill exposes any field get_info leaves unwritten, including bytes after a
      // string's terminator.
      std::memset(&info, 0xAB, sizeof(info));
      ASSERT_TRUE(params()->get_info(plugin->plugin(), i, &info));
      EXPECT_EQ(info.id, i);
      // A parameter has exactly one of the hidden and automatable flags, never both; the
      // modulatable ones add the modulation flag.
      const uint32_t visibility = kListings[i].hidden ? CLAP_PARAM_IS_HIDDEN : CLAP_PARAM_IS_AUTOMATABLE;
      const uint32_t modulation = kListings[i].modulatable ? CLAP_PARAM_IS_MODULATABLE : 0;
      EXPECT_EQ(info.flags, visibility | modulation);
      EXPECT_EQ(info.cookie, nullptr);
      EXPECT_STREQ(info.name, kListings[i].name);
      EXPECT_STREQ(info.module, kListings[i].module);
      EXPECT_EQ(info.min_value, 0.0);
      EXPECT_EQ(info.max_value, 1.0);
      EXPECT_EQ(info.default_value, kListings[i].defaultValue);
   }
   clap_param_info_t info{};
   // 17 is the first index past the end, and UINT32_MAX the largest.
   EXPECT_FALSE(params()->get_info(plugin->plugin(), 17, &info));
   EXPECT_FALSE(params()->get_info(plugin->plugin(), UINT32_MAX, &info));
}

TEST_F(Params, ValuesStartAtTheEngineDefaultsAndReadBackInSinglePrecision) {
   // Read before any flush, so these are the values of a fresh instance.
   EXPECT_EQ(allValues(), std::vector<double>(std::begin(kInitialValues), std::end(kInitialValues)));

   host::InputEvents events;
   events.push(host::InputEvents::paramValue(2, 0.1));
   host::OutputEvents out;
   plugin->flush(events, out);
   // 0.1 is stored in single precision, so it reads back as the float nearest 0.1 widened to
   // double, not as 0.1 itself.
   EXPECT_EQ(plugin->paramValue(2), 0.10000000149011612);
   // A flush that only sets a value answers with no output events.
   EXPECT_EQ(out.size(), 0u);

   double value = -1.0;
   for (clap_id id : {17u, 100u, UINT32_MAX})
      EXPECT_FALSE(params()->get_value(plugin->plugin(), id, &value)) << id;
}

TEST_F(Params, DisplayTextFollowsTheParameterModel) {
   const double nan = std::numeric_limits<double>::quiet_NaN();
   // The filter-type cases fit rounding 4 × value half away from zero. 0.124 gives 0.496, entry 0
   // "No Filter", and 0.125 gives 0.5, entry 1 "LP24". -0.1 gives -0.4, still entry 0. -0.125 and
   // 1.125 give -1 and 5, outside the five entries, so they show "err". Continuous parameters show
   // three decimals, so 0.9996 shows "1.000".
   const struct {
      clap_id id;
      double value;
      const char* text;
   } cases[] = {
       {3, 0.0, "No Filter"},
       {3, 0.124, "No Filter"},
       {3, 0.125, "LP24"},
       {3, 0.5, "HP24"},
       {3, 0.75, "BP24"},
       {3, 1.0, "DoubleLP"},
       {3, -0.1, "No Filter"},
       {3, -0.125, "err"},
       {3, 1.125, "err"},
       {3, nan, "err"},
       {3, 1e300, "err"},
       {0, 1.0, "1.000"},
       {0, 0.0, "0.000"},
       {5, 0.12345, "0.123"},
       {16, 0.9996, "1.000"},
       // The distortion type by the engine's rounding of 8 x value.
       {4, 0.0, "Overdrive"},
       {4, 0.0624, "Overdrive"},
       {4, 0.0625, "Clip Inferno"},
       {4, 0.25, "Hot Valve"},
       {4, 0.375, "Ultracrunch"},
       {4, 0.5, "Bit Reducer"},
       {4, 0.625, "TurboFuzz"},
       {4, 0.75, "RageClip"},
       {4, 0.875, "Brutal Bill"},
       {4, 0.9375, "Quadrafuzz"},
       {4, 1.0, "Quadrafuzz"},
       {4, 1.0625, "err"},
       {4, nan, "err"},
   };
   // For the distortion type, 0.0625 × 8 = 0.5 rounds to entry 1 and 0.9375 × 8 = 7.5 to entry 8,
   // the last one; 1.0625 × 8 = 8.5 rounds to 9, past the end, so it shows "err".
   for (const auto& c : cases)
      EXPECT_EQ(plugin->paramText(c.id, c.value), c.text) << "param " << c.id << " value " << c.value;
}

TEST_F(Params, DisplayTextIsCutToTheCapacity) {
   // The text is cut to capacity − 1 characters plus its terminator. "No Filter" in 4 bytes
   // becomes "No ", 0.5 in 1 byte becomes "", and "DoubleLP" needs exactly 9 bytes.
   const struct {
      clap_id id;
      double value;
      uint32_t capacity;
      const char* text;
   } cases[] = {
       {3, 0.0, 4, "No "},      {0, 0.5, 4, "0.5"},        {0, 0.5, 1, ""},
       {3, 1.0, 9, "DoubleLP"}, {3, 1.0, 200, "DoubleLP"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.capacity);
      char buffer[256];
      // The '#' fill reveals any byte written at or past the capacity.
      std::memset(buffer, '#', sizeof(buffer));
      ASSERT_TRUE(params()->value_to_text(plugin->plugin(), c.id, c.value, buffer, c.capacity));
      EXPECT_STREQ(buffer, c.text);
      EXPECT_EQ(buffer[c.capacity], '#') << "wrote past the capacity";
   }
   char buffer[8];
   std::memset(buffer, '#', sizeof(buffer));
   // A capacity of 0 leaves no room even for the terminator, so the call is refused and writes
   // nothing.
   EXPECT_FALSE(params()->value_to_text(plugin->plugin(), 0, 0.5, buffer, 0));
   EXPECT_EQ(buffer[0], '#');
   // Id 17 is past the last parameter.
   EXPECT_FALSE(params()->value_to_text(plugin->plugin(), 17, 0.5, buffer, sizeof(buffer)));
}

// Numbers as the display writes them, within 0..1; list entries by name in any letter case. A number
// typed for a list parameter is a value like any other and gives the value of the entry it selects.
TEST_F(Params, TypedTextGivesTheValueThatShowsIt) {
   // Surrounding spaces are accepted and list names match in any letter case. A number typed for a
   // list snaps to the entry it selects: for the filter type 0.3 × 4 = 1.2 gives entry 1, so 0.25.
   // For the distortion type 0.1 × 8 = 0.8 gives entry 1 at 0.125, while 0.0624 gives entry 0.
   const struct {
      clap_id id;
      const char* text;
      double value;
   } accepted[] = {
       {0, "0.500", 0.5},         {0, " 0.25 ", 0.25},
       {5, "1.000", 1.0},         {16, "0", 0.0},
       {1, "0.123", 0.123},       {3, "No Filter", 0.0},
       {3, "lp24", 0.25},         {3, "DOUBLELP", 1.0},
       {3, " BP24", 0.75},        {4, "brutal bill", 0.875},
       {4, "Ultracrunch", 0.375}, {4, "quadrafuzz", 1.0},
       {3, "0.3", 0.25},          {3, "1", 1.0},
       {4, "0.1", 0.125},         {4, "0.0624", 0.0},
   };
   for (const auto& c : accepted) {
      double value = -1.0;
      EXPECT_TRUE(params()->text_to_value(plugin->plugin(), c.id, c.text, &value))
          << c.id << " '" << c.text << "'";
      EXPECT_EQ(value, c.value) << c.id << " '" << c.text << "'";
   }

   // Refused are numbers outside 0 to 1, words and "nan" or "inf", trailing characters after a
   // number, and "err", which is shown for out-of-range values but never read back. Cut or
   // extended entry names are refused too, as are a number selecting no entry (2 × 4 = 8 for the
   // filter type) and ids past the last parameter.
   const struct {
      clap_id id;
      const char* text;
   } refused[] = {
       {0, "1.5"}, {0, "-0.1"},       {0, "abc"},  {0, ""},     {0, " "},
       {0, "nan"}, {0, "inf"},        {0, "0.5x"}, {3, "err"},  {3, "LP2"},
       {3, "2"},   {4, "Overdrive2"}, {4, "Hot"},  {17, "0.5"}, {UINT32_MAX, "LP24"},
   };
   for (const auto& c : refused) {
      // 0.25 is a sentinel: a refused text must leave the output variable alone.
      double value = 0.25;
      EXPECT_FALSE(params()->text_to_value(plugin->plugin(), c.id, c.text, &value))
          << c.id << " '" << c.text << "'";
      EXPECT_EQ(value, 0.25) << "a refused text leaves the value alone";
   }
}

// CLAP 1.2: a flush runs on the main thread while inactive, on the audio thread while processing, and
// in between (active, not processing) on either. Every one of them applies the values.
TEST_F(Params, FlushAppliesValuesOnEveryThreadTheHostMayUse) {
   // Each flush carries a note-on and a MIDI note-on around the value for parameter 6. The value
   // must apply, nothing must come back as output events, and the expected value is the sent one
   // rounded through float.
   const auto flushOn = [&](bool audioThread, double value) {
      host::InputEvents events;
      events.push(host::InputEvents::note(CLAP_EVENT_NOTE_ON, 60, 1.0));
      events.push(host::InputEvents::paramValue(6, value));
      events.push(host::InputEvents::midi(0x90, 60, 100));
      host::OutputEvents out;
      if (audioThread)
         audio.run([&] { plugin->flush(events, out); });
      else
         plugin->flush(events, out);
      EXPECT_EQ(out.size(), 0u);
      EXPECT_EQ(plugin->paramValue(6), static_cast<double>(static_cast<float>(value)));
   };

   // The states are stepped through in order: inactive, activated, processing started and stopped
   // on the audio thread, then deactivated.
   flushOn(false, 0.1); // inactive
   ASSERT_TRUE(plugin->activate(44100.0, 1, 512));
   flushOn(false, 0.2); // active, not processing
   // Still active but not processing, this time flushed from the audio thread.
   flushOn(true, 0.3);
   bool started = false;
   audio.run([&] { started = plugin->startProcessing(); });
   ASSERT_TRUE(started);
   flushOn(true, 0.4); // processing
   audio.run([&] { plugin->stopProcessing(); });
   flushOn(false, 0.5);
   plugin->deactivate();

   // An empty flush changes nothing.
   host::InputEvents none;
   host::OutputEvents out;
   plugin->flush(none, out);
   EXPECT_EQ(plugin->paramValue(6), 0.5);
   // Nothing was logged to the fixture's host across all of these flushes.
   EXPECT_TRUE(host.logLines().empty());
}

// A flush hands the plug-in the parameter events of the host's list, in order, whatever surrounds them.
TEST_F(Params, FlushAppliesEveryParameterValueAmongOtherEvents) {
   host::InputEvents events;
   events.push(host::InputEvents::note(CLAP_EVENT_NOTE_ON, 60, 1.0));
   events.push(host::InputEvents::paramValue(0, 0.125));
   events.push(host::InputEvents::midi(0x90, 60, 100));
   events.pushNull();
   events.push(host::InputEvents::paramValue(1, 0.25));
   // Both values for parameter 1 are in one list, so the one that ends up applied shows the events
   // are read in list order.
   events.push(host::InputEvents::paramValue(1, 0.375)); // the later value wins
   events.push(host::makeTransport(CLAP_TRANSPORT_IS_PLAYING));
   auto foreign = host::InputEvents::paramValue(2, 0.875);
   foreign.header.space_id = 0x1234; // another vendor's event that happens to share the type number
   events.push(foreign);
   // A parameter-value header whose size covers only the header. The value for id 16 after it
   // shows the list is still read past it.
   clap_event_header_t truncated{sizeof(clap_event_header_t), 0, CLAP_CORE_EVENT_SPACE_ID,
                                 CLAP_EVENT_PARAM_VALUE, 0};
   events.pushRaw(&truncated);
   events.push(host::InputEvents::paramValue(16, 0.5));
   host::OutputEvents out;
   plugin->flush(events, out);
   EXPECT_EQ(plugin->paramValue(0), 0.125);
   EXPECT_EQ(plugin->paramValue(1), 0.375);
   // Parameter 2 keeps its initial 0.0, so the event with the other space id was not applied.
   EXPECT_EQ(plugin->paramValue(2), 0.0);
   EXPECT_EQ(plugin->paramValue(16), 0.5);
}
