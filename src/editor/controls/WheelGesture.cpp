/*
 * Click opens the host gesture once per burst and restarts the quiet timer, whose callback calls
 * finish to close it.
 */
#include "controls/WheelGesture.h"

using namespace VSTGUI;

WheelGesture::WheelGesture(CControl& control)
    : control(control),
      quietTimer(owned(new CVSTGUITimer([this](CVSTGUITimer*) { finish(); }, kQuietTime, false))) {}

// Stopped so that the timer's callback, which holds this, cannot run after destruction.
WheelGesture::~WheelGesture() {
   quietTimer->stop();
}

void WheelGesture::click() {
   if (!running) {
      running = true;
      control.beginEdit();
   }
   // The quiet time counts from the latest click.
   quietTimer->stop();
   quietTimer->start();
}

void WheelGesture::finish() {
   quietTimer->stop();
   if (!running)
      return;
   running = false;
   control.endEdit();
}
