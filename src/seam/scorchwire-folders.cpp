#include "scorchwire-folders.h"

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

BundleLookup findBundleFolder(std::string& folder) {
   Dl_info info{};
   if (!::dladdr(reinterpret_cast<void*>(&findBundleFolder), &info) || !info.dli_fname || !*info.dli_fname)
      return BundleLookup::NoPath;
   std::string path = info.dli_fname;
   for (int i = 0; i < 3; ++i) {
      const size_t slash = path.rfind('/');
      if (slash == std::string::npos)
         return BundleLookup::NotInBundle;
      path.erase(slash);
   }
   // A folder that cannot be resolved (gone, or the file system's root) is used as it is.
   char resolved[PATH_MAX];
   if (::realpath(path.c_str(), resolved))
      path = resolved;
   folder = path;
   return BundleLookup::Found;
}

// The reentrant look-up, since preset indexing may run on any thread.
std::optional<std::string> userHomeFolder() {
   if (const char* home = std::getenv("HOME"); home && *home)
      return std::string(home);
   passwd entry{};
   passwd* found = nullptr;
   std::vector<char> buffer(16384);
   if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
       found->pw_dir && *found->pw_dir)
      return std::string(found->pw_dir);
   return std::nullopt;
}
