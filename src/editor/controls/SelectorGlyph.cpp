/*
 * Draws the downward triangle shown beside selectors into an offscreen bitmap.
 */
#include "controls/SelectorGlyph.h"

#include "vstgui/lib/coffscreencontext.h"

using namespace VSTGUI;

namespace {

const CColor kGlyphColor(180, 180, 180, 255);

} // namespace

SharedPointer<CBitmap> makeSelectorGlyph() {
   // At scale 2 the 16 × 16 bitmap holds 32 × 32 pixels.
   auto context = COffscreenContext::create(CPoint(16, 16), 2.);
   context->clearRect(CRect(0, 0, 16, 16));
   context->setDrawMode(kAntiAliasing);
   context->setFillColor(kGlyphColor);
   context->drawPolygon({CPoint(3, 6), CPoint(8, 10), CPoint(13, 6)}, kDrawFilled);
   return context->getBitmap();
}
