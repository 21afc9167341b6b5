/*
 * Keeps one entry per paired knob and decides for each whether its label shows the caption or the
 * wrapper's text for the knob's current value. Every public call finds an entry, by view pointer
 * or by parameter tag, changes one piece of its state and then goes through update, which writes
 * the label only when its text would change.
 */
#include "ValueReadout.h"

#include "controls/Knob.h"

#include <algorithm>

using namespace VSTGUI;

void ValueReadout::add(Knob* knob, CTextLabel* label) {
   // The label's text at this moment becomes the caption, so the label must already hold it. A
   // knob added twice gets two entries, but lookups only ever reach the first.
   entries.push_back({knob, label, label->getText().getString()});
}

CTextLabel* ValueReadout::captionOf(const CView* knob) const {
   const auto it =
       std::find_if(entries.begin(), entries.end(), [knob](const Entry& e) { return e.knob == knob; });
   return it == entries.end() ? nullptr : it->label;
}

void ValueReadout::setCaption(int32_t tag, const std::string& caption) {
   if (Entry* entry = find(tag)) {
      entry->caption = caption;
      update(*entry);
   }
}

void ValueReadout::hover(const CView* view, bool over) {
   if (Entry* entry = find(view)) {
      entry->hovered = over;
      update(*entry);
   }
}

void ValueReadout::editing(const CView* control, bool running) {
   if (Entry* entry = find(control)) {
      entry->editing = running;
      update(*entry);
   }
}

void ValueReadout::refresh(int32_t tag) {
   if (Entry* entry = find(tag))
      update(*entry);
}

ValueReadout::Entry* ValueReadout::find(const CView* knob) {
   const auto it =
       std::find_if(entries.begin(), entries.end(), [knob](const Entry& e) { return e.knob == knob; });
   return it == entries.end() ? nullptr : &*it;
}

ValueReadout::Entry* ValueReadout::find(int32_t tag) {
   const auto it = std::find_if(entries.begin(), entries.end(),
                                [tag](const Entry& e) { return e.knob->getTag() == tag; });
   return it == entries.end() ? nullptr : &*it;
}

// A knob that takes no input (a parameter the distortion type does not use) keeps its caption.
void ValueReadout::update(Entry& entry) {
   // The value shows only when the knob is hovered or edited, takes mouse input and a wrapper
   // exists. For example, a hovered knob whose mouse input is off keeps its caption.
   const bool showValue = (entry.hovered || entry.editing) && entry.knob->getMouseEnabled() && wrapper;
   const std::string text = showValue
                                ? wrapper->valueToText(entry.knob->getTag(), entry.knob->getValueNormalized())
                                : entry.caption;
   // An unchanged text is not written again, so a refresh that yields the same text causes no
   // redraw.
   if (entry.label->getText().getString() == text)
      return;
   entry.label->setText(text.c_str());
   entry.label->invalid();
}
