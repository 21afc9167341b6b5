// Preset load by location, as a host's preset browser asks for it, against the editor's own preset
// menu: the same files give the same values, names, editor refresh and samples; a file that cannot be
// loaded is reported to the host and changes nothing.
#include "MessagingFixture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

using namespace messagingtest;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> factoryPresets() {
   std::vector<std::string> presets;
   for (const auto& entry : fs::recursive_directory_iterator(FACTORY_PRESETS))
      if (entry.is_regular_file())
         presets.push_back(entry.path().string());
   std::sort(presets.begin(), presets.end());
   return presets;
}

// What the host's preset browser does: from_location with the file, no load key.
bool loadByLocation(Rig& rig, uint32_t kind, const char* location) {
   const clap_plugin_preset_load_t* presetLoad = rig.plugin->presetLoad();
   EXPECT_NE(presetLoad, nullptr);
   bool loaded = false;
   captureStdout([&] {
      loaded = presetLoad && presetLoad->from_location(rig.plugin->plugin(), kind, location, nullptr);
   });
   return loaded;
}
bool loadByLocation(Rig& rig, const std::string& path) {
   return loadByLocation(rig, CLAP_PRESET_DISCOVERY_LOCATION_FILE, path.c_str());
}

// What the editor's preset menu does with a chosen entry.
void loadFromMenu(Rig& rig, const std::string& path) {
   captureStdout([&] { rig.editor->presets.loadPreset(path); });
}

// Blocks of the test signal, both channels one after the other: long enough for a type switch's
// crossfade to run its course.
std::vector<float> render(Rig& rig, int blocks = 12) {
   std::vector<float> samples;
   for (int b = 0; b < blocks; ++b) {
      rig.process(256);
      samples.insert(samples.end(), rig.lastBlock->outL.begin(), rig.lastBlock->outL.begin() + 256);
      samples.insert(samples.end(), rig.lastBlock->outR.begin(), rig.lastBlock->outR.begin() + 256);
   }
   return samples;
}

// Two processing instances with an editor open each: one loads through the menu, one by location.
struct MenuAndHost {
   MenuAndHost() {
      menu.openEditor();
      host.openEditor();
      menu.startProcessing();
      host.startProcessing();
      render(menu, 2);
      render(host, 2);
   }
   Rig menu, host;
};

} // namespace

TEST(PresetLoad, EachFactoryPresetByLocationActsAsTheEditorsMenuLoadsIt) {
   const auto presets = factoryPresets();
   ASSERT_GE(presets.size(), 10u);
   for (const std::string& path : presets) {
      SCOPED_TRACE(path);
      MenuAndHost rigs;
      loadFromMenu(rigs.menu, path);
      ASSERT_TRUE(loadByLocation(rigs.host, path));

      EXPECT_EQ(rigs.host.values(), rigs.menu.values());
      EXPECT_EQ(rigs.host.record.parameters, rigs.menu.record.parameters) << "the editor's controls";
      EXPECT_EQ(rigs.host.record.presetNames, rigs.menu.record.presetNames) << "the editor's name display";
      ASSERT_FALSE(rigs.host.record.presetNames.empty());
      EXPECT_EQ(rigs.host.record.presetNames.back(), fs::path(path).stem().string());
      EXPECT_EQ(rigs.host.record.loadedPresets, std::vector<std::string>{path}) << "the menu's tick";
      EXPECT_EQ(rigs.host.host.rescanCount(CLAP_PARAM_RESCAN_VALUES),
                rigs.menu.host.rescanCount(CLAP_PARAM_RESCAN_VALUES));
      EXPECT_EQ(rigs.host.host.markDirtyCount(), rigs.menu.host.markDirtyCount());
      EXPECT_EQ(render(rigs.host), render(rigs.menu)) << "the samples, crossfades included";
      EXPECT_EQ(rigs.host.state(), rigs.menu.state());

      const auto reports = rigs.host.host.presetLoadReports();
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_TRUE(reports[0].loaded);
      EXPECT_EQ(reports[0].locationKind, static_cast<uint32_t>(CLAP_PRESET_DISCOVERY_LOCATION_FILE));
      EXPECT_EQ(reports[0].location, path);
      EXPECT_EQ(reports[0].loadKey, "");
   }
}

// A VST 2 program is read only, and applied as the editor's menu applies it.
TEST(PresetLoad, AVst2ProgramByLocationActsAsTheEditorsMenuLoadsIt) {
   TempDir dir;
   Rig source;
   source.setValues(distinctValues(0.25));
   const std::vector<uint8_t> chunk = source.state();
   std::vector<uint8_t> fxp = {'C', 'c', 'n', 'K', 0,   0,   0, 0, 'F', 'P', 'C', 'h', 0, 0,
                               0,   1,   's', 'c', 'w', 'r', 0, 0, 0,   1,   0,   0,   0, 1};
   fxp.resize(fxp.size() + 28, 0);
   const auto size = static_cast<uint32_t>(chunk.size());
   fxp.insert(fxp.end(), {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
   fxp.insert(fxp.end(), chunk.begin(), chunk.end());
   const std::string path = dir.file("Old.fxp");
   writeFile(path, fxp);

   MenuAndHost rigs;
   loadFromMenu(rigs.menu, path);
   ASSERT_TRUE(loadByLocation(rigs.host, path));
   EXPECT_EQ(rigs.host.values(), source.values());
   EXPECT_EQ(rigs.host.values(), rigs.menu.values());
   EXPECT_EQ(rigs.host.record.parameters, rigs.menu.record.parameters);
   EXPECT_EQ(render(rigs.host), render(rigs.menu));
   ASSERT_EQ(rigs.host.host.presetLoadReports().size(), 1u);
   EXPECT_TRUE(rigs.host.host.presetLoadReports()[0].loaded);
   EXPECT_EQ(readFile(path), fxp) << "the file is only read";
}

// Each refusal is one line to the host's error callback, with the system's error number where there
// is one; values, state, editor and project stay as they were.
TEST(PresetLoad, AFileThatCannotBeLoadedIsReportedAndChangesNothing) {
   TempDir dir;
   const std::vector<uint8_t> ours = readFile(factoryPresets().front());
   std::vector<uint8_t> foreign = ours;
   std::memcpy(foreign.data() + 8, "ABCDEF0123456789ABCDEF0123456789", 32);
   const std::vector<uint8_t> cutShort(ours.begin(), ours.begin() + 60);
   std::vector<uint8_t> random(280);
   for (size_t i = 0; i < random.size(); ++i)
      random[i] = static_cast<uint8_t>(i * 73 + 11);
   writeFile(dir.file("Other plug-in.vstpreset"), foreign);
   writeFile(dir.file("Cut short.vstpreset"), cutShort);
   writeFile(dir.file("Random.vstpreset"), random);
   writeFile(dir.file("Random.fxp"), random);
   writeFile(dir.file("Notes.txt"), ours);
   fs::create_directory(dir.file("Folder.vstpreset"));

   struct Case {
      uint32_t kind;
      std::string location; // "-" for a null location
      int32_t osError;
   };
   const std::vector<Case> cases = {
       {CLAP_PRESET_DISCOVERY_LOCATION_FILE, dir.file("Missing.vstpreset"), ENOENT},
       {CLAP_PRESET_DISCOVERY_LOCATION_FILE, dir.file("Folder.vstpreset"), EISDIR},
       {CLAP_PRESET_DISCOVERY_LOCATION_FILE, dir.file("Other plug-in.vstpreset"), 0},
       {CLAP_PRESET_DISCOVERY_LOCATION_FILE, dir.file("Cut short.vstpreset"), 0},
       {CLAP_PRESET_DISCOVERY_LOCATION_FILE, dir.file("Random.vstpreset"), 0},
       {CLAP_PRESET_DISCOVERY_LOCATION_FILE, dir.file("Random.fxp"), 0},
       {CLAP_PRESET_DISCOVERY_LOCATION_FILE, dir.file("Notes.txt"), 0},
       {CLAP_PRESET_DISCOVERY_LOCATION_FILE, "-", 0},
       {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "-", 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.location);
      Rig rig;
      rig.openEditor();
      rig.setValues(distinctValues());
      const auto values = rig.values();
      const auto state = rig.state();
      const auto rescans = rig.host.rescanCount(CLAP_PARAM_RESCAN_VALUES);
      const auto dirty = rig.host.markDirtyCount();
      rig.record.parameters.clear();

      const char* location = c.location == "-" ? nullptr : c.location.c_str();
      EXPECT_FALSE(loadByLocation(rig, c.kind, location));

      const auto reports = rig.host.presetLoadReports();
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_FALSE(reports[0].loaded);
      EXPECT_EQ(reports[0].locationKind, c.kind);
      EXPECT_EQ(reports[0].location, location ? c.location : "");
      EXPECT_EQ(reports[0].osError, c.osError);
      EXPECT_FALSE(reports[0].message.empty());
      EXPECT_EQ(reports[0].message.find('\n'), std::string::npos) << reports[0].message;

      EXPECT_EQ(rig.values(), values);
      EXPECT_EQ(rig.state(), state);
      EXPECT_TRUE(rig.record.parameters.empty());
      EXPECT_TRUE(rig.record.presetNames.empty());
      EXPECT_TRUE(rig.record.loadedPresets.empty());
      EXPECT_EQ(rig.host.rescanCount(CLAP_PARAM_RESCAN_VALUES), rescans);
      EXPECT_EQ(rig.host.markDirtyCount(), dirty);
   }
}

// A host without the preset-load extension still gets the preset; there is just no one to tell.
TEST(PresetLoad, AHostWithoutThePresetLoadExtensionStillLoads) {
   host::HostOptions options;
   options.presetLoad = false;
   Rig rig(options);
   const std::string path = factoryPresets().front();
   EXPECT_TRUE(loadByLocation(rig, path));
   EXPECT_NE(rig.values(), Rig().values());
   EXPECT_FALSE(loadByLocation(rig, path + ".missing"));
   EXPECT_TRUE(rig.host.presetLoadReports().empty());
}
