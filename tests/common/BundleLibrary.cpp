/*
 * Loads the plug-in library once per process on the first call and hands that same library to
 * every later caller; a failed load prints the loader's error and aborts.
 */
#include "BundleLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

host::PluginLibrary& bundleLibrary() {
   static std::unique_ptr<host::PluginLibrary> library = [] {
      std::string error;
      auto loaded = host::PluginLibrary::load(SCORCHWIRE_CLAP_PATH, error);
      if (!loaded) {
         std::fprintf(stderr, "%s\n", error.c_str());
         std::abort();
      }
      return loaded;
   }();
   return *library;
}
