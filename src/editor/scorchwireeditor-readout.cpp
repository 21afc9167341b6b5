#include "scorchwireeditor.h"

#include "controls/Knob.h"
#include "controls/Selector.h"

using namespace VSTGUI;

void ScorchwireEditor::openValueEntry(Knob* knob) {
   valueEntry.open(knob, readout.captionOf(knob));
}

// The frame's teardown is silent, so a wheel burst or a drag still running when the editor closes
// would leave the host inside a gesture.
void ScorchwireEditor::finishOpenGestures() {
   for (CControl* control : controlsByParam) {
      if (auto* knob = dynamic_cast<Knob*>(control))
         knob->finishWheelBurst();
      else if (auto* selector = dynamic_cast<Selector*>(control))
         selector->finishWheelBurst();
      while (control && control->isEditing())
         control->endEdit();
   }
}
