#pragma once
#include "PluginLibrary.h"

// The built bundle's shared object, opened once per test process as a host opens it; the process
// ends with the loader's reason when it cannot be opened.
host::PluginLibrary& bundleLibrary();
