/*
 * Holds one line of text and draws it in its font and colour unless cleared.
 */
#include "controls/TouchDisplay.h"

#include "vstgui/lib/cdrawcontext.h"

using namespace VSTGUI;

TouchDisplay::TouchDisplay(const CRect& size) : CView(size), font(kNormalFont) {}

void TouchDisplay::setText(const std::string& newText) {
   text = newText;
   invalid();
}

void TouchDisplay::draw(CDrawContext* context) {
   context->setFont(font);
   context->setFontColor(fontColor);
   // Setting cleared does not itself request a redraw.
   if (!cleared)
      context->drawString(text.c_str(), getViewSize(), kLeftText, true);
   setDirty(false);
}
