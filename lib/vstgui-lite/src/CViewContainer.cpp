/*
 * A view holding an ordered list of child views, drawn back to front, with its own transform
 * between its local space and the children's space. Drawing clips to the container's rect and
 * moves the origin to its top-left. It then fills the background colour and bitmap, applies the
 * transform and draws each visible child that needs an update. Invalidation runs the other way:
 * child rects are mapped out through the transform and offset, clipped and passed to the parent. A
 * mouse down goes to the topmost child that is hit, and a child that handles it becomes
 * mouseDownView, which receives the later moved, up and cancel events. Resizing moves or stretches
 * children by their autosize flags.
 */
#include "vstgui/lib/cviewcontainer.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

CViewContainer::CViewContainer(const CRect& size) : CView(size) {}

CViewContainer::~CViewContainer() noexcept {
   // Each remaining child is removed and forgotten, which gives up the reference handed over with
   // addView.
   removeAll(true);
}

bool CViewContainer::addView(CView* view, CView* before) {
   if (!view)
      return false;
   // The view goes just below before in the drawing order; a null before, or one that is not a
   // child, appends it on top.
   auto position = std::find(children.begin(), children.end(), before);
   children.insert(before ? position : children.end(), view);
   // A child is attached now only if the container already is; otherwise attached() attaches it
   // later.
   if (isAttached())
      view->attached(this);
   view->invalid();
   return true;
}

bool CViewContainer::removeView(CView* view, bool withForget) {
   auto it = std::find(children.begin(), children.end(), view);
   if (it == children.end())
      return false;
   // Invalidated while still a child, so its area is repainted through this container.
   view->invalid();
   children.erase(it);
   // Clears the mouse capture so later events are not sent to the removed view.
   if (mouseDownView == view)
      mouseDownView = nullptr;
   if (view->isAttached())
      view->removed(this);
   if (withForget)
      view->forget();
   return true;
}

bool CViewContainer::removeAll(bool withForget) {
   while (!children.empty())
      removeView(children.back(), withForget);
   return true;
}

bool CViewContainer::changeViewZOrder(CView* view, uint32_t newIndex) {
   auto it = std::find(children.begin(), children.end(), view);
   // newIndex counts in drawing order, where 0 is drawn first (bottom), and must be below the
   // child count.
   if (it == children.end() || newIndex >= children.size())
      return false;
   children.erase(it);
   children.insert(children.begin() + newIndex, view);
   view->invalid();
   return true;
}

bool CViewContainer::isChild(CView* view, bool deep) const {
   for (CView* child : children) {
      if (child == view)
         return true;
      if (deep)
         if (auto* container = child->asViewContainer(); container && container->isChild(view, true))
            return true;
   }
   return false;
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const {
   // Front-most children are tested first. With deep, a hit container is searched in its own
   // space, and the container itself is returned if nothing inside it is hit.
   for (auto it = children.rbegin(); it != children.rend(); ++it) {
      CView* child = *it;
      if (!child->isVisible() || !child->getViewSize().pointInside(where))
         continue;
      if (deep)
         if (auto* container = child->asViewContainer())
            if (CView* inner = container->getViewAt(container->toChildSpace(where), true))
               return inner;
      return child;
   }
   return nullptr;
}

CPoint CViewContainer::toChildSpace(const CPoint& parentPoint) const {
   // The point loses the container's origin and then goes through the inverse transform: with
   // size.left 100 and scale 2, parent x 140 becomes 40 and then 20.
   CPoint p(parentPoint.x - size.left, parentPoint.y - size.top);
   return transform.inverse().transform(p);
}

CRect CViewContainer::toParentSpace(const CRect& childRect) const {
   // Reverse of toChildSpace: the transform first, then the offset.
   CRect r = transform.transform(childRect);
   return r.offset(size.left, size.top);
}

void CViewContainer::setBackgroundColor(const CColor& color) {
   if (color == backgroundColor)
      return;
   backgroundColor = color;
   invalid();
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, [[maybe_unused]] const CRect& updateRect) {
   const CRect local(0., 0., getWidth(), getHeight());
   CBitmap* bitmap = getBackground();
   // The colour fill is skipped when the container is transparent or the bitmap would hide every
   // pixel of it.
   if (!getTransparency() && !hidesBackgroundColor(bitmap, context)) {
      context->setFillColor(backgroundColor);
      context->drawRect(local, kDrawFilled);
   }
   if (bitmap)
      bitmap->draw(context, local);
}

// A bitmap without an alpha channel that covers the container, drawn one pixel per device pixel on whole
// device pixels (a scaled or shifted one blends its edges with what lies under them), hides every pixel of
// the background colour.
bool CViewContainer::hidesBackgroundColor(CBitmap* bitmap, CDrawContext* context) const {
   if (!bitmap || bitmap->getWidth() < getWidth() || bitmap->getHeight() < getHeight())
      return false;
   const CGraphicsTransform& t = context->getCurrentTransform();
   // Only an axis-aligned transform with whole-pixel translation passes here. The bitmap's scale
   // factor must then equal both m11 and m22, so a 2x bitmap at scale 2 hides the colour, while a
   // 1x bitmap at scale 2 does not.
   if (t.m12 != 0. || t.m21 != 0. || std::floor(t.dx) != t.dx || std::floor(t.dy) != t.dy)
      return false;
   const PlatformBitmapPtr pixels = bitmap->getBestPlatformBitmapForScaleFactor(context->getScaleFactor());
   return pixels && pixels->isOpaque() && pixels->getScaleFactor() == t.m11 && t.m11 == t.m22;
}

void CViewContainer::setTransform(const CGraphicsTransform& newTransform) {
   if (newTransform == transform)
      return;
   transform = newTransform;
   invalid();
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
   context->saveGlobalState();
   CRect clip;
   context->getClipRect(clip);
   clip.bound(size);
   // An empty clip skips all drawing, but the dirty flag is still cleared below.
   if (!clip.isEmpty()) {
      context->setClipRect(clip);
      CDrawContext::Transform origin(*context, CGraphicsTransform().translate(size.left, size.top));
      CRect local(updateRect);
      local.offset(-size.left, -size.top).bound(CRect(0., 0., getWidth(), getHeight()));
      // The background is drawn in container-local space, before the child transform applies.
      drawBackgroundRect(context, local);
      CDrawContext::Transform inner(*context, transform);
      // Children get the update rect mapped into their space by the inverse transform; both
      // Transform guards end with this block, before restoreGlobalState.
      drawChildren(context, transform.inverse().transform(local));
   }
   context->restoreGlobalState();
   setDirty(false);
}

void CViewContainer::drawChildren(CDrawContext* context, const CRect& updateRect) {
   for (size_t i = 0; i < children.size(); ++i) {
      CView* child = children[i];
      // Hidden children and those outside the update rect are skipped.
      if (!child->isVisible() || !child->checkUpdate(updateRect))
         continue;
      CRect childUpdate(updateRect);
      childUpdate.bound(child->getViewSize());
      context->saveGlobalState();
      // Alpha is multiplied down the tree: global 0.5 and child 0.5 draw at 0.25, and the state is
      // restored after each child.
      context->setGlobalAlpha(context->getGlobalAlpha() * child->getAlphaValue());
      child->drawRect(context, childUpdate);
      context->restoreGlobalState();
   }
}

void CViewContainer::invalidRect(const CRect& rect) {
   if (!parentView || !isVisible())
      return;
   // A child-space rect is mapped into the parent's space and clipped to this container, so parts
   // of children outside its bounds request nothing.
   CRect r = toParentSpace(rect);
   r.bound(size);
   if (!r.isEmpty())
      parentView->invalidRect(r);
}

void CViewContainer::invalid() {
   markDirty(true);
   // size is already in the parent's space, so the whole container area is requested without
   // mapping.
   if (parentView && isVisible())
      parentView->invalidRect(size);
}

void CViewContainer::setViewSize(const CRect& rect, bool doInvalid) {
   const CRect old = size;
   CView::setViewSize(rect, doInvalid);
   if (!autosizing || old == size)
      return;
   // The size change is divided by the container's scale so children, in transformed space, change
   // by the matching amount: widening by 100 at m11 2 widens them by 50. A zero scale counts as 1.
   const double sx = transform.m11 != 0. ? transform.m11 : 1.;
   const double sy = transform.m22 != 0. ? transform.m22 : 1.;
   const double dw = (size.getWidth() - old.getWidth()) / sx;
   const double dh = (size.getHeight() - old.getHeight()) / sy;
   for (CView* child : children) {
      const int32_t flags = child->getAutosizeFlags();
      if (flags == kAutosizeNone)
         continue;
      CRect r = child->getViewSize();
      // The right flag moves the right edge; without the left flag the whole child moves by dw,
      // and with both it stretches. The bottom and top flags work the same way vertically.
      if (flags & kAutosizeRight) {
         r.right += dw;
         if (!(flags & kAutosizeLeft))
            r.left += dw;
      }
      if (flags & kAutosizeBottom) {
         r.bottom += dh;
         if (!(flags & kAutosizeTop))
            r.top += dh;
      }
      child->setViewSize(r, doInvalid);
   }
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
   const CPoint local = toChildSpace(where);
   // A snapshot of reference-held children, so a handler that adds, removes or releases children
   // cannot disturb this loop.
   std::vector<SharedPointer<CView>> candidates(children.rbegin(), children.rend());
   for (auto& child : candidates) {
      if (!child->isVisible() || !child->getMouseEnabled() || !child->hitTest(local, buttons))
         continue;
      CPoint p(local);
      const CMouseEventResult result = child->onMouseDown(p, buttons);
      // An unhandled event falls through to the next child below.
      if (result == kMouseEventNotHandled || result == kMouseEventNotImplemented)
         continue;
      // Only kMouseEventHandled captures, and only if the child is still in the list after its
      // handler ran; other handled results are returned without capture.
      if (result == kMouseEventHandled &&
          std::find(children.begin(), children.end(), child.get()) != children.end())
         mouseDownView = child;
      return result;
   }
   return kMouseEventNotHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                             const CButtonState& buttons) {
   const CPoint local = toChildSpace(where);
   std::vector<SharedPointer<CView>> candidates(children.rbegin(), children.rend());
   for (auto& child : candidates)
      if (child->isVisible() && child->getMouseEnabled() && child->hitTest(local, buttons) &&
          child->onWheel(local, axis, distance, buttons))
         return true;
   return false;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons) {
   if (!mouseDownView)
      return kMouseEventNotHandled;
   // The reference keeps the view alive through its handler, and capture is cleared only if it
   // still points at that view.
   SharedPointer<CView> view(mouseDownView);
   CPoint p = toChildSpace(where);
   const CMouseEventResult result = view->onMouseMoved(p, buttons);
   if (result == kMouseMoveEventHandledButDontNeedMoreEvents && mouseDownView == view)
      mouseDownView = nullptr;
   return result;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons) {
   if (!mouseDownView)
      return kMouseEventNotHandled;
   SharedPointer<CView> view(mouseDownView);
   // Capture ends with the up event and is cleared before the handler runs.
   mouseDownView = nullptr;
   CPoint p = toChildSpace(where);
   return view->onMouseUp(p, buttons);
}

CMouseEventResult CViewContainer::onMouseCancel() {
   if (!mouseDownView)
      return kMouseEventNotHandled;
   SharedPointer<CView> view(mouseDownView);
   mouseDownView = nullptr;
   return view->onMouseCancel();
}

CPoint& CViewContainer::frameToLocal(CPoint& point) const {
   // The parent first brings the point into this container's parent space, then this container
   // maps it into child space; localToFrame applies the same steps in reverse.
   if (parentView)
      parentView->frameToLocal(point);
   return point = toChildSpace(point);
}

CPoint& CViewContainer::localToFrame(CPoint& point) const {
   transform.transform(point);
   point.offset(size.left, size.top);
   return parentView ? parentView->localToFrame(point) : point;
}

bool CViewContainer::attached(CView* parent) {
   // Children are attached after this container's own parent pointers are set.
   CView::attached(parent);
   for (CView* child : children)
      child->attached(this);
   return true;
}

bool CViewContainer::removed(CView* parent) {
   // Capture is dropped, and children are detached before this container's own pointers are
   // cleared.
   mouseDownView = nullptr;
   for (CView* child : children)
      child->removed(this);
   return CView::removed(parent);
}

} // namespace VSTGUI
