/*
 * Checks the CLAP entry point, plugin factory and per-instance extension lookup that the plug-in
 * library exposes through the fixture's library(). The Entry tests check the announced version,
 * pair each init with a deinit, and check that factory ids must match exactly. The Factory tests
 * check the single descriptor's fields. They also create instances with stdout captured, so the
 * construction log line and the one-line warning for an unknown id can both be compared. The
 * Extensions tests reuse the PluginTest fixture's ready instance and check the exact set of
 * extension ids it answers.
 */
#include "PluginFixture.h"

#include <cstring>
#include <regex>

using namespace plugintest;

namespace {
// Shortcut used by every Factory test; each call asks library() again instead of caching the
// pointer.
const clap_plugin_factory_t* factory() {
   return library().factory();
}
} // namespace

TEST(Entry, AnnouncesClap120AndInitialisesForAnyPath) {
   const clap_plugin_entry_t* entry = library().entry();
   EXPECT_EQ(entry->clap_version.major, 1u);
   EXPECT_EQ(entry->clap_version.minor, 2u);
   EXPECT_EQ(entry->clap_version.revision, 0u);
   // Both an empty path and one that does not exist must be accepted, so init cannot depend on
   // reading its own bundle; deinit follows every init to keep the calls paired.
   for (const char* path : {"", "/nowhere/at/all.clap"}) {
      EXPECT_TRUE(entry->init(path)) << "path '" << path << "'";
      entry->deinit();
   }
}

TEST(Entry, OffersThePluginAndPresetDiscoveryFactoriesByExactId) {
   const clap_plugin_entry_t* entry = library().entry();
   EXPECT_NE(entry->get_factory("clap.plugin-factory"), nullptr);
   // The discovery factory answers to its final id and to the draft-2 alias with the same pointer,
   // and that pointer must differ from the plugin factory's.
   const void* discovery = entry->get_factory("clap.preset-discovery-factory/2");
   EXPECT_NE(discovery, nullptr);
   EXPECT_NE(discovery, entry->get_factory("clap.plugin-factory"));
   EXPECT_EQ(entry->get_factory("clap.preset-discovery-factory/draft-2"), discovery);
   // Lookup is exact and case-sensitive: the empty string, truncations, added suffixes, upper case
   // and other revisions all give nullptr.
   for (const char* id : {"", "clap.plugin-factory.draft", "CLAP.PLUGIN-FACTORY", "clap.plugin-factor",
                          "clap.preset-discovery-factory", "clap.preset-discovery-factory.draft/2",
                          "clap.preset-discovery-factory/3"})
      EXPECT_EQ(entry->get_factory(id), nullptr) << "id '" << id << "'";
}

TEST(Factory, ListsOneDescriptor) {
   EXPECT_EQ(factory()->get_plugin_count(factory()), 1u);
   const clap_plugin_descriptor_t* desc = factory()->get_plugin_descriptor(factory(), 0);
   ASSERT_NE(desc, nullptr);
   // Index 1 is one past the only descriptor, so it must come back null rather than read past the
   // list.
   EXPECT_EQ(factory()->get_plugin_descriptor(factory(), 1), nullptr);

   EXPECT_EQ(desc->clap_version.major, 1u);
   EXPECT_EQ(desc->clap_version.minor, 2u);
   EXPECT_EQ(desc->clap_version.revision, 0u);
   EXPECT_STREQ(desc->id, "com.tonequarry.scorchwire");
   EXPECT_STREQ(desc->name, "Scorchwire");
   EXPECT_STREQ(desc->vendor, "Tonequarry");
   // url only has to be non-null here, while the manual and support urls must be empty strings.
   ASSERT_NE(desc->url, nullptr);
   EXPECT_STREQ(desc->manual_url, "");
   EXPECT_STREQ(desc->support_url, "");
   EXPECT_STREQ(desc->version, "1.0.0");
   EXPECT_STREQ(desc->description, "Heavy grit for every track !");
   ASSERT_NE(desc->features, nullptr);
   // features is a null-terminated array of C strings; copying up to the terminator lets order and
   // count be compared exactly.
   std::vector<std::string> features;
   for (const char* const* f = desc->features; *f; ++f)
      features.emplace_back(*f);
   EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "distortion", "stereo", "glitch"}));
}

TEST(Factory, CreatesIndependentInstancesPointingAtTheDescriptor) {
   host::Host host;
   const clap_plugin_descriptor_t* desc = factory()->get_plugin_descriptor(factory(), 0);
   std::string printed;
   const clap_plugin_t* a = nullptr;
   const clap_plugin_t* b = nullptr;
   // Both creations run inside captureStdout so that the constructor's log output can be matched
   // below.
   printed = captureStdout([&] {
      a = factory()->create_plugin(factory(), host.clapHost(), kPluginId);
      b = factory()->create_plugin(factory(), host.clapHost(), kPluginId);
   });
   ASSERT_NE(a, nullptr);
   ASSERT_NE(b, nullptr);
   EXPECT_NE(a, b);
   EXPECT_EQ(a->desc, desc);
   EXPECT_EQ(b->desc, desc);
   EXPECT_NE(a->plugin_data, nullptr);
   // Different plugin_data pointers show the two instances keep separate state while sharing one
   // descriptor.
   EXPECT_NE(a->plugin_data, b->plugin_data);
   // Each construction logs itself: prefix, source position, function, message.
   const std::regex line(
       R"((^|\n)\[dudo-rez-evir\] src/plugin/scorchwire\.cpp:[0-9]+ \(Scorchwire\) : Constructing Scorchwire\n)");
   // The (^|\n) anchor lets the expected line appear anywhere in the captured text, as long as it
   // starts a line, so the two construction lines or other output do not break the match.
   EXPECT_TRUE(std::regex_search(printed, line)) << printed;
   // Uninitialised instances may be destroyed straight away.
   a->destroy(a);
   b->destroy(b);
}

TEST(Factory, RefusesAnyOtherIdWithOneWarningLine) {
   host::Host host;
   // Case change, empty id, extra suffix and bare prefix are all refused, so the factory compares
   // the whole id.
   for (const char* id : {"com.tonequarry.Scorchwire", "", "com.tonequarry.scorchwire2", "com.tonequarry"}) {
      const clap_plugin_t* plugin = nullptr;
      const std::string printed =
          captureStdout([&] { plugin = factory()->create_plugin(factory(), host.clapHost(), id); });
      EXPECT_EQ(plugin, nullptr) << id;
      // Compared for equality, not searched, so refusal must print exactly this one line and
      // nothing else.
      EXPECT_EQ(printed, std::string("Warning: CLAP asked for plugin_id '") + id +
                             "' and Scorchwire ID is 'com.tonequarry.scorchwire'\n");
   }
}

// Empty subclass that gives these tests the PluginTest fixture and its plugin member.
class Extensions : public PluginTest {};

TEST_F(Extensions, AreExactlyTheOnesThisInstanceImplements) {
   const struct {
      const char* id;
      bool offered;
   } cases[] = {
       {CLAP_EXT_AUDIO_PORTS, true},
       {CLAP_EXT_NOTE_PORTS, true},
       {CLAP_EXT_PARAMS, true},
       {CLAP_EXT_STATE, true},
       {CLAP_EXT_VOICE_INFO, true},
       {CLAP_EXT_GUI, true},
       {CLAP_EXT_TIMER_SUPPORT, true},
       {CLAP_EXT_POSIX_FD_SUPPORT, true},
       {CLAP_EXT_LATENCY, false},
       {CLAP_EXT_LOG, false},
       {"clap.tail", false},
       {"clap.render", false},
       {"clap.params.draft", false},
       {"CLAP.PARAMS", false},
       {"", false},
   };
   // Checks presence both ways, so an unexpected extension fails as surely as a missing one;
   // near-miss ids such as a draft or upper-case form must not match.
   for (const auto& c : cases)
      EXPECT_EQ(plugin->plugin()->get_extension(plugin->plugin(), c.id) != nullptr, c.offered) << c.id;
}
