/*
 * Draws a settings button either from its bitmaps or as a rimmed panel, and turns left presses
 * into actions. A press marks the button held, flips it when in toggle mode, shows the pressed
 * bitmap, reports value 1 through valueChangedAction and then runs one action chosen by the
 * modifiers. A release sets bitmap and value back from the on state, so a toggle that is on keeps
 * its held look and value 1.
 */
#include "controls/PushButton.h"

#include "vstgui/lib/cdrawcontext.h"

using namespace VSTGUI;

PushButton::PushButton(const CRect& size, int32_t tag) : CView(size), font(kSystemFont), tag(tag) {}

void PushButton::setNormalPix(CBitmap* bitmap) {
   normalBitmap = bitmap;
   // Showing the new image at once means the button displays it before any press.
   currentBitmap = bitmap;
   invalid();
}

void PushButton::setPressedPix(CBitmap* bitmap) {
   pressedBitmap = bitmap;
}

void PushButton::draw(CDrawContext* context) {
   const CRect& r = getViewSize();
   // A toggle that is on is drawn like a held button.
   const bool heldLook = pressed || on;
   // A normal bitmap of width 0 counts as unusable, so the panel is drawn instead.
   if (normalBitmap && normalBitmap->getWidth() > 0.) {
      if (currentBitmap)
         currentBitmap->draw(context, r, CPoint(0, 0), 1.f);
      // In bitmap mode an empty title draws no caption; the panel branch always draws one.
      if (!title.empty())
         drawCaption(context);
      setDirty(false);
      return;
   }
   drawPanel(context, heldLook);
   drawCaption(context);
   // A bitmap whose file was missing draws nothing, but its caption is drawn once more.
   if (currentBitmap) {
      currentBitmap->draw(context, r, CPoint(0, 0), 1.f);
      drawCaption(context);
   }
   setDirty(false);
}

// A rounded dark panel like the editor's others, rimmed in boxColor; held or on, boxColor tints it.
void PushButton::drawPanel(CDrawContext* context, bool heldLook) {
   const CRect& r = getViewSize();
   auto face = owned(context->createRoundRectGraphicsPath(r, kCornerRadius));
   // The rim's 1-pixel line runs on the outermost pixels, over the face.
   CRect rimRect(r);
   // Pulling the rim rectangle in by half a pixel centres the 1-pixel stroke on the outermost
   // pixels; the radius shrinks by the same half pixel (4 to 3.5) to stay concentric with the
   // face.
   rimRect.inset(0.5, 0.5);
   auto rimPath = owned(context->createRoundRectGraphicsPath(rimRect, kCornerRadius - 0.5));
   // If either path cannot be created, nothing of the panel is drawn.
   if (!face || !rimPath)
      return;
   context->setDrawMode(kAntiAliasing);
   context->setFillColor(panelColor);
   context->drawGraphicsPath(face, CDrawContext::kPathFilled);
   if (heldLook) {
      CColor tint(boxColor);
      tint.alpha = kHeldTintAlpha;
      context->setFillColor(tint);
      context->drawGraphicsPath(face, CDrawContext::kPathFilled);
   }
   CColor rim(boxColor);
   // The rim is opaque while held and 150 of 255 otherwise.
   rim.alpha = heldLook ? 255 : kRimAlpha;
   context->setFrameColor(rim);
   context->setLineWidth(1.);
   context->drawGraphicsPath(rimPath, CDrawContext::kPathStroked);
}

void PushButton::drawCaption(CDrawContext* context) {
   context->setFont(font);
   context->setFontColor(on ? textColorOn : textColor);
   const std::string& caption = on && !titleOn.empty() ? titleOn : title;
   context->drawString(caption.c_str(), getViewSize(), kCenterText, true);
}

CMouseEventResult PushButton::onMouseDown(CPoint&, const CButtonState& buttons) {
   // Any press whose button state is not exactly the left button is consumed without effect.
   if (buttons.getButtonState() != kLButton)
      return kMouseEventHandled;
   SharedPointer<CView> guard(this); // an action may take this button out of its container
   pressed = true;
   if (toggle)
      on = !on;
   currentBitmap = pressedBitmap;
   value = 1.f;
   // The value callback runs before the modifier action.
   if (valueChangedAction)
      valueChangedAction(tag, value);
   invalid();
   runActionFor(buttons);
   return kMouseEventHandled;
}

void PushButton::runActionFor(const CButtonState& buttons) {
   const int32_t modifiers = buttons.getModifierState();
   // Shift takes precedence over Control, then Alt; Shift with Alt runs shiftAction. An empty
   // chosen action runs nothing and does not fall back to pressedAction.
   const EditorAction& action = (modifiers & kShift)     ? shiftAction
                                : (modifiers & kControl) ? controlAction
                                : (modifiers & kAlt)     ? altAction
                                                         : pressedAction;
   if (action)
      action();
}

CMouseEventResult PushButton::onMouseUp(CPoint&, const CButtonState& buttons) {
   // A release is ignored only when it is not the left button and no press is under way.
   if (!buttons.isLeftButton() && !pressed)
      return kMouseEventHandled;
   // Without toggle mode, on stays false, so the release restores the normal bitmap and value 0.
   currentBitmap = on ? pressedBitmap : normalBitmap;
   value = on ? 1.f : 0.f;
   pressed = false;
   invalid();
   return kMouseEventHandled;
}
