/*
 * Builds an index of a plug-in library's presets through the CLAP preset-discovery factory. crawl
 * walks each provider in factory order. indexProvider creates each one with an indexer whose
 * declare callbacks, accepted only while init runs, record file types and locations into the
 * Provider that current_ points at. Each location is then read: a plugin-kind location with one
 * get_metadata call on a null path, any other with one call per file that filesOf finds. The
 * receiver from makeReceiver turns each call's callbacks into Preset entries and errors on that
 * same Provider.
 */
#include "PresetIndexer.h"

#include <algorithm>
#include <filesystem>

namespace host {

namespace {

// Null C strings from the plug-in become empty strings, so no stored field is built from a null
// pointer.
std::string textOrEmpty(const char* text) {
   return text ? text : "";
}

bool matchesFileType(const std::filesystem::path& file,
                     const std::vector<PresetIndexer::FileType>& fileTypes) {
   // extension() keeps the dot, so a declared extension "fxp" is compared as ".fxp". An empty
   // declared extension matches every file, and with no file types declared nothing matches.
   const std::string extension = file.extension().string();
   return std::any_of(fileTypes.begin(), fileTypes.end(), [&](const PresetIndexer::FileType& type) {
      return type.extension.empty() || extension == "." + type.extension;
   });
}

// What one get_metadata call reports: the presets it begins and the errors it reports.
struct MetadataCall {
   const PresetIndexer::Location& location;
   const char* path;
   std::vector<PresetIndexer::Preset>& presets;
   std::vector<PresetIndexer::Error>& errors;
   // The preset count before this call, so current() ignores presets begun by earlier calls. The
   // references point into the Provider being indexed.
   size_t firstPreset;
   bool reportedError = false;

   static MetadataCall& from(const clap_preset_discovery_metadata_receiver_t* receiver) {
      return *static_cast<MetadataCall*>(receiver->receiver_data);
   }
   // The preset the receiver's calls describe: the last one begun in this call, none before the first.
   PresetIndexer::Preset* current() { return presets.size() > firstPreset ? &presets.back() : nullptr; }
};

// Captureless lambdas convert to the plain function pointers the C struct needs. The receiver
// keeps a pointer to call, so it must not be used after that object is gone.
clap_preset_discovery_metadata_receiver_t makeReceiver(MetadataCall& call) {
   clap_preset_discovery_metadata_receiver_t receiver{};
   receiver.receiver_data = &call;
   receiver.on_error = [](const clap_preset_discovery_metadata_receiver_t* r, int32_t osError,
                          const char* message) {
      MetadataCall& c = MetadataCall::from(r);
      // Setting reportedError stops indexFile from adding its own error for the same failure.
      c.errors.push_back({textOrEmpty(c.path), osError, textOrEmpty(message)});
      c.reportedError = true;
   };
   receiver.begin_preset = [](const clap_preset_discovery_metadata_receiver_t* r, const char* name,
                              const char* loadKey) {
      MetadataCall& c = MetadataCall::from(r);
      PresetIndexer::Preset preset{};
      // Flags start as the location's and a later set_flags replaces them. The preset's location
      // is the path given to get_metadata, empty for a plugin-kind location.
      preset.locationKind = c.location.kind;
      preset.location = textOrEmpty(c.path);
      preset.name = textOrEmpty(name);
      preset.loadKey = textOrEmpty(loadKey);
      preset.flags = c.location.flags;
      c.presets.push_back(std::move(preset));
      return true;
   };
   receiver.add_plugin_id = [](const clap_preset_discovery_metadata_receiver_t* r,
                               const clap_universal_plugin_id_t* id) {
      // Stored as "abi:id". Calls made before any begin_preset in this call, or with a null id,
      // are dropped.
      if (auto* preset = MetadataCall::from(r).current(); preset && id)
         preset->pluginIds.push_back(textOrEmpty(id->abi) + ":" + textOrEmpty(id->id));
   };
   // Soundpack ids, creators, descriptions and extra info are accepted and discarded.
   receiver.set_soundpack_id = [](const clap_preset_discovery_metadata_receiver_t*, const char*) {};
   receiver.set_flags = [](const clap_preset_discovery_metadata_receiver_t* r, uint32_t flags) {
      if (auto* preset = MetadataCall::from(r).current())
         preset->flags = flags;
   };
   receiver.add_creator = [](const clap_preset_discovery_metadata_receiver_t*, const char*) {};
   receiver.set_description = [](const clap_preset_discovery_metadata_receiver_t*, const char*) {};
   receiver.set_timestamps = [](const clap_preset_discovery_metadata_receiver_t* r, clap_timestamp created,
                                clap_timestamp modified) {
      if (auto* preset = MetadataCall::from(r).current()) {
         preset->creationTime = created;
         preset->modificationTime = modified;
      }
   };
   receiver.add_feature = [](const clap_preset_discovery_metadata_receiver_t* r, const char* feature) {
      if (auto* preset = MetadataCall::from(r).current(); preset && feature)
         preset->features.push_back(feature);
   };
   receiver.add_extra_info = [](const clap_preset_discovery_metadata_receiver_t*, const char*, const char*) {
   };
   return receiver;
}

} // namespace

bool PresetIndexer::crawl(const PluginLibrary& library, std::string& error) {
   const clap_plugin_entry_t* entry = library.entry();
   const void* found = entry ? entry->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID) : nullptr;
   // Tries the current factory id first, then the draft one.
   if (!found && entry)
      found = entry->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT);
   if (!found) {
      // Clearing here keeps an earlier crawl's results from standing as if this one had found
      // them.
      providers_.clear();
      error = "no preset-discovery factory in " + library.path();
      return false;
   }
   return crawl(*static_cast<const clap_preset_discovery_factory_t*>(found), error);
}

bool PresetIndexer::crawl(const clap_preset_discovery_factory_t& factory, std::string& error) {
   providers_.clear();
   // All three functions are called below, so a factory missing any one is refused before the
   // first call.
   if (!factory.count || !factory.get_descriptor || !factory.create) {
      error = "the preset-discovery factory lacks a function";
      return false;
   }
   const uint32_t count = factory.count(&factory);
   // Stops at the first failing provider. Providers indexed before it stay in providers_, and so
   // does the failing one's entry if it was already added.
   for (uint32_t i = 0; i < count; ++i)
      if (!indexProvider(factory, i, error))
         return false;
   return true;
}

bool PresetIndexer::indexProvider(const clap_preset_discovery_factory_t& factory, uint32_t index,
                                  std::string& error) {
   const auto* desc = factory.get_descriptor(&factory, index);
   if (!desc || !desc->id) {
      error = "preset provider " + std::to_string(index) + " has no descriptor";
      return false;
   }
   Provider& indexed = providers_.emplace_back();
   indexed.id = desc->id;
   indexed.name = textOrEmpty(desc->name);
   indexed.vendor = textOrEmpty(desc->vendor);
   // The indexer callbacks and indexFile write into current_; it is cleared after a successful
   // pass.
   current_ = &indexed;

   clap_preset_discovery_indexer_t indexer{};
   indexer.clap_version = CLAP_VERSION_INIT;
   indexer.name = "claphost";
   indexer.vendor = "Scorchwire";
   indexer.url = "";
   indexer.version = "1.0.0";
   indexer.indexer_data = this;
   indexer.declare_filetype = [](const clap_preset_discovery_indexer_t* i,
                                 const clap_preset_discovery_filetype_t* t) {
      auto* self = static_cast<PresetIndexer*>(i->indexer_data);
      // declaring_ is true only while init runs, so declarations at any other time are refused
      // with false.
      if (!self->declaring_ || !t || !t->name)
         return false;
      self->current_->fileTypes.push_back(
          {t->name, textOrEmpty(t->description), textOrEmpty(t->file_extension)});
      return true;
   };
   indexer.declare_location = [](const clap_preset_discovery_indexer_t* i,
                                 const clap_preset_discovery_location_t* l) {
      auto* self = static_cast<PresetIndexer*>(i->indexer_data);
      // A file-kind location must carry a path; a plugin-kind one may leave it null and gets an
      // empty string.
      const bool fileNeedsPath = l && l->kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE && !l->location;
      if (!self->declaring_ || !l || !l->name || fileNeedsPath)
         return false;
      self->current_->locations.push_back({l->name, l->flags, l->kind, textOrEmpty(l->location)});
      return true;
   };
   indexer.declare_soundpack = [](const clap_preset_discovery_indexer_t*,
                                  const clap_preset_discovery_soundpack_t*) { return false; };
   indexer.get_extension = [](const clap_preset_discovery_indexer_t*, const char*) -> const void* {
      return nullptr;
   };

   const clap_preset_discovery_provider_t* provider = factory.create(&factory, &indexer, desc->id);
   if (!provider) {
      error = "cannot create preset provider " + indexed.id;
      return false;
   }
   // The flag brackets exactly the init call.
   declaring_ = true;
   const bool initialised = provider->init(provider);
   declaring_ = false;
   if (!initialised) {
      provider->destroy(provider);
      error = "preset provider " + indexed.id + " failed to initialise";
      return false;
   }
   // Example: a file-kind location naming a directory that holds a.fxp and b.fxp gives two
   // get_metadata calls, a.fxp first.
   for (const Location& location : indexed.locations) {
      if (location.kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN)
         indexFile(*provider, location, nullptr);
      else
         for (const std::string& file : filesOf(location, indexed.fileTypes))
            indexFile(*provider, location, file.c_str());
   }
   provider->destroy(provider);
   current_ = nullptr;
   return true;
}

std::vector<std::string> PresetIndexer::filesOf(const Location& location,
                                                const std::vector<FileType>& fileTypes) const {
   namespace fs = std::filesystem;
   std::vector<std::string> files;
   std::error_code ec;
   // A location naming a single file is indexed as is, without the file-type filter.
   if (fs::is_regular_file(location.location, ec))
      return {location.location};
   // The error_code overloads do not throw: an unreadable directory or a failed step ends the walk
   // quietly, keeping what was found so far.
   for (fs::recursive_directory_iterator it(location.location, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec) && matchesFileType(it->path(), fileTypes))
         files.push_back(it->path().string());
   // Sorting makes the preset order independent of the order in which the file system lists
   // entries.
   std::sort(files.begin(), files.end());
   return files;
}

// A provider that fails without saying why still shows up as an error of that file.
void PresetIndexer::indexFile(const clap_preset_discovery_provider_t& provider, const Location& location,
                              const char* path) {
   MetadataCall call{location, path, current_->presets, current_->errors, current_->presets.size()};
   const clap_preset_discovery_metadata_receiver_t receiver = makeReceiver(call);
   // A failure the provider gave no reason for is recorded with osError 0.
   if (!provider.get_metadata(&provider, location.kind, path, &receiver) && !call.reportedError)
      current_->errors.push_back({textOrEmpty(path), 0, "get_metadata failed without a reason"});
}

} // namespace host
