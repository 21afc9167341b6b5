/*
 * Finds the per-user folders under the home folder: the settings folder, made on demand with
 * mkdir, and the preset folder beneath it, which is only named. Without a home every lookup yields
 * nothing, and the first one says so.
 */
#include "scorchwireeditor-userfolder.h"

#include "scorchwire-folders.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kVendorFolder = "/.tonequarry";
constexpr const char* kProductFolder = "/Scorchwire";

bool isOpenableFolder(const std::string& path) {
   DIR* dir = opendir(path.c_str());
   if (!dir)
      return false;
   closedir(dir);
   return true;
}

} // namespace

std::optional<std::string> homeFolder() {
   if (std::optional<std::string> home = userHomeFolder())
      return home;
   // Static, so the missing-home message appears once per process, however often the home is asked
   // for.
   static bool told = false;
   if (!told) {
      told = true;
      std::fprintf(stderr,
                   "Scorchwire > No home folder: the editor runs without its settings file and presets\n");
   }
   return std::nullopt;
}

std::optional<std::string> getApplicationPath() {
   const std::optional<std::string> home = homeFolder();
   if (!home)
      return std::nullopt;
   const std::string vendor = *home + kVendorFolder;
   const std::string folder = vendor + kProductFolder;
   // A folder that exists but cannot be opened also takes this path; both mkdir calls then fail
   // and print, and the path is still returned.
   if (!isOpenableFolder(folder)) {
      // Both are tried: the first fails harmlessly when only the product folder is missing.
      if (mkdir(vendor.c_str(), 0775) != 0)
         std::printf("Scorchwire > Error Can't Create Tonequarry settings configuration folder \n");
      if (mkdir(folder.c_str(), 0775) != 0)
         std::printf("Scorchwire > Error Can't Create Gatewheel settings configuration file \n");
      std::fflush(stdout);
   }
   return folder;
}

std::optional<std::string> presetFolder() {
   const std::optional<std::string> home = homeFolder();
   if (!home)
      return std::nullopt;
   return *home + kVendorFolder + kProductFolder + "/Presets";
}
