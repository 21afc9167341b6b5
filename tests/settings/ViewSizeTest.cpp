// The view size as a user meets it: chosen on the settings page with real clicks (xdotool) in the built
// bundle, the choice reaching the host as a resize request of the editor's aspect, kept in the settings
// file beside what the file already holds, and the next editor opening at it; and claphost gui, whose
// window follows the request.
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

using namespace editortest;
using namespace settingstest;

namespace {

constexpr int kBurgerX = 729, kBurgerY = 55;
// The "VIEW SIZE:" selector: (300, 22, 410, 42) on the "GRAPHICS" page, 64 pixels below the window's top.
constexpr int kSelectorX = 355, kSelectorY = 96;
constexpr int kSelectorBottom = 106;
// The pop-up opens below the selector: rows of 20 pixels after a border of 2, "100 %" first.
constexpr int entryY(int index) {
   return kSelectorBottom + 2 + 20 * index + 10;
}
constexpr int k150Percent = 2;

constexpr uint32_t kTabViewBackground = 0x2b2b2b; // (48, 48, 48) at 90 % over black

const char* const kFileBefore =
    "; written by hand\n[Other]\nkey = value\n\n[PluginUI]\nCurrentColor=#ff0000ff\n";

void xdotool(const std::string& arguments) {
   const std::string command = "xdotool " + arguments;
   ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string clickAt(uint64_t window, int x, int y) {
   return "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
          " click 1";
}

// What the settings page's clicks do at 1x: open the page, open the selector, choose an entry. The
// window lies at the screen's origin, so the pop-up's rows are at the same screen pixels.
void chooseViewSize(EditorHost& daw, int index) {
   const uint64_t window = daw.window->id();
   for (const auto& [x, y] :
        {std::pair{kBurgerX, kBurgerY}, {kSelectorX, kSelectorY}, {kSelectorX, entryY(index)}}) {
      xdotool(clickAt(window, x, y));
      settle({&daw});
   }
}

TEST(ViewSize, ChosenOnThePageReachesTheHostIsKeptAndOpensTheNextEditor) {
   TempFolder home("view-size-home");
   ScopedHome scopedHome(home.path());
   writeText(settingsFile(home.path()), kFileBefore);
   {
      EditorHost daw;
      ASSERT_TRUE(daw.open(1.0));
      settle({&daw});
      chooseViewSize(daw, k150Percent);
      ASSERT_TRUE(pumpUntil({&daw}, [&] { return !daw.host.resizeRequests().empty(); }))
          << "no resize request reached the host";
      const auto requests = daw.host.resizeRequests();
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0].width, 1200u);
      EXPECT_EQ(requests[0].height, 741u);

      // Granted, the window and the zoomed page fill it: the tab view's grey reaches the last pixel.
      ASSERT_TRUE(daw.grantResizeRequest());
      Image image;
      EXPECT_TRUE(pumpUntil({&daw}, [&] {
         image = daw.capture();
         return image.width == 1200 && image.height == 741 && image.at(1199, 740) == kTabViewBackground;
      })) << "the editor does not fill the granted window";
      const fs::path png = home.path() / "settings-view-size-150.png";
      ASSERT_TRUE(writePng(image, png.string()));
      keepScreenshot(png);
      daw.close();
   }
   EXPECT_EQ(readText(settingsFile(home.path())), std::string(kFileBefore) + "ViewSize=150\n");

   // The next editor's size, at the host's scales: the view size times the scale.
   EditorHost next;
   ASSERT_TRUE(next.create());
   for (const auto& [scale, width, height] :
        {std::tuple{1.0, 1200u, 741u}, {2.0, 2400u, 1482u}, {1.5, 1800u, 1111u}}) {
      SCOPED_TRACE(scale);
      next.gui->set_scale(next.plugin(), scale);
      EXPECT_EQ(next.size(), std::make_pair(width, height));
   }
   ASSERT_TRUE(next.attach(1.0));
   Image image;
   EXPECT_TRUE(pumpUntil({&next}, [&] {
      image = next.capture();
      return image.width == 1200 && image.at(1199, 740) != kBackground && image.at(600, 370) != kBackground;
   })) << "the next editor does not fill its window";
}

// What the file holds for the view size: one of the offered percentages opens the editor at it; any
// other text opens it at 100 % and is replaced when the editor closes.
TEST(ViewSize, FileValuesOutsideTheChoicesOpenAtTheBaseSize) {
   TempFolder home("view-size-values-home");
   ScopedHome scopedHome(home.path());
   const struct {
      const char* stored;
      uint32_t width, height;
      const char* after;
   } cases[] = {
       {"125", 1000, 617, "125"},  {"175", 1400, 864, "175"}, {"200", 1600, 988, "200"},
       {"150 %", 800, 494, "100"}, {"120", 800, 494, "100"},  {"", 800, 494, "100"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.stored);
      writeText(settingsFile(home.path()), std::string("[PluginUI]\nViewSize=") + c.stored + "\n");
      EditorHost daw;
      ASSERT_TRUE(daw.open(1.0));
      EXPECT_EQ(daw.size(), std::make_pair(c.width, c.height));
      daw.close();
      EXPECT_EQ(readText(settingsFile(home.path())),
                std::string("[PluginUI]\nViewSize=") + c.after + "\nCurrentColor=#be961eff\n");
   }
}

// claphost gui, as a user drives it: the choice on the page resizes its window to the request, and
// closing it keeps the choice.
TEST(ViewSize, ClaphostGuiResizesItsWindowToTheRequest) {
   TempFolder home("view-size-claphost-home"), dir("view-size-claphost");
   const fs::path pidFile = dir.path() / "pid";
   // No screenshot: the window stays until it is told to close.
   const std::string command = "HOME='" + home.path().string() +
                               "' LSAN_OPTIONS=\"$LSAN_OPTIONS:detect_leaks=0\" " + CLAPHOST_PATH + " gui " +
                               SCORCHWIRE_BUNDLE_DIR + " >" + (dir.path() / "out.txt").string() +
                               " 2>&1 & echo $! >" + pidFile.string();
   ASSERT_EQ(std::system(command.c_str()), 0);
   const pid_t pid = static_cast<pid_t>(std::stol(readText(pidFile)));

   const auto output = [](const std::string& shell) {
      std::string text;
      if (FILE* pipe = ::popen(shell.c_str(), "r")) {
         char buffer[256];
         while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
         ::pclose(pipe);
      }
      return text;
   };
   const auto poll = [] { std::system("xdotool sleep 0.05"); };
   std::string window;
   ASSERT_TRUE(X11Test::waitUntil(
       [&] {
          return !(window = output("xdotool search --name '^Scorchwire$' 2>/dev/null | head -1")).empty();
       },
       poll))
       << "claphost's window did not appear";
   window.pop_back();
   const auto geometry = [&] {
      return output("xdotool getwindowgeometry --shell " + window + " | grep -E 'WIDTH|HEIGHT'");
   };
   EXPECT_EQ(geometry(), "WIDTH=800\nHEIGHT=494\n");
   // Clicks reach the editor once it lies in the window: claphost sizes it after set_parent.
   ASSERT_TRUE(X11Test::waitUntil(
       [&] { return readText(dir.path() / "out.txt").find("(guiSetSize)") != std::string::npos; }, poll));
   const uint64_t id = std::stoull(window);
   xdotool(clickAt(id, kBurgerX, kBurgerY));
   xdotool(clickAt(id, kSelectorX, kSelectorY));
   // The pop-up, once open, is the top-level window under its entries (the window lies at the origin).
   const std::string entry = std::to_string(kSelectorX) + " " + std::to_string(entryY(k150Percent));
   ASSERT_TRUE(X11Test::waitUntil(
       [&] {
          return output("xdotool mousemove " + entry + " getmouselocation --shell | grep WINDOW") !=
                 "WINDOW=" + window + "\n";
       },
       poll))
       << "the selector's pop-up did not open";
   xdotool("click 1");
   EXPECT_TRUE(X11Test::waitUntil([&] { return geometry() == "WIDTH=1200\nHEIGHT=741\n"; }, poll))
       << geometry();

   ::kill(pid, SIGTERM);
   ASSERT_TRUE(X11Test::waitUntil([&] { return ::kill(pid, 0) != 0; }, poll)) << "claphost did not end";
   EXPECT_EQ(readText(settingsFile(home.path())), "[PluginUI]\nCurrentColor=#be961eff\nViewSize=150\n");
}

} // namespace
