#pragma once
#include <optional>
#include <string>

// The manual the bundle carries, as a file:// address: resourceFolder is the bundle's resource folder,
// with or without its closing slash.
std::string manualAddress(const std::string& resourceFolder);

// A local path as a file:// address: every byte but the unreserved ones and "/" is percent-encoded, so
// spaces and non-ASCII names in the path survive the trip to the browser.
std::string fileAddress(const std::string& path);

// The first executable file called name in the folders of PATH (the usual system folders when PATH is
// not set), as the shell would find it.
std::optional<std::string> findProgram(const std::string& name);

// Starts program with one argument, detached from the calling process: nothing waits for the program
// and it never becomes a zombie of the host. False when it could not be started.
bool launchDetached(const std::string& program, const std::string& argument);
