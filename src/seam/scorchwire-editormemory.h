#pragma once
#include "ABCompare.h"
#include "EditHistory.h"

// What an instance keeps for its editors from one opening to the next, so that closing the window
// loses neither the undo history nor the A/B slots. Main thread only.
struct EditorMemory {
   EditHistory history;
   ABCompare compare;
};
