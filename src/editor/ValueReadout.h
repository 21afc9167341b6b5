// The knobs' values where the musician looks: a knob's caption turns into the host's text for its value
// while the pointer is over the knob or a gesture on it runs (drag, wheel burst, typed value), and back
// to the caption afterwards. Main thread only, like the views.
#pragma once

#include "scorchwire-wrapper.h"

#include "vstgui/vstgui.h"

#include <string>
#include <vector>

class Knob;

class ValueReadout {
public:
   explicit ValueReadout(const PluginWrapper* wrapper) : wrapper(wrapper) {}

   // Pairs a knob with the label under it; the label's text now is the knob's caption.
   void add(Knob* knob, VSTGUI::CTextLabel* label);
   // The label under a paired knob, null for any other view.
   VSTGUI::CTextLabel* captionOf(const VSTGUI::CView* knob) const;
   // A new caption, shown at once unless the value is.
   void setCaption(int32_t tag, const std::string& caption);
   // The pointer came over a view or left it.
   void hover(const VSTGUI::CView* view, bool over);
   // A gesture on a control began or ended.
   void editing(const VSTGUI::CView* control, bool running);
   // The value of the parameter's knob changed: a shown text follows it.
   void refresh(int32_t tag);

private:
   struct Entry {
      Knob* knob;
      VSTGUI::CTextLabel* label;
      std::string caption;
      bool hovered = false;
      bool editing = false;
   };
   Entry* find(const VSTGUI::CView* knob);
   Entry* find(int32_t tag);
   // The label shows the value or the caption, as the entry's state asks.
   void update(Entry& entry);

   const PluginWrapper* wrapper;
   std::vector<Entry> entries;
};
