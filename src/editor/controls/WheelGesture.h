// Keeps a control's edit gesture open over a burst of wheel clicks: the first click begins it, and it
// ends once no click has come for kQuietTime, so that the host records the burst as one gesture.
#pragma once

#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/cvstguitimer.h"

class WheelGesture {
public:
   static constexpr uint32_t kQuietTime = 300; // ms

   explicit WheelGesture(VSTGUI::CControl& control);
   ~WheelGesture();
   WheelGesture(const WheelGesture&) = delete;
   WheelGesture& operator=(const WheelGesture&) = delete;

   // A wheel click: begins the gesture unless a burst is running, and restarts the quiet time.
   void click();
   // Ends a running burst at once (a drag or a typed value starts a gesture of its own).
   void finish();
   bool isRunning() const { return running; }

private:
   VSTGUI::CControl& control;
   VSTGUI::SharedPointer<VSTGUI::CVSTGUITimer> quietTimer;
   bool running = false;
};
