// The editor side's entry point for the instance: the toolkit's set-up (resource folder, run loop) and
// the editor itself.
#include "linux-vstgui-adapter.h"
#include "scorchwire-editor-factory.h"
#include "scorchwireeditor.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

enum class BundleLookup { Found, NoPath, NotInBundle };

// The bundle's resource folder, from the path of the loaded object that holds this code: the object
// lies three folders below the bundle folder (bundle/Contents/x86_64-linux/Scorchwire.clap).
BundleLookup findBundleResources(std::string& resourcePath) {
   Dl_info info{};
   if (!::dladdr(reinterpret_cast<void*>(&findBundleResources), &info) || !info.dli_fname || !*info.dli_fname)
      return BundleLookup::NoPath;
   std::string folder = info.dli_fname;
   for (int i = 0; i < 3; ++i) {
      const size_t slash = folder.rfind('/');
      if (slash == std::string::npos)
         return BundleLookup::NotInBundle;
      folder.erase(slash);
   }
   // A folder that cannot be resolved (gone, or the file system's root) is used as it is.
   char resolved[PATH_MAX];
   if (::realpath(folder.c_str(), resolved))
      folder = resolved;
   resourcePath = folder + "/Contents/Resources/";
   return BundleLookup::Found;
}

} // namespace

std::unique_ptr<EditorInterface> createEditor(EditorLink link, std::unique_ptr<PluginWrapper> wrapper,
                                              RunLoopRegistrar& runLoopHost) {
   try {
      addLinuxVSTGUIPlugin(&runLoopHost);
      std::string resourcePath;
      switch (findBundleResources(resourcePath)) {
      case BundleLookup::NotInBundle:
         std::fputs("Could not determine bundle location.\n", stderr);
         // No editor will close for this instance, so it must not stay enrolled.
         removeLinuxVSTGUIPlugin(&runLoopHost);
         return nullptr;
      case BundleLookup::Found:
         VSTGUI::getPlatformFactory().asLinuxFactory()->setResourcePath(resourcePath);
         break;
      case BundleLookup::NoPath:
         break;
      }
      return std::make_unique<ScorchwireEditor>(std::move(link), std::move(wrapper), runLoopHost);
   } catch (...) {
      removeLinuxVSTGUIPlugin(&runLoopHost);
      throw;
   }
}
