#include "scorchwireeditor-launch.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace {

constexpr const char* kManualPage = "Manual/index.html";

bool isExecutableFile(const std::string& path) {
   struct stat info {};
   return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool isUnreserved(unsigned char c) {
   return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace

std::string manualAddress(const std::string& resourceFolder) {
   std::string path = resourceFolder;
   if (path.empty() || path.back() != '/')
      path += '/';
   return fileAddress(path + kManualPage);
}

std::string fileAddress(const std::string& path) {
   std::string address = "file://";
   for (const unsigned char c : path) {
      if (isUnreserved(c)) {
         address += static_cast<char>(c);
      } else {
         char escaped[4];
         std::snprintf(escaped, sizeof escaped, "%%%02X", c);
         address += escaped;
      }
   }
   return address;
}

std::optional<std::string> findProgram(const std::string& name) {
   const char* path = std::getenv("PATH");
   const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
   size_t start = 0;
   while (start <= folders.size()) {
      size_t end = folders.find(':', start);
      if (end == std::string::npos)
         end = folders.size();
      // An empty entry is the current folder, which a plug-in has no business searching.
      if (end > start) {
         const std::string candidate = folders.substr(start, end - start) + "/" + name;
         if (isExecutableFile(candidate))
            return candidate;
      }
      start = end + 1;
   }
   return std::nullopt;
}

// A double fork through the shell: the shell starts the program in the background and exits at once,
// so the only wait is for the shell itself, by its own pid, and the host's handling of its other
// children is left alone. The orphaned program is reaped by init (or the session's subreaper).
// posix_spawn rather than fork: the host's process has many threads.
bool launchDetached(const std::string& program, const std::string& argument) {
   const char* script = "\"$1\" \"$2\" </dev/null >/dev/null 2>&1 &";
   char* const argv[] = {const_cast<char*>("sh"),
                         const_cast<char*>("-c"),
                         const_cast<char*>(script),
                         const_cast<char*>("sh"),
                         const_cast<char*>(program.c_str()),
                         const_cast<char*>(argument.c_str()),
                         nullptr};
   pid_t shell = 0;
   if (posix_spawn(&shell, "/bin/sh", nullptr, nullptr, argv, environ) != 0)
      return false;
   int status = 0;
   pid_t reaped;
   do {
      reaped = waitpid(shell, &status, 0);
   } while (reaped < 0 && errno == EINTR);
   // A host that ignores SIGCHLD, or reaps every child itself, leaves nothing to collect: the shell has
   // run all the same.
   if (reaped < 0)
      return errno == ECHILD;
   return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
