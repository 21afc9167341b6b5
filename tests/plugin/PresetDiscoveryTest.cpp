// Preset discovery through the bundle's entry, crawled by host/'s indexer as a host's preset browser
// crawls it: the factory presets in the bundle, the user's folder in a temporary home, and files that
// are not Scorchwire presets among them.
#include "PluginFixture.h"
#include "PresetIndexer.h"
#include "TemporaryHome.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

using namespace plugintest;
namespace fs = std::filesystem;

namespace {

const fs::path kFactoryPresets = fs::path(SCORCHWIRE_BUNDLE_DIR) / "Contents/Resources/Presets";

std::vector<uint8_t> readBytes(const fs::path& path) {
   std::ifstream in(path, std::ios::binary);
   return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
   fs::create_directories(path.parent_path());
   std::ofstream(path, std::ios::binary)
       .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A home folder of its own for each test, so that the user preset folder is the test's.
class PresetDiscovery : public ::testing::Test {
protected:
   fs::path userPresets() const { return home.userPresets(); }

   const host::PresetIndexer::Provider& crawl() {
      std::string error;
      EXPECT_TRUE(indexer.crawl(library(), error)) << error;
      EXPECT_EQ(indexer.providers().size(), 1u);
      return indexer.providers().front();
   }

   // The crawl's presets by file path.
   std::map<std::string, host::PresetIndexer::Preset> presetsByPath() {
      std::map<std::string, host::PresetIndexer::Preset> byPath;
      for (const auto& preset : crawl().presets)
         byPath[preset.location] = preset;
      return byPath;
   }

   TemporaryHome home{"discovery"};
   host::PresetIndexer indexer;
};

} // namespace

TEST_F(PresetDiscovery, TheEntryOffersOneProviderUnderBothFactoryIds) {
   const clap_plugin_entry_t* entry = library().entry();
   const auto* factory = static_cast<const clap_preset_discovery_factory_t*>(
       entry->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID));
   ASSERT_NE(factory, nullptr);
   EXPECT_EQ(entry->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT), factory);
   ASSERT_EQ(factory->count(factory), 1u);
   EXPECT_EQ(factory->get_descriptor(factory, 1), nullptr);
   const auto* desc = factory->get_descriptor(factory, 0);
   ASSERT_NE(desc, nullptr);
   EXPECT_STREQ(desc->name, "Scorchwire presets");
   EXPECT_STREQ(desc->vendor, "Tonequarry");
   EXPECT_EQ(std::string(desc->id).rfind("com.tonequarry.scorchwire.", 0), 0u) << desc->id;
   EXPECT_TRUE(clap_version_is_compatible(desc->clap_version));

   clap_preset_discovery_indexer_t indexer{};
   EXPECT_EQ(factory->create(factory, &indexer, "com.tonequarry.other"), nullptr);
   EXPECT_EQ(factory->create(factory, &indexer, nullptr), nullptr);
}

// The user folder is declared although this home has none yet; both hold preset files of either type.
TEST_F(PresetDiscovery, TheProviderDeclaresBothFileTypesTheFactoryFolderAndTheUserFolder) {
   const auto& provider = crawl();
   std::vector<std::string> extensions;
   for (const auto& type : provider.fileTypes)
      extensions.push_back(type.extension);
   EXPECT_EQ(extensions, (std::vector<std::string>{"vstpreset", "fxp"}));

   ASSERT_EQ(provider.locations.size(), 2u);
   const auto& factory = provider.locations[0];
   const auto& user = provider.locations[1];
   EXPECT_EQ(factory.kind, static_cast<uint32_t>(CLAP_PRESET_DISCOVERY_LOCATION_FILE));
   EXPECT_EQ(factory.flags, static_cast<uint32_t>(CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT));
   EXPECT_EQ(fs::canonical(factory.location), fs::canonical(kFactoryPresets));
   EXPECT_EQ(user.kind, static_cast<uint32_t>(CLAP_PRESET_DISCOVERY_LOCATION_FILE));
   EXPECT_EQ(user.flags, static_cast<uint32_t>(CLAP_PRESET_DISCOVERY_IS_USER_CONTENT));
   EXPECT_EQ(user.location, userPresets().string());
   EXPECT_FALSE(fs::exists(userPresets())) << "indexing must not create the folder";
}

TEST_F(PresetDiscovery, ListsEveryFactoryPresetWithItsFolderAsCategoryAndTheFileTime) {
   std::vector<fs::path> files;
   for (const auto& entry : fs::recursive_directory_iterator(kFactoryPresets))
      if (entry.is_regular_file())
         files.push_back(fs::canonical(entry.path()));
   ASSERT_GE(files.size(), 10u);

   const auto& provider = crawl();
   EXPECT_TRUE(provider.errors.empty()) << provider.errors.front().message;
   ASSERT_EQ(provider.presets.size(), files.size());
   std::map<std::string, host::PresetIndexer::Preset> byPath;
   for (const auto& preset : provider.presets)
      byPath[fs::canonical(preset.location).string()] = preset;
   for (const fs::path& file : files) {
      SCOPED_TRACE(file.string());
      ASSERT_EQ(byPath.count(file.string()), 1u);
      const auto& preset = byPath[file.string()];
      EXPECT_EQ(preset.name, file.stem().string());
      EXPECT_EQ(preset.loadKey, "") << "one preset per file: no load key";
      EXPECT_EQ(preset.pluginIds, (std::vector<std::string>{"clap:com.tonequarry.scorchwire"}));
      EXPECT_EQ(preset.features, (std::vector<std::string>{file.parent_path().filename().string()}));
      EXPECT_EQ(preset.flags, static_cast<uint32_t>(CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT));
      struct stat status {};
      ASSERT_EQ(::stat(file.c_str(), &status), 0);
      EXPECT_EQ(preset.modificationTime, static_cast<uint64_t>(status.st_mtim.tv_sec));
      EXPECT_EQ(preset.creationTime, static_cast<uint64_t>(CLAP_TIMESTAMP_UNKNOWN));
   }
}

// A preset saved into the user folder shows up in the next crawl as user content, with its folder as
// category, or none at the top of the folder; deleting it takes it away again.
TEST_F(PresetDiscovery, AUserPresetAppearsInTheNextCrawl) {
   const auto before = presetsByPath();
   const auto written = readBytes(kFactoryPresets / "Fuzz/Rage Saw.vstpreset");
   writeBytes(userPresets() / "Mine/My Saw.vstpreset", written);
   writeBytes(userPresets() / "Loose.vstpreset", written);

   auto after = presetsByPath();
   EXPECT_EQ(after.size(), before.size() + 2);
   const std::string inFolder = (userPresets() / "Mine/My Saw.vstpreset").string();
   const std::string atTop = (userPresets() / "Loose.vstpreset").string();
   ASSERT_EQ(after.count(inFolder), 1u);
   ASSERT_EQ(after.count(atTop), 1u);
   EXPECT_EQ(after[inFolder].name, "My Saw");
   EXPECT_EQ(after[inFolder].features, (std::vector<std::string>{"Mine"}));
   EXPECT_EQ(after[inFolder].flags, static_cast<uint32_t>(CLAP_PRESET_DISCOVERY_IS_USER_CONTENT));
   EXPECT_EQ(after[atTop].name, "Loose");
   EXPECT_TRUE(after[atTop].features.empty());
   EXPECT_EQ(after[atTop].flags, static_cast<uint32_t>(CLAP_PRESET_DISCOVERY_IS_USER_CONTENT));

   fs::remove(inFolder);
   EXPECT_EQ(presetsByPath().count(inFolder), 0u);
}

// Other formats, other plug-ins' presets and random bytes are no presets of ours; a file of ours that
// cannot give settings is an error naming the file. None of them is ever listed.
TEST_F(PresetDiscovery, FilesThatAreNotScorchwirePresetsAreNeverListed) {
   auto ours = readBytes(kFactoryPresets / "Drive/Tube Glow.vstpreset");
   ASSERT_GT(ours.size(), 48u);
   std::vector<uint8_t> foreignVst3 = ours;
   std::copy_n("ABCDEF0123456789ABCDEF0123456789", 32, foreignVst3.begin() + 8);
   std::vector<uint8_t> random(300);
   std::srand(7);
   std::generate(random.begin(), random.end(), [] { return static_cast<uint8_t>(std::rand()); });
   std::vector<uint8_t> cutShort(ours.begin(), ours.begin() + 60);
   std::vector<uint8_t> foreignFxp = {'C', 'c', 'n', 'K', 0, 0, 0,   0,   'F', 'P',
                                      'C', 'h', 0,   0,   0, 1, 'a', 'b', 'c', 'd'};
   foreignFxp.resize(64, 0);

   struct Case {
      const char* file;
      std::vector<uint8_t> bytes;
      bool error; // reported as an error rather than as no preset
   };
   const std::vector<Case> cases = {
       {"Random.vstpreset", random, false},     {"Other plug-in.vstpreset", foreignVst3, false},
       {"Random.fxp", random, false},           {"Other plug-in.fxp", foreignFxp, false},
       {"Cut short.vstpreset", cutShort, true},
   };
   for (const Case& c : cases)
      writeBytes(userPresets() / "Junk" / c.file, c.bytes);
   writeBytes(userPresets() / "Junk/Notes.txt", ours);

   const auto& provider = crawl();
   for (const auto& preset : provider.presets)
      EXPECT_EQ(preset.location.find("/Junk/"), std::string::npos) << preset.location << " was listed";
   for (const Case& c : cases) {
      const std::string path = (userPresets() / "Junk" / c.file).string();
      const auto error = std::find_if(provider.errors.begin(), provider.errors.end(),
                                      [&](const auto& e) { return e.location == path; });
      EXPECT_EQ(error != provider.errors.end(), c.error) << c.file;
      if (error != provider.errors.end()) {
         EXPECT_FALSE(error->message.empty());
         EXPECT_EQ(error->message.find('\n'), std::string::npos) << "one line: " << error->message;
      }
   }
}

// Indexing needs no instance and no main thread: a crawl on another thread finds the same presets.
TEST_F(PresetDiscovery, ACrawlOnAnotherThreadListsTheSame) {
   const auto here = presetsByPath();
   std::map<std::string, host::PresetIndexer::Preset> there;
   std::thread([&] { there = presetsByPath(); }).join();
   ASSERT_EQ(there.size(), here.size());
   for (const auto& [path, preset] : here)
      EXPECT_EQ(there.count(path), 1u) << path;
}
