// A drop-down selector of a parameter: the toolkit's option menu, stepped one entry per wheel click
// (up: the entry above), stopping at either end; a burst of clicks is one gesture.
#pragma once

#include "controls/WheelGesture.h"

#include "vstgui/lib/controls/coptionmenu.h"

class Selector : public VSTGUI::COptionMenu {
public:
   Selector(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag, int32_t style = 0);

   // Host values wait while a wheel burst runs: the echo of an earlier step must not undo a later one.
   void setValue(float val) override;
   bool onWheel(const VSTGUI::CPoint& where, const VSTGUI::CMouseWheelAxis& axis, const float& distance,
                const VSTGUI::CButtonState& buttons) override;
   VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
   // Ends a running wheel burst now, so that the host hears its gesture end.
   void finishWheelBurst() { wheelGesture.finish(); }

private:
   WheelGesture wheelGesture{*this};
};
