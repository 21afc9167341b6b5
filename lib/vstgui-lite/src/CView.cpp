/*
 * Base view with a size rect, a mouse area that moves with it, an optional reference-counted
 * background and flags for visibility, alpha and transparency. Invalidation marks the view dirty
 * and hands its rect to the parent view; a view that is hidden or has no parent only records that
 * it is dirty. Mouse, wheel and key handlers report the event as not handled by default. attached
 * and removed set and clear the parent view and frame pointers, and removal also tells the frame.
 */
#include "vstgui/lib/cview.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cframe.h"

namespace VSTGUI {

CView::CView(const CRect& size) : size(size), mouseableArea(size) {}

CView::~CView() noexcept {
   if (background)
      background->forget();
}

void CView::draw(CDrawContext* context) {
   // The background bitmap is drawn into the view's whole rect.
   if (background)
      background->draw(context, size);
   setDirty(false);
}

void CView::drawRect(CDrawContext* context, [[maybe_unused]] const CRect& updateRect) {
   draw(context);
}

void CView::setDirty(bool state) {
   // Setting dirty goes through invalid so the parent is asked to repaint; clearing it only resets
   // the flag.
   if (state)
      invalid();
   else
      dirty = false;
}

void CView::invalidRect(const CRect& rect) {
   // A hidden or detached view passes nothing up.
   if (parentView && visible)
      parentView->invalidRect(rect);
}

void CView::invalid() {
   dirty = true;
   invalidRect(size);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&) {
   return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&) {
   return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&) {
   return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseCancel() {
   return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseEntered(CPoint&, const CButtonState&) {
   return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseExited(CPoint&, const CButtonState&) {
   return kMouseEventNotImplemented;
}

bool CView::hitTest(const CPoint& where, const CButtonState&) {
   return mouseableArea.pointInside(where);
}

bool CView::onWheel(const CPoint&, const CMouseWheelAxis&, const float&, const CButtonState&) {
   return false;
}

// -1 means the key was not handled.
int32_t CView::onKeyDown(VstKeyCode&) {
   return -1;
}

int32_t CView::onKeyUp(VstKeyCode&) {
   return -1;
}

void CView::setViewSize(const CRect& rect, bool doInvalid) {
   if (rect == size)
      return;
   // Invalidating both before and after the change repaints the old area and the new one.
   if (doInvalid)
      invalid();
   // A mouse area equal to the view rect follows the new rect. Any other area keeps its size and
   // moves by the same offset: size (0,0,10,10) with mouse area (2,2,8,8) and new rect (5,0,20,10)
   // gives (7,2,13,8).
   if (mouseableArea == size)
      mouseableArea = rect;
   else
      mouseableArea.offset(rect.left - size.left, rect.top - size.top);
   size = rect;
   if (doInvalid)
      invalid();
}

CPoint& CView::frameToLocal(CPoint& point) const {
   // A plain view adds no offset of its own; only its ancestors change the point.
   return parentView ? parentView->frameToLocal(point) : point;
}

CPoint& CView::localToFrame(CPoint& point) const {
   return parentView ? parentView->localToFrame(point) : point;
}

void CView::setVisible(bool state) {
   if (state == visible)
      return;
   // invalidRect passes nothing up for a hidden view, so the view invalidates before hiding and
   // after showing, while it is still visible.
   if (!state) {
      invalid();
      visible = false;
   } else {
      visible = true;
      invalid();
   }
}

void CView::setAlphaValue(float alpha) {
   if (alpha == alphaValue)
      return;
   alphaValue = alpha;
   invalid();
}

void CView::setBackground(CBitmap* newBackground) {
   if (newBackground == background)
      return;
   // The new background is remembered before the old one is forgotten, and setting the same bitmap
   // again returns early.
   if (newBackground)
      newBackground->remember();
   if (background)
      background->forget();
   background = newBackground;
   invalid();
}

void CView::setTransparency(bool state) {
   if (state == transparent)
      return;
   transparent = state;
   invalid();
}

bool CView::attached(CView* parent) {
   parentView = parent;
   parentFrame = parent ? parent->getFrame() : nullptr;
   return true;
}

bool CView::removed([[maybe_unused]] CView* parent) {
   // The frame is told before the pointers are cleared.
   if (parentFrame)
      parentFrame->onViewRemoved(this);
   parentView = nullptr;
   parentFrame = nullptr;
   return true;
}

} // namespace VSTGUI
