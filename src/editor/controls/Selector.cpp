/*
 * Wraps the toolkit's option menu so the wheel steps the current entry and a pop-up choice closes
 * any running wheel gesture.
 */
#include "controls/Selector.h"

#include <algorithm>

using namespace VSTGUI;

Selector::Selector(const CRect& size, IControlListener* listener, int32_t tag, int32_t style)
    : COptionMenu(size, listener, tag, nullptr, nullptr, style) {}

void Selector::setValue(float val) {
   // While an edit is open, values from outside are ignored rather than applied.
   if (!isEditing())
      COptionMenu::setValue(val);
}

bool Selector::onWheel(const CPoint&, const CMouseWheelAxis& axis, const float& distance,
                       const CButtonState&) {
   // Returning false passes the event on; the empty-menu check also keeps clamp's upper bound from
   // dropping below 0.
   if (axis != kMouseWheelAxisY || getNbEntries() == 0)
      return false;
   // A positive distance (wheel up) steps to the previous entry.
   const int32_t step = distance > 0.f ? -1 : 1;
   const int32_t next = std::clamp(getCurrentIndex() + step, 0, getNbEntries() - 1);
   // At either end the clamp returns the current index; the event is still consumed, without any
   // gesture.
   if (next == getCurrentIndex())
      return true;
   wheelGesture.click();
   setCurrent(next);
   valueChanged();
   return true;
}

// A choice from the pop-up is a gesture of its own, apart from a wheel burst still running.
CMouseEventResult Selector::onMouseDown(CPoint& where, const CButtonState& buttons) {
   wheelGesture.finish();
   return COptionMenu::onMouseDown(where, buttons);
}
