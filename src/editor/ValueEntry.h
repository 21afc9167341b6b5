// A field over a knob's caption to type the knob's value in, opened by a right-click on the knob. Main
// thread only, like the views.
#pragma once

#include "scorchwire-wrapper.h"

#include "vstgui/vstgui.h"

class Knob;

// The field to type a knob's value in. Return applies the text, when the host reads a value in it, as
// one gesture of the knob; Escape, a click elsewhere or a text that stands for no value change nothing.
class ValueEntry : public VSTGUI::IControlListener, public VSTGUI::ITextEditListener {
public:
   explicit ValueEntry(const PluginWrapper* wrapper) : wrapper(wrapper) {}

   // Opens the field over caption with the knob's value text, all of it selected; nothing happens while
   // another field holds the input.
   void open(Knob* knob, VSTGUI::CTextLabel* caption);

   // IControlListener: the field's text was confirmed.
   void valueChanged(VSTGUI::CControl* control) override;
   // ITextEditListener: the field is done, whichever way.
   void onTextEditPlatformControlTookFocus(VSTGUI::CTextEdit*) override {}
   void onTextEditPlatformControlLostFocus(VSTGUI::CTextEdit* textEdit) override;

private:
   const PluginWrapper* wrapper;
   Knob* knob = nullptr;
   VSTGUI::CTextEdit* field = nullptr;
   VSTGUI::ModalViewSessionID session = 0;
};
