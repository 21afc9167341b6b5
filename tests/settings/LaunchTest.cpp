// The help buttons' way to the browser: the program runs with the address, the caller does not wait
// for it, and it is not left as a child of the caller; the address is the manual inside the built
// bundle, as a local file; and both help buttons of the built bundle's settings page, clicked with
// real input, hand that address to the xdg-open found on PATH.
#include "SettingsTestSupport.h"

#include "scorchwireeditor-launch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

using namespace editortest;
using namespace settingstest;

namespace {

struct ProcessInfo {
   char state = 0; // 0 when the process is gone
   pid_t parent = 0;
};

// A process's state and parent, from /proc.
ProcessInfo processInfo(pid_t pid) {
   std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
   std::string text;
   std::getline(stat, text);
   const size_t close = text.rfind(')');
   ProcessInfo info;
   if (close != std::string::npos)
      std::istringstream(text.substr(close + 1)) >> info.state >> info.parent;
   return info;
}

bool waitFor(const std::function<bool()>& condition) {
   for (int i = 0; i < 200 && !condition(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
   return condition();
}

// A stand-in browser that writes its pid and its argument, then stays until told to go (or until its
// folder is gone).
struct StandInBrowser {
   explicit StandInBrowser(const fs::path& dir, const std::string& name = "browser")
       : program(dir / name), seen(dir / "seen"), go(dir / "go") {
      writeText(program, "#!/bin/sh\necho $$ \"$1\" > '" + seen.string() + ".tmp'\nmv '" + seen.string() +
                             ".tmp' '" + seen.string() + "'\nwhile [ -e '" + seen.string() +
                             "' ] && [ ! -e '" + go.string() + "' ]; do sleep 0.05; done\n");
      fs::permissions(program, fs::perms::owner_all);
   }
   ~StandInBrowser() { writeText(go, ""); }

   fs::path program, seen, go;
};

// The argument the stand-in browser was started with, once it has written it.
std::string argumentSeen(const StandInBrowser& standIn) {
   std::istringstream line(readText(standIn.seen));
   pid_t browser = 0;
   std::string argument;
   line >> browser;
   std::getline(line >> std::ws, argument);
   return argument;
}

TEST(LaunchDetached, ProgramRunsWithTheAddressAndIsNotTheCallersChild) {
   TempFolder dir("launch");
   StandInBrowser standIn(dir.path());
   const fs::path &program = standIn.program, &seen = standIn.seen, &go = standIn.go;

   ASSERT_TRUE(launchDetached(program.string(), "https://example.invalid/a b?c=d"));
   ASSERT_TRUE(waitFor([&] { return fs::exists(seen); }));
   std::istringstream line(readText(seen));
   pid_t browser = 0;
   std::string argument;
   line >> browser;
   std::getline(line >> std::ws, argument);
   EXPECT_EQ(argument, "https://example.invalid/a b?c=d");
   // Still running after the call returned: the caller did not wait for it, and it is not our child
   // (so it can never become our zombie).
   ASSERT_GT(browser, 0);
   const ProcessInfo running = processInfo(browser);
   EXPECT_NE(running.state, 0);
   EXPECT_NE(running.state, 'Z');
   EXPECT_NE(running.parent, ::getpid());
   writeText(go, "");
   EXPECT_TRUE(waitFor([&] {
      const char state = processInfo(browser).state;
      return state == 0 || state == 'Z';
   }));
}

// Paths with spaces, percent signs, hashes and non-ASCII names must reach the browser as the same file.
TEST(ManualAddress, EncodesThePathAsALocalFileAddress) {
   const struct {
      std::string path, address;
   } cases[] = {
       {"/opt/plug-ins/Scorchwire/Contents/Resources/x_y~1.html",
        "file:///opt/plug-ins/Scorchwire/Contents/Resources/x_y~1.html"},
       {"/home/a b/100%#?.html", "file:///home/a%20b/100%25%23%3F.html"},
       {"/home/J\xc3\xb6rg/m.html", "file:///home/J%C3%B6rg/m.html"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(fileAddress(c.path), c.address) << c.path;
   EXPECT_EQ(manualAddress("/b/Contents/Resources/"), "file:///b/Contents/Resources/Manual/index.html");
   EXPECT_EQ(manualAddress("/b/Contents/Resources"), "file:///b/Contents/Resources/Manual/index.html");
}

// What the help buttons hand the browser for the built bundle: a local page that is there, with the
// style sheet it links beside it.
TEST(ManualAddress, TheBrowserGetsTheManualOfTheBuiltBundle) {
   const fs::path resources = fs::path(SCORCHWIRE_BUNDLE_DIR) / "Contents" / "Resources";
   const fs::path page = resources / "Manual" / "index.html";
   TempFolder dir("manual");
   StandInBrowser standIn(dir.path());

   ASSERT_TRUE(launchDetached(standIn.program.string(), manualAddress(resources.string() + "/")));
   ASSERT_TRUE(waitFor([&] { return fs::exists(standIn.seen); }));
   EXPECT_EQ(argumentSeen(standIn), "file://" + page.string());

   ASSERT_TRUE(fs::is_regular_file(page));
   const std::string html = readText(page);
   EXPECT_NE(html.find("<title>Scorchwire"), std::string::npos);
   EXPECT_NE(html.find("href=\"manual.css\""), std::string::npos);
   EXPECT_TRUE(fs::is_regular_file(page.parent_path() / "manual.css"));
   // Nothing from outside the bundle: the manual opens without a network.
   EXPECT_EQ(html.find("http://"), std::string::npos);
   EXPECT_EQ(html.find("https://"), std::string::npos);
}

// PATH set to a value for the object's life.
class ScopedPath {
public:
   explicit ScopedPath(const std::string& value) {
      if (const char* old = std::getenv("PATH"))
         previous = old;
      ::setenv("PATH", value.c_str(), 1);
   }
   ~ScopedPath() { ::setenv("PATH", previous.c_str(), 1); }

private:
   std::string previous;
};

// The opener is the first executable file of that name on PATH: a folder of that name, a file that
// cannot run and an empty entry are passed over.
TEST(FindProgram, TakesTheFirstExecutableFileOnPath) {
   TempFolder dir("find");
   const fs::path folder = dir.path() / "a", plain = dir.path() / "b", runs = dir.path() / "c";
   fs::create_directories(folder / "opener");
   fs::create_directories(plain);
   writeText(plain / "opener", "#!/bin/sh\n");
   fs::create_directories(runs);
   writeText(runs / "opener", "#!/bin/sh\n");
   fs::permissions(runs / "opener", fs::perms::owner_all);

   const ScopedPath path(folder.string() + "::" + plain.string() + ":" + runs.string());
   EXPECT_EQ(findProgram("opener"), (runs / "opener").string());
   EXPECT_EQ(findProgram("no-such-opener"), std::nullopt);
}

void clickAt(EditorHost& daw, int x, int y) {
   const std::string command = "xdotool mousemove --window " + std::to_string(daw.window->id()) + " " +
                               std::to_string(x) + " " + std::to_string(y) + " click 1";
   ASSERT_EQ(std::system(command.c_str()), 0) << command;
   settle({&daw});
}

// "?" in the page's header and "OPEN MANUAL" on its "ABOUT" tab, clicked in the built bundle at 1x:
// each starts the browser once with the bundle's own manual.
TEST(HelpButtons, OpenTheBundledManualWithTheOpenerOnPath) {
   TempFolder dir("help"), home("help-home");
   ScopedHome scopedHome(home.path());
   StandInBrowser standIn(dir.path(), "xdg-open");
   const char* inherited = std::getenv("PATH");
   const ScopedPath path(dir.path().string() + ":" + (inherited ? inherited : ""));
   const std::string expected =
       "file://" + fs::canonical(SCORCHWIRE_BUNDLE_DIR).string() + "/Contents/Resources/Manual/index.html";

   EditorHost daw;
   ASSERT_TRUE(daw.open(1.0));
   settle({&daw});
   // Each click starts the browser once; the stand-in goes when its note is removed, so the next
   // click must write a new one.
   const auto expectBrowserStarted = [&](const char* button) {
      ASSERT_TRUE(pumpUntil({&daw}, [&] { return fs::exists(standIn.seen); })) << button;
      EXPECT_EQ(argumentSeen(standIn), expected) << button;
      fs::remove(standIn.seen);
   };
   clickAt(daw, 729, 55); // the three-bar button opens the page
   clickAt(daw, 24, 18);  // "?"
   expectBrowserStarted("?");
   clickAt(daw, 600, 48); // the "ABOUT" tab
   clickAt(daw, 90, 354); // "OPEN MANUAL"
   expectBrowserStarted("OPEN MANUAL");
   // No further browser turns up.
   pump({&daw}, 300);
   EXPECT_FALSE(fs::exists(standIn.seen));
}

} // namespace
