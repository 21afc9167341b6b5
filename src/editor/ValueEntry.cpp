#include "ValueEntry.h"

#include "controls/Knob.h"

#include <algorithm>
#include <optional>

using namespace VSTGUI;

namespace {

const CColor kFieldBack(25, 25, 25, 255);
const CColor kFieldText(230, 232, 230, 255);
constexpr double kFieldPadding = 10.; // pixels of field height beyond the font's size

// A text field that knows whether Return ended it: only a confirmed text is applied.
class EntryField : public CTextEdit {
public:
   using CTextEdit::CTextEdit;
   int32_t onKeyDown(VstKeyCode& key) override {
      if (key.virt == VKEY_RETURN || key.virt == VKEY_ENTER)
         confirmed = true;
      return CTextEdit::onKeyDown(key);
   }
   bool confirmed = false;
};

} // namespace

void ValueEntry::open(Knob* newKnob, CTextLabel* caption) {
   CFrame* frame = newKnob->getFrame();
   if (field || !caption || !wrapper || !frame)
      return;
   // The field lies in the frame, over the caption wherever its container puts it, no taller than a line
   // of its text so that it leaves the knob above in sight.
   CRect place = caption->getViewSize();
   if (CFontRef font = caption->getFont())
      place.inset(0., std::max(0., (place.getHeight() - font->getSize() - kFieldPadding) / 2.));
   CPoint topLeft = place.getTopLeft(), bottomRight = place.getBottomRight();
   if (CView* parent = caption->getParentView()) {
      parent->localToFrame(topLeft);
      parent->localToFrame(bottomRight);
   }
   auto* edit = new EntryField(CRect(topLeft, bottomRight - topLeft), this, newKnob->getTag());
   edit->setFont(caption->getFont());
   edit->setFontColor(kFieldText);
   edit->setBackColor(kFieldBack);
   edit->setHoriAlign(kCenterText);
   edit->setText(wrapper->valueToText(newKnob->getTag(), newKnob->getValueNormalized()).c_str());
   edit->registerTextEditListener(this);
   const std::optional<ModalViewSessionID> opened = frame->beginModalViewSession(edit);
   if (!opened) {
      edit->forget();
      return;
   }
   knob = newKnob;
   field = edit;
   session = *opened;
}

void ValueEntry::valueChanged(CControl* control) {
   auto* edit = dynamic_cast<EntryField*>(control);
   double value = 0.;
   if (!edit || edit != field || !edit->confirmed || !knob ||
       !wrapper->textToValue(knob->getTag(), edit->getText().getString(), value))
      return;
   knob->enterValue(static_cast<float>(value));
}

void ValueEntry::onTextEditPlatformControlLostFocus(CTextEdit* textEdit) {
   if (!textEdit || textEdit != field)
      return;
   textEdit->unregisterTextEditListener(this);
   CFrame* frame = textEdit->getFrame();
   field = nullptr;
   knob = nullptr;
   if (frame)
      frame->endModalViewSession(session);
}
