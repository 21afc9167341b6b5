#pragma once
#include "PluginLibrary.h"

#include <clap/clap.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// A host's preset indexer: takes a library's preset-discovery factory (the current id, else the
// draft id), creates each provider, lets it declare its file types and locations in init, crawls
// every declared location with get_metadata and collects what a preset browser would list.
// Everything runs on the calling thread, which need not be the main thread.
class PresetIndexer {
public:
   struct FileType {
      std::string name, description, extension; // extension without the dot; empty: every file
   };
   struct Location {
      std::string name;
      uint32_t flags;
      uint32_t kind;
      std::string location; // empty for the plug-in's own presets
   };
   struct Preset {
      uint32_t locationKind;
      std::string location;
      std::string name, loadKey;
      std::vector<std::string> pluginIds; // "abi:id"
      uint32_t flags;                     // the location's, unless the provider set its own
      std::vector<std::string> features;
      uint64_t creationTime = CLAP_TIMESTAMP_UNKNOWN, modificationTime = CLAP_TIMESTAMP_UNKNOWN;
   };
   struct Error {
      std::string location;
      int32_t osError;
      std::string message;
   };
   struct Provider {
      std::string id, name, vendor;
      std::vector<FileType> fileTypes;
      std::vector<Location> locations;
      std::vector<Preset> presets;
      std::vector<Error> errors;
   };

   // False with a reason when the library offers no preset-discovery factory or a provider fails.
   bool crawl(const PluginLibrary& library, std::string& error);
   // The same with a factory at hand (a plug-in linked into the process).
   bool crawl(const clap_preset_discovery_factory_t& factory, std::string& error);
   const std::vector<Provider>& providers() const { return providers_; }

private:
   bool indexProvider(const clap_preset_discovery_factory_t& factory, uint32_t index, std::string& error);
   // The files of a FILE location in name order: the file itself, or every file below the folder
   // whose extension one of the declared file types names.
   std::vector<std::string> filesOf(const Location& location, const std::vector<FileType>& fileTypes) const;
   void indexFile(const clap_preset_discovery_provider_t& provider, const Location& location,
                  const char* path);

   std::vector<Provider> providers_;
   Provider* current_ = nullptr; // the provider being indexed
   bool declaring_ = false;      // inside the provider's init, where declarations are taken
};

} // namespace host
