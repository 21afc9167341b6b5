// Views that record what reaches them.
#pragma once

#include "vstgui/vstgui.h"

#include <string>
#include <vector>

namespace ToolkitTest {

using namespace VSTGUI;

// A filled rectangle that counts its draws.
class ColorView : public CView {
public:
   ColorView(const CRect& size, const CColor& color) : CView(size), color(color) {}
   // Paints the whole view with color on every call and counts the call, so a test can tell from
   // draws whether a redraw reached this view; setDirty(false) then marks the view as painted.
   void draw(CDrawContext* context) override {
      context->setFillColor(color);
      context->drawRect(getViewSize(), kDrawFilled);
      ++draws;
      setDirty(false);
   }
   CColor color;
   int draws = 0;
};

// Records the mouse and keyboard events it receives.
class ProbeView : public ColorView {
public:
   // One received event: type names the handler ("down", "moved", "up", "entered", "exited" or a
   // wheel name), where is the point as passed in, and buttons is the button state as an integer.
   struct Event {
      std::string type;
      CPoint where;
      int32_t buttons;
   };
   using ColorView::ColorView;

   // Every mouse handler appends its event in arrival order and reports it handled.
   CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override {
      events.push_back({"down", where, buttons});
      return kMouseEventHandled;
   }
   CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override {
      events.push_back({"moved", where, buttons});
      return kMouseEventHandled;
   }
   CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override {
      events.push_back({"up", where, buttons});
      return kMouseEventHandled;
   }
   CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override {
      events.push_back({"entered", where, buttons});
      return kMouseEventHandled;
   }
   CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override {
      events.push_back({"exited", where, buttons});
      return kMouseEventHandled;
   }
   // Recorded as "wheel x" or "wheel y" with the distance's sign: "wheel y+", "wheel x-".
   bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                const CButtonState& buttons) override {
      // With usesWheel cleared, nothing is recorded and returning false reports the wheel event
      // unhandled.
      if (!usesWheel)
         return false;
      // A distance of exactly 0 is recorded with "-"; a vertical distance of 1.5 gives "wheel y+".
      const std::string name =
          std::string("wheel ") + (axis == kMouseWheelAxisX ? "x" : "y") + (distance > 0.f ? "+" : "-");
      events.push_back({name, where, buttons});
      return true;
   }
   // Copies the events whose type matches exactly, in recorded order; "wheel" alone matches
   // nothing, because wheel types carry their axis and sign.
   std::vector<Event> of(const std::string& type) const {
      std::vector<Event> found;
      for (const auto& e : events)
         if (e.type == type)
            found.push_back(e);
      return found;
   }
   std::vector<Event> events;
   bool usesWheel = true;
};

// An editor interface and control listener that log what they hear.
class RecordingEditor : public VSTGUIEditorInterface, public IControlListener {
public:
   void beginEdit(int32_t index) override { log.push_back("begin " + std::to_string(index)); }
   void endEdit(int32_t index) override { log.push_back("end " + std::to_string(index)); }
   // std::to_string prints six decimals: tag 3 at value 0.5 logs "value 3 0.500000".
   void valueChanged(CControl* control) override {
      log.push_back("value " + std::to_string(control->getTag()) + " " + std::to_string(control->getValue()));
   }
   std::vector<std::string> log;
};

} // namespace ToolkitTest
