// Two complete settings to compare, A and B: one is active (it is what the controls show), the other
// is kept. Main thread only.
#pragma once
#include "EditHistory.h"

#include <array>
#include <optional>

class ABCompare {
public:
   enum Slot { kA = 0, kB = 1 };

   Slot active() const { return activeSlot; }
   // Keeps current in the active slot and makes the other one active; answers the setting to show
   // now: the other slot's, or current itself when that slot has never been filled.
   Setting switchSlot(const Setting& current);
   // The active setting, current, becomes the other slot's too.
   void copyToOther(const Setting& current);

private:
   std::array<std::optional<Setting>, 2> slots;
   Slot activeSlot = kA;
};
