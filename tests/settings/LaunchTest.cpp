// The help buttons' way to the browser: the program runs with the address, the caller does not wait
// for it, and it is not left as a child of the caller; the address is the manual inside the built
// bundle, as a local file.
#include "SettingsTestSupport.h"

#include "scorchwireeditor-launch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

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
   explicit StandInBrowser(const fs::path& dir)
       : program(dir / "browser"), seen(dir / "seen"), go(dir / "go") {
      writeText(program, "#!/bin/sh\necho $$ \"$1\" > '" + seen.string() + ".tmp'\nmv '" + seen.string() +
                             ".tmp' '" + seen.string() + "'\nwhile [ -e '" + seen.string() +
                             "' ] && [ ! -e '" + go.string() + "' ]; do sleep 0.05; done\n");
      fs::permissions(program, fs::perms::owner_all);
   }
   ~StandInBrowser() { writeText(go, ""); }

   fs::path program, seen, go;
};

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
   std::istringstream line(readText(standIn.seen));
   pid_t browser = 0;
   std::string argument;
   line >> browser;
   std::getline(line >> std::ws, argument);
   EXPECT_EQ(argument, "file://" + page.string());

   ASSERT_TRUE(fs::is_regular_file(page));
   const std::string html = readText(page);
   EXPECT_NE(html.find("<title>Scorchwire"), std::string::npos);
   EXPECT_NE(html.find("href=\"manual.css\""), std::string::npos);
   EXPECT_TRUE(fs::is_regular_file(page.parent_path() / "manual.css"));
   // Nothing from outside the bundle: the manual opens without a network.
   EXPECT_EQ(html.find("http://"), std::string::npos);
   EXPECT_EQ(html.find("https://"), std::string::npos);
}

} // namespace
