/*
 * Builds steps by comparing two settings one parameter at a time, and keeps them in a deque where
 * position counts the steps that can be undone.
 */
#include "EditHistory.h"

#include <utility>

EditStep stepBetween(const Setting& before, const Setting& after) {
   EditStep step;
   for (int32_t id = 0; id < kSettingParamCount; ++id) {
      const auto index = static_cast<size_t>(id);
      if (before[index] != after[index])
         step.changes.push_back({id, before[index], after[index]});
   }
   return step;
}

void EditHistory::record(EditStep step) {
   if (step.changes.empty())
      return;
   // Recording after an undo discards the redoable tail: 5 steps at position 3 shrink to 3, then
   // grow to 4.
   steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(position), steps.end());
   steps.push_back(std::move(step));
   if (steps.size() > kMaxSteps)
      steps.pop_front();
   position = steps.size();
}

const EditStep* EditHistory::undo() {
   if (!canUndo())
      return nullptr;
   return &steps[--position];
}

const EditStep* EditHistory::redo() {
   if (!canRedo())
      return nullptr;
   return &steps[position++];
}
