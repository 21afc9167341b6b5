/*
 * Draws one tab in one of three frame styles and turns a left press into a selection request for
 * its listener.
 */
#include "controls/TabButton.h"

#include "vstgui/lib/cdrawcontext.h"

using namespace VSTGUI;

TabButton::TabButton(const CRect& size, IControlListener* listener, int32_t tag)
    : CControl(size, listener, tag) {}

void TabButton::setValue(float newValue) {
   // Values outside 0 to 1, or equal to the current one, cause no redraw.
   if (newValue < 0.f || newValue > 1.f || newValue == value)
      return;
   value = newValue;
   selected = newValue >= 0.5f;
   setDirty(true);
}

void TabButton::draw(CDrawContext* context) {
   const CRect& r = getViewSize();
   CColor frame = useHighlight ? highlightColor : tabColor;
   // The frame is opaque when selected; otherwise its alpha is 112 in outline style and 32 in the
   // other two.
   frame.alpha = selected ? 255 : style == kOutline ? 112 : 32;
   const CColor captionColor = selected ? fontColorSelected : fontColor;

   context->setDrawMode(kAntiAliasing);
   context->setLineWidth(2.);
   context->setFillColor(backColor);
   context->drawRect(r, kDrawFilled);
   switch (style) {
   case kOutline:
      context->setFrameColor(frame);
      context->drawRect(CRect(r.left + 1., r.top + 1., r.right + 1., r.bottom - 1.), kDrawStroked);
      break;
   case kFilled: {
      CRect inside(r);
      inside.inset(1., 1.);
      auto path = owned(context->createRoundRectGraphicsPath(inside, 3.));
      context->setFillColor(frame);
      context->drawGraphicsPath(path, CDrawContext::kPathFilled);
      break;
   }
   case kUnderline:
      context->setFrameColor(frame);
      // The 6-pixel line is centred on the bottom edge of the view.
      context->setLineWidth(6.);
      context->drawLine(CPoint(r.left, r.bottom), CPoint(r.right, r.bottom));
      break;
   }

   CRect captionRect(r);
   // The caption sits one pixel above the vertical centre.
   captionRect.offset(0., -1.);
   if (font)
      context->setFont(font);
   context->setFontColor(captionColor);
   context->drawString(title.c_str(), captionRect, kCenterText, true);
   if (indicator) {
      const double textWidth = context->getStringWidth(title.c_str());
      // The dot's centre is 8 pixels left of the caption's start: centre 32 and text width 20 put
      // it at x 14, spanning 11 to 17.
      const CPoint centre(captionRect.getCenter().x - textWidth / 2. - 8., captionRect.getCenter().y);
      context->setFillColor(captionColor);
      context->drawEllipse(CRect(centre.x - 3., centre.y - 3., centre.x + 3., centre.y + 3.), kDrawFilled);
   }
   setDirty(false);
}

CMouseEventResult TabButton::onMouseDown(CPoint&, const CButtonState& buttons) {
   // A press on an already selected tab notifies nothing.
   if (buttons.getButtonState() != kLButton || selected)
      return kMouseEventHandled;
   // Setting value directly before valueChanged matters: when the listener answers with
   // setValue(1), that call returns early because the value is already 1, so selected changes only
   // on release.
   value = 1.f;
   valueChanged();
   invalid();
   return kMouseEventHandled;
}

CMouseEventResult TabButton::onMouseUp(CPoint&, const CButtonState& buttons) {
   // The press set the value without the selection; the release brings the two together. (A release on
   // the tab that was already selected keeps it selected.)
   if (buttons.getButtonState() == kLButton)
      selected = value >= 0.5f;
   invalid();
   return kMouseEventHandled;
}
