#include "scorchwire-presetcheck.h"
#include "scorchwire-presetformat.h"
#include "scorchwire.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// The reader's own diagnostic lines on standard output, each flushed.
__attribute__((format(printf, 1, 2))) void printLine(const char* format, ...) {
   va_list args;
   va_start(args, format);
   std::vprintf(format, args);
   va_end(args);
   std::fflush(stdout);
}

// Applies the reading's component chunks to the engine in list order; true when one was applied.
bool applyComponentChunks(const presetfile::Reading& reading, ScorchwireEngine& engine) {
   bool applied = false;
   for (const std::vector<uint8_t>& chunk : reading.chunks)
      if (engine.setChunk(chunk.data(), static_cast<int>(chunk.size()), true))
         applied = true;
   return applied;
}

} // namespace

bool Scorchwire::loadVst3Preset(const std::string& path) noexcept {
   return !applyVst3PresetFile(path);
}

// The preset is named after the file; the editor's controls and the host follow the loaded values.
std::optional<presetfile::Reading> Scorchwire::applyVst3PresetFile(const std::string& path) noexcept {
   try {
      presetfile::Reading reading = presetfile::readVst3Preset(path, printLine);
      if (!applyComponentChunks(reading, *engine))
         return reading;
      EditorInterface* openEditor = editor.load(std::memory_order_relaxed);
      if (openEditor)
         showLoadedValuesInEditor(*openEditor);
      std::string name = getBaseName(path);
      removeForbiddenChar(name);
      if (!name.empty()) {
         engine->presetName = name;
         if (openEditor)
            openEditor->updatePresetName(name);
      }
   } catch (...) {
      // Only memory exhaustion throws here.
      return presetfile::Reading{};
   }
   _host.paramsRescan(CLAP_PARAM_RESCAN_VALUES);
   return std::nullopt;
}

// The same roads as the editor's preset menu: the VST3 reader, or the VST 2 reader's chunk applied
// as the instance applies "setchunkvst2".
std::optional<presetfile::Reading> Scorchwire::applyPresetFile(const std::string& path) noexcept {
   try {
      if (presetfile::hasVst3PresetEnding(path)) {
         if (std::optional<presetfile::Reading> refused = applyVst3PresetFile(path))
            return refused;
      } else if (presetfile::endsWith(path, "fxp") || presetfile::endsWith(path, "fxb")) {
         presetfile::Reading reading = presetfile::readVst2Preset(path);
         if (reading.chunks.empty() || !applyVst2Chunk(reading.chunks.front().data(),
                                                       static_cast<int64_t>(reading.chunks.front().size())))
            return reading;
      } else {
         return presetfile::Reading{presetfile::Outcome::NotOurs, 0, {}};
      }
   } catch (...) {
      return presetfile::Reading{};
   }
   _host.stateMarkDirty();
   return std::nullopt;
}

// ---- preset load ----

// Our presets are files holding one preset each, so the load key is never used.
bool Scorchwire::presetLoadFromLocation(uint32_t locationKind, const char* location,
                                        const char* loadKey) noexcept {
   if (locationKind != CLAP_PRESET_DISCOVERY_LOCATION_FILE || !location) {
      _host.presetLoadOnError(locationKind, location, loadKey, 0,
                              "Scorchwire presets are files: no file was given");
      return false;
   }
   try {
      const std::string path = location;
      if (const std::optional<presetfile::Reading> refused = applyPresetFile(path)) {
         _host.presetLoadOnError(locationKind, location, loadKey, refused->osError,
                                 refusalMessage(*refused).c_str());
         return false;
      }
      if (EditorInterface* openEditor = editor.load(std::memory_order_relaxed))
         openEditor->showLoadedPreset(path);
   } catch (...) {
      _host.presetLoadOnError(locationKind, location, loadKey, 0, "Out of memory while loading the preset");
      return false;
   }
   _host.presetLoadLoaded(locationKind, location, loadKey);
   return true;
}
