#pragma once
#include "scorchwire-presetformat.h"

#include <string>

// What preset discovery and preset load tell a host about a preset file, from what reading it found.

// Whether the file holds a state chunk the engine takes.
bool holdsLoadableState(const presetfile::Reading& reading);

// One line saying why the file cannot be loaded.
std::string refusalMessage(const presetfile::Reading& reading);
