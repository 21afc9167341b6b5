#include "scorchwireeditor.h"

#include "controls/Knob.h"
#include "controls/Selector.h"

using namespace VSTGUI;

void ScorchwireEditor::openValueEntry(Knob* knob) {
   valueEntry.open(knob, readout.captionOf(knob));
}

void ScorchwireEditor::finishWheelBursts() {
   for (CControl* control : controlsByParam) {
      if (auto* knob = dynamic_cast<Knob*>(control))
         knob->finishWheelBurst();
      else if (auto* selector = dynamic_cast<Selector*>(control))
         selector->finishWheelBurst();
   }
}
