// The editor's undo history: each gesture, preset load or A/B switch made in the editor is one step
// holding the parameters it changed, with their values before and after. Main thread only.
#pragma once
#include "ParamIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The parameters a setting consists of: every one the host shows. The reserved ones and the settings
// page's tab are left out.
constexpr int32_t kSettingParamCount = kReserved13;
// One complete setting, by parameter id.
using Setting = std::array<double, kSettingParamCount>;

struct ParamChange {
   int32_t id;
   double before;
   double after;
};

struct EditStep {
   std::vector<ParamChange> changes;
   // An A/B switch: taking the step back or making it again also switches the slot.
   bool switchesSlot = false;
};

// The changes from one setting to another, in parameter order; none where the values are equal.
EditStep stepBetween(const Setting& before, const Setting& after);

// A bounded list of steps with a position: the steps before it can be undone, those after it redone.
class EditHistory {
public:
   static constexpr size_t kMaxSteps = 64;

   // Adds the step after the position and drops every step that could have been redone; when the
   // history is full the oldest step goes. A step without changes is not kept.
   void record(EditStep step);
   bool canUndo() const { return position > 0; }
   bool canRedo() const { return position < steps.size(); }
   // The step to take back (its before values apply) or to make again (its after values apply), the
   // position moving past it; null when there is none.
   const EditStep* undo();
   const EditStep* redo();

private:
   std::deque<EditStep> steps;
   size_t position = 0;
};
