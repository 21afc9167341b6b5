// The parameter knob: a dark face with a ring, a value arc from 145° clockwise over up to 250° (lower left
// round to lower right) and a pointer at the arc's end. A vertical drag moves it, 128 pixels for the whole
// range (1024 with Shift); Control-click or double-click puts it back to its default. A wheel click turns
// it by 1/64 of the range (1/512 with Shift), a burst of clicks in one gesture; a right-click asks for a
// typed value.
#pragma once

#include "controls/EditorAction.h"
#include "controls/WheelGesture.h"

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/controls/ccontrol.h"

class Knob : public VSTGUI::CControl {
public:
   Knob(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag);

   // Host values: ignored outside 0 ... 1 and while the user drags the knob.
   void setValue(float value) override;

   void draw(VSTGUI::CDrawContext* context) override;
   VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
   VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
   VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
   VSTGUI::CMouseEventResult onMouseCancel() override;
   bool onWheel(const VSTGUI::CPoint& where, const VSTGUI::CMouseWheelAxis& axis, const float& distance,
                const VSTGUI::CButtonState& buttons) override;

   // A value the user typed, applied in a gesture of its own; values outside 0 ... 1 are clamped.
   void enterValue(float newValue);
   // Ends a running wheel burst now, so that the host hears its gesture end.
   void finishWheelBurst() { wheelGesture.finish(); }

   VSTGUI::CColor arcColor{210, 150, 40, 255};
   VSTGUI::CColor pointerColor{210, 150, 40, 255};
   // Run on a right-click instead of the empty gesture, when set: the editor opens a field to type in.
   EditorAction entryAction;

private:
   int dragAnchorY = 0;      // last mouse y during a drag, relative to the knob's top
   double sensitivity = 0.5; // position units per pixel
   double position = 0.;     // 0 ... range
   int range = 64;           // position units for the whole value range
   float lastNotifiedValue = 0.f;
   WheelGesture wheelGesture{*this};

   // Moves the position by delta units, tells the listener when the value changed.
   void movePosition(double delta);
};
