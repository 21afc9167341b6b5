/*
 * Implements the Session steps shared by the subcommands. open must succeed first, because it
 * fills library, host and instance, which the other methods dereference. The state and preset
 * methods then work through instance, and loadPresetFile also reads what the plug-in reported to
 * host while loading.
 */
#include "Session.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace claphost {

bool Session::open(const std::string& path, std::string& error, host::HostOptions options) {
   library = host::PluginLibrary::load(path, error);
   if (!library)
      return false;
   const std::string id = firstPluginId(library->factory());
   if (id.empty()) {
      error = "the factory offers no plug-in";
      return false;
   }
   // host is built before instance, which takes references to it and to library. Because members
   // are destroyed in reverse order, instance goes before host and library.
   host = std::make_unique<host::Host>(options);
   instance = std::make_unique<host::PluginInstance>(*library, *host, id);
   if (!instance->ok()) {
      error = instance->error();
      return false;
   }
   return true;
}

bool Session::loadStateFile(const std::string& path, std::string& error) {
   std::ifstream file(path, std::ios::binary);
   if (!file) {
      error = "cannot read state file " + path;
      return false;
   }
   // Reads the whole file as raw bytes; an empty file gives an empty vector, which is passed on as
   // it is.
   const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
   if (!instance->loadState(bytes)) {
      error = "the plug-in refused the state in " + path;
      return false;
   }
   return true;
}

bool Session::saveStateFile(const std::string& path, std::string& error) {
   std::vector<uint8_t> bytes;
   if (!instance->saveState(bytes)) {
      error = "the plug-in could not save its state";
      return false;
   }
   std::ofstream file(path, std::ios::binary);
   // A failure to open or to write leaves the stream failed, so a single check after the write
   // covers both.
   file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
   if (!file) {
      error = "cannot write state file " + path;
      return false;
   }
   return true;
}

bool Session::loadPresetFile(const std::string& path, std::string& error) {
   const clap_plugin_preset_load_t* presetLoad = instance->presetLoad();
   if (!presetLoad) {
      error = "the plug-in cannot load presets by location";
      return false;
   }
   std::error_code ec;
   // The location is made absolute so it does not depend on the current directory. With the
   // error_code overload, a failure sets ec and returns an empty path.
   const std::string location = std::filesystem::absolute(path, ec).string();
   const bool loaded = presetLoad->from_location(instance->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                                 location.c_str(), nullptr);
   // Any report in the host's list marked not loaded makes the call fail with the plug-in's own
   // message, even when from_location returned true.
   for (const host::Host::PresetLoadReport& report : host->presetLoadReports())
      if (!report.loaded) {
         error = "the plug-in could not load the preset " + location + ": " + report.message;
         return false;
      }
   if (!loaded) {
      error = "the plug-in could not load the preset " + location;
      return false;
   }
   return true;
}

void Session::addSets(const Options& options, host::InputEvents& events) {
   // Pushes one value event per --set pair, in the order given on the command line.
   for (const auto& [id, value] : options.sets)
      events.push(host::InputEvents::paramValue(id, value));
}

} // namespace claphost
