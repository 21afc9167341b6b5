/*
 * Draws a filled triangle pointing in the chosen direction over an optional background bitmap,
 * coloured by the hover and held flags. A left press sets held, redraws and runs the action, and a
 * release clears held again.
 */
#include "controls/ArrowButton.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"

using namespace VSTGUI;

ArrowButton::ArrowButton(const CRect& size) : CView(size) {}

void ArrowButton::draw(CDrawContext* context) {
   context->setDrawMode(kAntiAliasing);
   if (CBitmap* background = getBackground())
      background->draw(context, getViewSize());
   // Hover takes precedence: while the pointer is over the button, the hover colour shows even
   // during a press, so colorPressed appears only when the button is held without hover.
   context->setFillColor(hovered ? colorHover : held ? colorPressed : colorNormal);
   // The triangle fills the view less 2 pixels on each side and 10 pixels at the top and bottom.
   CRect r(getViewSize());
   r.left += 2.;
   r.right -= 2.;
   r.top += 10.;
   r.bottom -= 10.;
   const CPoint centre = r.getCenter();
   // A direction other than the three listed draws only the background.
   switch (direction) {
   case kLeft:
      context->drawPolygon({CPoint(r.left, centre.y), CPoint(r.right, r.top), CPoint(r.right, r.bottom)},
                           kDrawFilled);
      break;
   case kRight:
      context->drawPolygon({CPoint(r.left, r.top), CPoint(r.right, centre.y), CPoint(r.left, r.bottom)},
                           kDrawFilled);
      break;
   case kDown:
      context->drawPolygon({CPoint(r.left, r.top), CPoint(centre.x, r.bottom), CPoint(r.right, r.top)},
                           kDrawFilled);
      break;
   }
   setDirty(false);
}

CMouseEventResult ArrowButton::onMouseDown(CPoint&, const CButtonState& buttons) {
   // Any other button or combination of buttons is consumed without setting held or running the
   // action.
   if (buttons.getButtonState() != kLButton)
      return kMouseEventHandled;
   held = true;
   invalid();
   if (action) {
      // The extra reference keeps this view alive until the handler returns, even when the action
      // removes it.
      SharedPointer<CView> guard(this); // the action may take this button out of its container
      action();
   }
   return kMouseEventHandled;
}

CMouseEventResult ArrowButton::onMouseUp(CPoint&, const CButtonState&) {
   held = false;
   invalid();
   return kMouseEventHandled;
}

CMouseEventResult ArrowButton::onMouseEntered(CPoint&, const CButtonState&) {
   setHovered(true);
   return kMouseEventHandled;
}

CMouseEventResult ArrowButton::onMouseExited(CPoint&, const CButtonState&) {
   setHovered(false);
   return kMouseEventHandled;
}

void ArrowButton::setHovered(bool isHovered) {
   // Skips the redraw when the hover state is unchanged.
   if (hovered == isHovered)
      return;
   hovered = isHovered;
   invalid();
}
