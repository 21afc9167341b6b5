#include "PluginFixture.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>

using namespace plugintest;

// What a DAW reads from the parameter, port and descriptor lists of the built bundle must hold when
// the DAW acts on it: defaults, texts, flags, event spaces, block sizes.
class HostLists : public PluginTest {
protected:
   clap_param_info_t info(clap_id id) const {
      clap_param_info_t result{};
      EXPECT_TRUE(plugin->params()->get_info(plugin->plugin(), id, &result)) << id;
      return result;
   }
   std::vector<float> render(host::PluginInstance& instance, const host::InputEvents& first) {
      std::vector<float> result;
      const host::InputEvents none;
      for (uint32_t b = 0; b < 40; ++b) {
         StereoBlock block(256);
         fillTestSignal(block, b + 1);
         host::OutputEvents out;
         clap_process_status status = CLAP_PROCESS_ERROR;
         audio.run([&] {
            status = instance.process(block.in, block.out, block.frames, b == 0 ? first : none, out);
         });
         EXPECT_EQ(status, CLAP_PROCESS_CONTINUE);
         result.insert(result.end(), block.outL.begin(), block.outL.end());
         result.insert(result.end(), block.outR.begin(), block.outR.end());
      }
      return result;
   }
};

// A host's "reset to default" gives exactly the sound of a new instance, and the values after init
// are the declared defaults.
TEST_F(HostLists, ResettingEveryParameterToItsDefaultKeepsTheSoundOfANewInstance) {
   host::InputEvents resetAll;
   for (clap_id id = 0; id < static_cast<clap_id>(kParamCount); ++id) {
      EXPECT_EQ(plugin->paramValue(id), info(id).default_value) << "param " << id << " after init";
      resetAll.push(host::InputEvents::paramValue(id, info(id).default_value));
   }
   host::Host otherHost;
   host::PluginInstance reset(library(), otherHost, kPluginId);
   ASSERT_TRUE(reset.ok());
   for (auto* instance : {plugin.get(), &reset}) {
      ASSERT_TRUE(instance->activate(48000.0, 1, 256));
      audio.run([&] { EXPECT_TRUE(instance->startProcessing()); });
   }
   EXPECT_EQ(render(reset, resetAll), render(*plugin, {}));
   for (auto* instance : {plugin.get(), &reset}) {
      audio.run([&] { instance->stopProcessing(); });
      instance->deactivate();
   }
}

// A parameter event of another event space is another vendor's event that reuses the type number:
// neither a block nor a flush applies it, while core events in the same list still apply.
TEST_F(HostLists, OnlyCoreSpaceParameterEventsApplyInBlocksAndFlushes) {
   startProcessing(48000.0, 256);
   const struct {
      const char* path;
      bool inBlock;
   } paths[] = {{"process", true}, {"flush", false}};
   for (const auto& path : paths) {
      SCOPED_TRACE(path.path);
      const std::vector<double> before = allValues();
      host::InputEvents events;
      for (clap_id id = 0; id < static_cast<clap_id>(kParamCount); ++id) {
         auto foreign = host::InputEvents::paramValue(id, before[id] == 0.25 ? 0.75 : 0.25);
         foreign.header.space_id = 0x5157;
         events.push(foreign);
      }
      const double core = before[7] == 0.625 ? 0.375 : 0.625;
      events.push(host::InputEvents::paramValue(7, core));
      if (path.inBlock) {
         StereoBlock block(256);
         fillTestSignal(block);
         ASSERT_EQ(process(block, events), CLAP_PROCESS_CONTINUE);
      } else {
         host::OutputEvents out;
         audio.run([&] { plugin->flush(events, out); });
      }
      std::vector<double> expected = before;
      expected[7] = core;
      EXPECT_EQ(allValues(), expected);
   }
   stopProcessing();
}

// Every value's text reads back as a value that shows the same text, and every list entry's name, in
// any letter case, as the value that shows that entry.
TEST_F(HostLists, TextsReadBackToValuesThatShowTheSameText) {
   const auto* params = plugin->params();
   for (clap_id id = 0; id < static_cast<clap_id>(kParamCount); ++id)
      for (int step = 0; step <= 1000; ++step) {
         const std::string text = plugin->paramText(id, step / 1000.0);
         double value = -1.0;
         ASSERT_TRUE(params->text_to_value(plugin->plugin(), id, text.c_str(), &value))
             << "param " << id << " text '" << text << "'";
         ASSERT_EQ(plugin->paramText(id, value), text) << "param " << id << " read back from " << value;
      }

   const struct {
      clap_id id;
      std::vector<std::string> entries;
   } lists[] = {
       {3, {"No Filter", "LP24", "HP24", "BP24", "DoubleLP"}},
       {4,
        {"Overdrive", "Clip Inferno", "Hot Valve", "Ultracrunch", "Bit Reducer", "TurboFuzz", "RageClip",
         "Brutal Bill", "Quadrafuzz"}},
   };
   for (const auto& list : lists)
      for (size_t i = 0; i < list.entries.size(); ++i) {
         std::string lower = list.entries[i], upper = list.entries[i];
         for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
         for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         for (const std::string& typed : {list.entries[i], lower, upper}) {
            double value = -1.0;
            ASSERT_TRUE(params->text_to_value(plugin->plugin(), list.id, typed.c_str(), &value)) << typed;
            EXPECT_EQ(value, static_cast<double>(i) / (list.entries.size() - 1)) << typed;
            EXPECT_EQ(plugin->paramText(list.id, value), list.entries[i]) << typed;
         }
      }
}

// No parameter reaches the host as a placeholder, and no two share a name.
TEST_F(HostLists, EveryParameterHasItsOwnNameAndAModule) {
   std::vector<std::string> names;
   for (clap_id id = 0; id < static_cast<clap_id>(kParamCount); ++id) {
      const clap_param_info_t i = info(id);
      EXPECT_STRNE(i.name, "Default") << id;
      EXPECT_STRNE(i.module, "") << id;
      for (const std::string& other : names)
         EXPECT_NE(other, i.name) << id;
      names.emplace_back(i.name);
   }
}

// The three unused parameters and the settings tab are hidden and not automatable, yet a host still
// reads, sets, saves and restores them.
TEST_F(HostLists, HiddenParametersAreStillSetSavedAndLoaded) {
   const clap_id hidden[] = {13, 14, 15, 16};
   host::InputEvents events;
   for (clap_id id : hidden) {
      EXPECT_EQ(info(id).flags & (CLAP_PARAM_IS_HIDDEN | CLAP_PARAM_IS_AUTOMATABLE),
                static_cast<uint32_t>(CLAP_PARAM_IS_HIDDEN))
          << id;
      events.push(host::InputEvents::paramValue(id, id / 20.0));
   }
   host::OutputEvents out;
   plugin->flush(events, out);
   std::vector<uint8_t> saved;
   ASSERT_TRUE(plugin->saveState(saved));

   host::Host otherHost;
   host::PluginInstance restored(library(), otherHost, kPluginId);
   ASSERT_TRUE(restored.ok());
   ASSERT_TRUE(restored.loadState(saved));
   for (clap_id id : hidden)
      EXPECT_EQ(restored.paramValue(id), static_cast<double>(static_cast<float>(id / 20.0))) << id;
}

TEST_F(HostLists, DescriptorSaysDistortionAndPortsFormAnInPlacePair) {
   const auto* desc = plugin->plugin()->desc;
   std::vector<std::string> features;
   for (const char* const* f = desc->features; *f; ++f)
      features.emplace_back(*f);
   EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "distortion", "stereo", "glitch"}));

   const auto* ports = plugin->extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
   clap_audio_port_info_t in{}, out{};
   ASSERT_TRUE(ports->get(plugin->plugin(), 0, true, &in));
   ASSERT_TRUE(ports->get(plugin->plugin(), 0, false, &out));
   EXPECT_EQ(in.in_place_pair, out.id);
   EXPECT_EQ(out.in_place_pair, in.id);
}

// A block longer than the activation allows, or than an int counts, is refused with an error before
// anything happens: no sample written, no event applied. The allowed maximum itself is processed.
TEST_F(HostLists, BlocksBeyondTheActivatedMaximumAreRefusedUntouched) {
   const struct {
      uint32_t maxFrames;
      uint32_t frames;
      clap_process_status status;
   } cases[] = {
       {512, 512, CLAP_PROCESS_CONTINUE},
       {512, 513, CLAP_PROCESS_ERROR},
       {512, UINT32_MAX, CLAP_PROCESS_ERROR},
       {UINT32_MAX, static_cast<uint32_t>(INT_MAX) + 1u, CLAP_PROCESS_ERROR},
       {UINT32_MAX, UINT32_MAX, CLAP_PROCESS_ERROR},
   };
   constexpr float kUntouched = 123.0f;
   for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "max " << c.maxFrames << ", block " << c.frames);
      startProcessing(48000.0, c.maxFrames);
      StereoBlock block(std::min<uint32_t>(c.frames, 1024));
      fillTestSignal(block);
      std::fill(block.outL.begin(), block.outL.end(), kUntouched);
      std::fill(block.outR.begin(), block.outR.end(), kUntouched);
      const double before = plugin->paramValue(5);
      host::InputEvents events;
      events.push(host::InputEvents::paramValue(5, before == 0.5 ? 0.75 : 0.5));
      host::OutputEvents out;
      clap_process_status status = CLAP_PROCESS_CONTINUE;
      audio.run([&] { status = plugin->process(block.in, block.out, c.frames, events, out); });
      EXPECT_EQ(status, c.status);
      if (c.status == CLAP_PROCESS_ERROR) {
         EXPECT_EQ(block.outL, std::vector<float>(block.frames, kUntouched));
         EXPECT_EQ(block.outR, std::vector<float>(block.frames, kUntouched));
         EXPECT_EQ(plugin->paramValue(5), before);
      } else {
         EXPECT_NE(plugin->paramValue(5), before);
      }
      stopProcessing();
   }
}
