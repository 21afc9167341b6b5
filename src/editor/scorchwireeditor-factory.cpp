// The editor side's entry point for the instance: the toolkit's set-up (resource folder, run loop) and
// the editor itself.
#include "linux-vstgui-adapter.h"
#include "scorchwire-editor-factory.h"
#include "scorchwire-folders.h"
#include "scorchwireeditor.h"

#include <cstdio>
#include <string>

std::unique_ptr<EditorInterface> createEditor(EditorLink link, std::unique_ptr<PluginWrapper> wrapper,
                                              RunLoopRegistrar& runLoopHost) {
   try {
      addLinuxVSTGUIPlugin(&runLoopHost);
      std::string bundle;
      switch (findBundleFolder(bundle)) {
      case BundleLookup::NotInBundle:
         std::fputs("Could not determine bundle location.\n", stderr);
         // No editor will close for this instance, so it must not stay enrolled.
         removeLinuxVSTGUIPlugin(&runLoopHost);
         return nullptr;
      case BundleLookup::Found:
         VSTGUI::getPlatformFactory().asLinuxFactory()->setResourcePath(bundle + "/Contents/Resources/");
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
