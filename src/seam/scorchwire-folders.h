#pragma once
#include <optional>
#include <string>

// Where the plug-in's files are: its bundle and the user's home. Both safe on any thread.

enum class BundleLookup { Found, NoPath, NotInBundle };

// The bundle folder, from the path of the loaded object that holds this code: the object lies three
// folders below it (bundle/Contents/x86_64-linux/Scorchwire.clap). NoPath when the loader names no
// file, NotInBundle when the path has too few folders.
BundleLookup findBundleFolder(std::string& folder);

// HOME, or the user database's home; an empty HOME counts as unset (it would put the folders at the
// file-system root).
std::optional<std::string> userHomeFolder();
