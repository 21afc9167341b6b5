// A home folder of the test's own, fresh and empty, in place of the user's while the object lives: the
// user preset folder and the settings file the plug-in finds there are the test's.
#pragma once
#include <filesystem>
#include <string>

class TemporaryHome {
public:
   // name tells the folder apart from other suites' running at the same time.
   explicit TemporaryHome(const std::string& name);
   ~TemporaryHome();
   TemporaryHome(const TemporaryHome&) = delete;
   TemporaryHome& operator=(const TemporaryHome&) = delete;

   const std::filesystem::path& path() const { return home; }
   // Where the plug-in looks for the user's presets (not created).
   std::filesystem::path userPresets() const { return home / ".tonequarry/Scorchwire/Presets"; }

private:
   std::filesystem::path home;
   std::string previousHome;
   bool hadHome = false;
};
