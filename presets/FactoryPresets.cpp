// Writes the factory presets: each row of the table below becomes a state chunk built by the engine
// itself and is wrapped into a VST3 preset file by the same writer the editor's "Save preset as" uses.
// Run by the build: factory-presets OUTPUT_FOLDER (the folder is emptied and refilled).
#include "ParamIds.h"
#include "ScorchwireFX.h"
#include "scorchwireeditor-presetwriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Pre-filter types and distortion types as their normalised values.
constexpr double kNoFilter = 0.0, kLowpass = 0.25, kHipass = 0.5, kBandpass = 0.75;
constexpr double kOverdrive = 0.0 / 8, kClipInferno = 1.0 / 8, kHotValve = 2.0 / 8, kUltracrunch = 3.0 / 8,
                 kBitReducer = 4.0 / 8, kTurboFuzz = 5.0 / 8, kRageClip = 6.0 / 8, kBrutalBill = 7.0 / 8,
                 kQuadrafuzz = 8.0 / 8;

struct FactoryPreset {
   const char* folder;
   const char* name;
   // Only what differs from the engine's initial values. DistPrm2 is the type's second control:
   // dry/wet, scream, threshold, gain or tune.
   std::initializer_list<std::pair<ParamId, double>> values;
};

const FactoryPreset kPresets[] = {
    {"Drive",
     "Warm Overdrive",
     {{kDistortionType, kOverdrive},
      {kDrive, 0.45},
      {kDistortionParam2, 0.8},
      {kAbsorption, 0.25},
      {kPunch, 0.2}}},
    {"Drive",
     "Tube Glow",
     {{kDistortionType, kHotValve},
      {kDrive, 0.55},
      {kDistortionParam2, 0.75},
      {kAbsorption, 0.3},
      {kPunch, 0.3}}},
    {"Drive",
     "Screaming Lead",
     {{kDistortionType, kClipInferno},
      {kDrive, 0.8},
      {kDistortionParam2, 0.7},
      {kPreFilterType, kHipass},
      {kPreFilterCutoff, 0.3},
      {kPunch, 0.4}}},
    {"Drive",
     "Crunch Rhythm",
     {{kDistortionType, kUltracrunch}, {kDrive, 0.6}, {kDistortionParam2, 0.45}, {kPunch, 0.5}}},
    {"Fuzz",
     "Wall of Fuzz",
     {{kDistortionType, kTurboFuzz},
      {kDrive, 0.85},
      {kDistortionParam2, 0.7},
      {kAbsorption, 0.4},
      {kPunch, 0.3}}},
    {"Fuzz",
     "Rage Saw",
     {{kDistortionType, kRageClip}, {kDrive, 0.9}, {kDistortionParam2, 0.4}, {kPunch, 0.2}}},
    {"Fuzz",
     "Brutal Growl",
     {{kDistortionType, kBrutalBill},
      {kDrive, 0.7},
      {kDistortionParam2, 0.6},
      {kPreFilterType, kLowpass},
      {kPreFilterCutoff, 0.4},
      {kPreFilterResonance, 0.3},
      {kPreFilterEnvelope, 0.5}}},
    {"Lo-Fi",
     "Crushed Radio",
     {{kDistortionType, kBitReducer},
      {kDrive, 0.4},
      {kDistortionParam2, 1.0},
      {kPreFilterType, kBandpass},
      {kPreFilterCutoff, 0.1},
      {kPreFilterResonance, 0.3},
      {kPunch, 0.5}}},
    {"Lo-Fi",
     "Dusty Sampler",
     {{kDistortionType, kBitReducer},
      {kDrive, 0.5},
      {kDistortionParam2, 0.8},
      {kPreFilterType, kLowpass},
      {kPreFilterCutoff, 0.3},
      {kAbsorption, 0.6}}},
    {"Bands",
     "Four-Band Grit",
     {{kDistortionType, kQuadrafuzz},
      {kDrive, 0.6},
      {kQuadrafuzzLow, 0.3},
      {kQuadrafuzzLowMid, 0.5},
      {kQuadrafuzzHighMid, 0.7},
      {kQuadrafuzzHigh, 0.6}}},
    {"Bands",
     "Scooped Mids",
     {{kDistortionType, kQuadrafuzz},
      {kDrive, 0.7},
      {kQuadrafuzzLow, 0.8},
      {kQuadrafuzzLowMid, 0.2},
      {kQuadrafuzzHighMid, 0.2},
      {kQuadrafuzzHigh, 0.8}}},
};

// The state chunk of a fresh engine with the preset's values and name.
std::vector<uint8_t> stateChunk(const FactoryPreset& preset) {
   ScorchwireFX engine;
   for (const auto& [id, value] : preset.values)
      engine.setParameter(id, value);
   engine.presetName = preset.name;
   void* block = nullptr;
   const int size = engine.getChunk(&block, true);
   std::vector<uint8_t> chunk;
   if (block && size > 0)
      chunk.assign(static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(block) + size);
   std::free(block);
   return chunk;
}

} // namespace

int main(int argc, char** argv) {
   if (argc != 2) {
      std::fprintf(stderr, "usage: factory-presets OUTPUT_FOLDER\n");
      return 2;
   }
   namespace fs = std::filesystem;
   const fs::path output = argv[1];
   std::error_code error;
   fs::remove_all(output, error);
   for (const FactoryPreset& preset : kPresets) {
      const std::vector<uint8_t> chunk = stateChunk(preset);
      const fs::path folder = output / preset.folder;
      const fs::path file = folder / (std::string(preset.name) + ".vstpreset");
      const std::vector<uint8_t> bytes = vst3PresetBytes(chunk);
      fs::create_directories(folder, error);
      std::ofstream out(file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      out.close();
      if (chunk.empty() || !out) {
         std::fprintf(stderr, "factory-presets: could not write %s\n", file.c_str());
         return 1;
      }
   }
   return 0;
}
