#pragma once
#include "scorchwire-editor-interface.h"
#include "scorchwire-messages.h"
#include "scorchwire-runloop.h"
#include "scorchwire-wrapper.h"

#include <memory>

// Made by the editor side: sets the toolkit up on first use, enrols runLoopHost to carry the toolkit's
// timers and descriptors until the editor closes, and builds the editor talking through link and
// wrapper. Null when the plug-in's bundle cannot be located; then, as when the toolkit throws (memory
// exhaustion, passed on), nothing stays enrolled.
std::unique_ptr<EditorInterface> createEditor(EditorLink link, std::unique_ptr<PluginWrapper> wrapper,
                                              RunLoopRegistrar& runLoopHost);
