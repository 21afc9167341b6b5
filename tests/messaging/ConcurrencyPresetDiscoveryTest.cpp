#include "MessagingFixture.h"
#include "PresetIndexer.h"
#include "scorchwire-presetdiscovery.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace messagingtest;
namespace fs = std::filesystem;

// Two crawls at once on threads of the host's own, while the main thread loads presets by location
// into a processing instance: every crawl lists the same presets, every load succeeds, and
// ThreadSanitizer (the TSan build) reports nothing.
TEST(ConcurrencyPresetDiscovery, TwoCrawlsAtOnceWhileAnInstanceLoadsPresets) {
   TempDir home;
   const fs::path userPresets = fs::path(home.path) / ".tonequarry/Scorchwire/Presets";
   std::vector<std::string> presets;
   for (const auto& entry : fs::recursive_directory_iterator(FACTORY_PRESETS))
      if (entry.is_regular_file()) {
         const fs::path copy = userPresets / entry.path().parent_path().filename() / entry.path().filename();
         fs::create_directories(copy.parent_path());
         fs::copy_file(entry.path(), copy);
         presets.push_back(copy.string());
      }
   ASSERT_FALSE(presets.empty());
   // HOME is set before any other thread runs: the environment is not to be written while read.
   const std::string previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
   ::setenv("HOME", home.path.c_str(), 1);

   Rig rig;
   rig.openEditor();
   rig.startProcessing(48000.0, 64);
   const clap_plugin_preset_load_t* presetLoad = rig.plugin->presetLoad();
   ASSERT_NE(presetLoad, nullptr);

   std::atomic<int> crawlersDone{0};
   const auto crawl = [&](std::vector<size_t>& listed) {
      for (int round = 0; round < 20; ++round) {
         host::PresetIndexer indexer;
         std::string error;
         if (!indexer.crawl(zoz::dudo_rez_evir::pluginentry::presetDiscoveryFactory, error) ||
             indexer.providers().size() != 1)
            listed.push_back(0);
         else
            listed.push_back(indexer.providers().front().presets.size());
      }
      ++crawlersDone;
   };
   std::vector<size_t> listedA, listedB;
   std::thread a(crawl, std::ref(listedA)), b(crawl, std::ref(listedB));
   size_t loads = 0, failures = 0;
   captureStdout([&] {
      for (size_t i = 0; crawlersDone.load() < 2; ++i, ++loads) {
         if (!presetLoad->from_location(rig.plugin->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                        presets[i % presets.size()].c_str(), nullptr))
            ++failures;
         rig.process(64);
      }
   });
   a.join();
   b.join();
   ::setenv("HOME", previousHome.c_str(), 1);

   EXPECT_EQ(failures, 0u) << "of " << loads << " loads";
   for (const std::vector<size_t>* listed : {&listedA, &listedB})
      EXPECT_EQ(*listed, std::vector<size_t>(20, presets.size()));
}
