/*
 * Builds the preset-discovery factory and its one provider. factoryCreate allocates a Provider
 * that holds the host's indexer and points its CLAP struct back at itself. providerInit must run
 * before any metadata request, because it fills in the factory and user folders that flagsOf and
 * categoryOf compare paths against. The host then asks providerGetMetadata about each file; the
 * file is read and reported as no preset, as an error, or as a preset. providerDestroy deletes the
 * Provider that factoryCreate made.
 */
#include "scorchwire-presetdiscovery.h"

#include "scorchwire-folders.h"
#include "scorchwire-presetcheck.h"
#include "scorchwire-presetformat.h"
#include "scorchwire.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// factoryCreate compares the requested provider id with this descriptor's id.
const clap_preset_discovery_provider_descriptor_t providerDescriptor = {
    CLAP_VERSION_INIT,
    "com.tonequarry.scorchwire.presets",
    "Scorchwire presets",
    "Tonequarry",
};

// Declared to the indexer in providerInit, so a host looks at files with these endings.
const clap_preset_discovery_filetype_t vst3FileType = {"Scorchwire preset", "VST3 preset file of Scorchwire",
                                                       vst3preset::kFileEnding};
const clap_preset_discovery_filetype_t vst2FileType = {"Scorchwire VST 2 program",
                                                       "VST 2 program file of Scorchwire (read only)", "fxp"};

// Example: folder "/p" contains "/p/x.fxp" but not "/px/y.fxp", because the character after the
// prefix must be '/'. An empty folder contains nothing.
bool isInside(const std::string& path, const std::string& folder) {
   return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
          path[folder.size()] == '/';
}

// The provider keeps the two folders it declared: a preset's flags and category follow from them.
struct Provider {
   // Handed to the host; its provider_data points back at this Provider, which is what from()
   // relies on.
   clap_preset_discovery_provider_t clap{};
   const clap_preset_discovery_indexer_t* indexer = nullptr;
   std::string factoryFolder; // empty when the bundle could not be found
   std::string userFolder;    // empty without a home folder

   static Provider& from(const clap_preset_discovery_provider_t* provider) {
      return *static_cast<Provider*>(provider->provider_data);
   }

   // Any path outside the factory folder counts as user content, including paths under neither
   // folder.
   uint32_t flagsOf(const std::string& path) const {
      return isInside(path, factoryFolder) ? CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT
                                           : CLAP_PRESET_DISCOVERY_IS_USER_CONTENT;
   }

   // The folder a preset sits in names its category; one at the top of a location has none.
   std::string categoryOf(const std::string& path) const {
      // Example: with userFolder "/h/Presets", the path "/h/Presets/Lead/x.fxp" gives "Lead",
      // "/h/Presets/A/B/x.fxp" gives only "B", and "/h/Presets/x.fxp" gives none.
      const size_t slash = path.rfind('/');
      if (slash == std::string::npos || slash == 0)
         return {};
      const std::string folder = path.substr(0, slash);
      if (folder == factoryFolder || folder == userFolder)
         return {};
      return folder.substr(folder.rfind('/') + 1);
   }
};

bool declareLocation(const clap_preset_discovery_indexer_t* indexer, uint32_t flags, const char* name,
                     const std::string& folder) {
   // The location keeps folder.c_str(), so it is only valid while folder lives, which here is
   // through the declare_location call.
   const clap_preset_discovery_location_t location = {flags, name, CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                                      folder.c_str()};
   return indexer->declare_location(indexer, &location);
}

// The user folder is declared even before it exists, so that a host watching it sees the first save.
bool providerInit(const clap_preset_discovery_provider_t* clapProvider) noexcept {
   Provider& provider = Provider::from(clapProvider);
   const clap_preset_discovery_indexer_t* indexer = provider.indexer;
   // Both indexer callbacks are called unconditionally below, so init fails when either one is
   // missing.
   if (!indexer->declare_filetype || !indexer->declare_location)
      return false;
   try {
      // The factory folder stays empty unless the bundle is actually found, and then no factory
      // location is declared.
      if (std::string bundle; findBundleFolder(bundle) == BundleLookup::Found)
         provider.factoryFolder = bundle + "/Contents/Resources/Presets";
      if (const std::optional<std::string> home = userHomeFolder())
         provider.userFolder = *home + "/.tonequarry/Scorchwire/Presets";
   } catch (...) {
      // A thrown allocation while building the paths fails init, leaving the folders as far as
      // they got.
      return false;
   }
   indexer->declare_filetype(indexer, &vst3FileType);
   indexer->declare_filetype(indexer, &vst2FileType);
   if (!provider.factoryFolder.empty())
      declareLocation(indexer, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "Scorchwire factory presets",
                      provider.factoryFolder);
   if (!provider.userFolder.empty())
      declareLocation(indexer, CLAP_PRESET_DISCOVERY_IS_USER_CONTENT, "Scorchwire user presets",
                      provider.userFolder);
   return true;
}

void providerDestroy(const clap_preset_discovery_provider_t* clapProvider) noexcept {
   delete &Provider::from(clapProvider);
}

// The receiver's calls, each only when the host filled it in.
void reportError(const clap_preset_discovery_metadata_receiver_t* receiver, int32_t osError,
                 const std::string& message) {
   if (receiver->on_error)
      receiver->on_error(receiver, osError, message.c_str());
}

void reportPreset(const Provider& provider, const std::string& path,
                  const clap_preset_discovery_metadata_receiver_t* receiver) {
   const std::string name = getBaseName(path);
   // Passing a null load key works because each file holds one preset. If the host refuses the
   // preset, nothing more is reported for it.
   if (!receiver->begin_preset || !receiver->begin_preset(receiver, name.c_str(), nullptr))
      return;
   const clap_universal_plugin_id_t pluginId = {"clap", Scorchwire::desc.id};
   if (receiver->add_plugin_id)
      receiver->add_plugin_id(receiver, &pluginId);
   if (receiver->set_flags)
      receiver->set_flags(receiver, provider.flagsOf(path));
   if (const std::string category = provider.categoryOf(path); !category.empty() && receiver->add_feature)
      receiver->add_feature(receiver, category.c_str());
   struct stat status;
   // Only the modification time is known, in whole seconds; if stat fails, no timestamps are sent.
   if (receiver->set_timestamps && ::stat(path.c_str(), &status) == 0)
      receiver->set_timestamps(receiver, CLAP_TIMESTAMP_UNKNOWN,
                               static_cast<clap_timestamp>(status.st_mtim.tv_sec));
}

// A file that is not one of our presets is no preset (true, nothing reported); a file of ours that
// cannot be read or holds nothing loadable is an error. Reads the file, changes nothing.
bool providerGetMetadata(const clap_preset_discovery_provider_t* clapProvider, uint32_t locationKind,
                         const char* location,
                         const clap_preset_discovery_metadata_receiver_t* receiver) noexcept {
   if (!receiver)
      return false;
   // A non-file location, or a missing one, is accepted and reports nothing.
   if (locationKind != CLAP_PRESET_DISCOVERY_LOCATION_FILE || !location)
      return true;
   try {
      const std::string path = location;
      if (!presetfile::isPresetFileName(path))
         return true;
      // Any preset file name without the VST3 ending goes to the VST 2 reader.
      const presetfile::Reading reading = presetfile::hasVst3PresetEnding(path)
                                              ? presetfile::readVst3Preset(path, nullptr)
                                              : presetfile::readVst2Preset(path);
      if (reading.outcome == presetfile::Outcome::NotOurs)
         return true;
      // Here the file is ours but unreadable or damaged; the error carries the reading's OS error
      // code.
      if (!holdsLoadableState(reading)) {
         reportError(receiver, reading.osError, refusalMessage(reading));
         return false;
      }
      reportPreset(Provider::from(clapProvider), path, receiver);
      return true;
   } catch (...) {
      // Any exception is reported with OS error 0.
      reportError(receiver, 0, "Out of memory while reading a Scorchwire preset");
      return false;
   }
}

const void* providerGetExtension(const clap_preset_discovery_provider_t*, const char*) noexcept {
   return nullptr;
}

uint32_t factoryCount(const clap_preset_discovery_factory_t*) noexcept {
   return 1;
}

const clap_preset_discovery_provider_descriptor_t*
factoryGetDescriptor(const clap_preset_discovery_factory_t*, uint32_t index) noexcept {
   // Only index 0 exists, matching factoryCount's answer of 1.
   return index == 0 ? &providerDescriptor : nullptr;
}

// The provider must not call the indexer before init.
const clap_preset_discovery_provider_t* factoryCreate(const clap_preset_discovery_factory_t*,
                                                      const clap_preset_discovery_indexer_t* indexer,
                                                      const char* providerId) noexcept {
   // Only a request for this descriptor's id, with an indexer, creates a provider.
   if (!indexer || !providerId || std::strcmp(providerId, providerDescriptor.id) != 0)
      return nullptr;
   // With nothrow, an allocation failure returns null to the host instead of throwing out of a
   // noexcept function.
   auto* provider = new (std::nothrow) Provider;
   if (!provider)
      return nullptr;
   provider->indexer = indexer;
   // The fields are, in order: descriptor, provider_data pointing to this Provider, init, destroy,
   // get_metadata and get_extension.
   provider->clap = {&providerDescriptor, provider, providerInit, providerDestroy, providerGetMetadata,
                     providerGetExtension};
   return &provider->clap;
}

} // namespace

namespace zoz::dudo_rez_evir::pluginentry {

// These three functions are the factory's entry points, exported to the plug-in entry.
const clap_preset_discovery_factory_t presetDiscoveryFactory = {factoryCount, factoryGetDescriptor,
                                                                factoryCreate};

} // namespace zoz::dudo_rez_evir::pluginentry
