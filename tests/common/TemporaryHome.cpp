/*
 * Points HOME at a fresh folder while the object lives and, on destruction, restores the previous
 * value or its absence.
 */
#include "TemporaryHome.h"

#include <unistd.h>

#include <cstdlib>

namespace fs = std::filesystem;

TemporaryHome::TemporaryHome(const std::string& name)
    : home(fs::temp_directory_path() / ("scorchwire-" + name + "-" + std::to_string(::getpid()))) {
   if (const char* previous = std::getenv("HOME")) {
      previousHome = previous;
      hadHome = true;
   }
   // Removing first clears whatever an earlier run with the same name and process id left there.
   fs::remove_all(home);
   fs::create_directories(home);
   ::setenv("HOME", home.c_str(), 1);
}

TemporaryHome::~TemporaryHome() {
   if (hadHome)
      ::setenv("HOME", previousHome.c_str(), 1);
   else
      ::unsetenv("HOME");
   // The error_code overload keeps remove_all from throwing inside the destructor.
   std::error_code ignored;
   fs::remove_all(home, ignored);
}
