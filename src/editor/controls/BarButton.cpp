#include "controls/BarButton.h"

#include "vstgui/lib/cdrawcontext.h"

#include <utility>

using namespace VSTGUI;

namespace {

// The arrow: three quarters of a circle of this radius with a head at its open end, pointing down.
constexpr double kArrowRadius = 6.;
constexpr double kArrowLineWidth = 2.;
constexpr double kHeadHalfWidth = 3.5, kHeadLength = 5.;

} // namespace

BarButton::BarButton(const CRect& size, Glyph glyph, std::string caption)
    : CView(size), glyph(glyph), caption(std::move(caption)) {}

CColor BarButton::currentColor() const {
   if (!enabled)
      return colorDisabled;
   if (held)
      return colorPressed;
   if (lit)
      return colorLit;
   return hovered ? colorHover : colorNormal;
}

void BarButton::draw(CDrawContext* context) {
   context->setDrawMode(kAntiAliasing);
   if (glyph == kCaption) {
      if (font)
         context->setFont(font);
      context->setFontColor(currentColor());
      context->drawString(caption.c_str(), getViewSize(), kCenterText, true);
   } else {
      drawArrow(context, glyph == kRedoArrow);
   }
   setDirty(false);
}

// Undo turns against the clock: the arc runs from the left over the top round to the lower right, and
// the head sits at its left end. Redo is the mirror image.
void BarButton::drawArrow(CDrawContext* context, bool clockwise) const {
   const CPoint centre = getViewSize().getCenter() + CPoint(0., 1.);
   const CRect circle(centre.x - kArrowRadius, centre.y - kArrowRadius, centre.x + kArrowRadius,
                      centre.y + kArrowRadius);
   context->setFrameColor(currentColor());
   context->setFillColor(currentColor());
   context->setLineWidth(kArrowLineWidth);
   if (clockwise)
      context->drawArc(circle, 135.f, 360.f, kDrawStroked);
   else
      context->drawArc(circle, 180.f, 405.f, kDrawStroked);
   const double headX = clockwise ? centre.x + kArrowRadius : centre.x - kArrowRadius;
   context->drawPolygon({CPoint(headX - kHeadHalfWidth, centre.y - 1.),
                         CPoint(headX + kHeadHalfWidth, centre.y - 1.),
                         CPoint(headX, centre.y - 1. + kHeadLength)},
                        kDrawFilled);
}

CMouseEventResult BarButton::onMouseDown(CPoint&, const CButtonState& buttons) {
   if (!enabled || buttons.getButtonState() != kLButton)
      return kMouseEventHandled;
   held = true;
   invalid();
   if (action) {
      SharedPointer<CView> guard(this); // the action may change or remove this button
      action();
   }
   return kMouseEventHandled;
}

CMouseEventResult BarButton::onMouseUp(CPoint&, const CButtonState&) {
   held = false;
   invalid();
   return kMouseEventHandled;
}

CMouseEventResult BarButton::onMouseEntered(CPoint&, const CButtonState&) {
   hovered = true;
   invalid();
   return kMouseEventHandled;
}

CMouseEventResult BarButton::onMouseExited(CPoint&, const CButtonState&) {
   hovered = false;
   invalid();
   return kMouseEventHandled;
}

void BarButton::setEnabled(bool isEnabled) {
   if (enabled == isEnabled)
      return;
   enabled = isEnabled;
   held = held && enabled;
   invalid();
}

void BarButton::setLit(bool isLit) {
   if (lit == isLit)
      return;
   lit = isLit;
   invalid();
}

void BarButton::setCaption(const std::string& text) {
   if (caption == text)
      return;
   caption = text;
   invalid();
}
