#include "Options.h"

#include "PresetIndexer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace claphost {

namespace {

std::string joined(const std::vector<std::string>& parts) {
   std::string text;
   for (const std::string& part : parts)
      text += (text.empty() ? "" : ",") + part;
   return text.empty() ? "-" : text;
}

std::string flagNames(uint32_t flags) {
   std::vector<std::string> names;
   if (flags & CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT)
      names.push_back("factory");
   if (flags & CLAP_PRESET_DISCOVERY_IS_USER_CONTENT)
      names.push_back("user");
   if (flags & CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT)
      names.push_back("demo");
   if (flags & CLAP_PRESET_DISCOVERY_IS_FAVORITE)
      names.push_back("favorite");
   return joined(names);
}

} // namespace

// One tab-separated line per preset on standard output: location, name, category (the features),
// flags. What the plug-in reports as an error goes to standard error; it does not fail the listing.
int runPresets(const Options& opt) {
   std::string error;
   const auto library = host::PluginLibrary::load(opt.plugin, error);
   host::PresetIndexer indexer;
   if (!library || !indexer.crawl(*library, error)) {
      std::fprintf(stderr, "claphost: %s\n", error.c_str());
      return 1;
   }
   for (const host::PresetIndexer::Provider& provider : indexer.providers()) {
      for (const host::PresetIndexer::Preset& preset : provider.presets)
         std::printf("%s\t%s\t%s\t%s\n", preset.location.c_str(), preset.name.c_str(),
                     joined(preset.features).c_str(), flagNames(preset.flags).c_str());
      for (const host::PresetIndexer::Error& failure : provider.errors)
         std::fprintf(stderr, "claphost: %s: %s\n", failure.location.c_str(), failure.message.c_str());
   }
   return 0;
}

} // namespace claphost
