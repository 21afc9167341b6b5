/*
 * Joins the X11 window layer to the view tree. The window layer calls the platform entry points
 * with window pixels; the frame maps them through the inverse of its zoom transform into frame
 * coordinates for observers, hover tracking and hit tests. Focus, modal session, hover chain and
 * the swallowed-click flag are shared state that teardown and view removal must clear. open needs
 * a matching close, which ends by releasing the caller's reference.
 */
#include "vstgui/lib/cframe.h"

#include "x11/FrameWindow.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/platform/linux/x11platform.h"

#include <algorithm>

namespace VSTGUI {

CFrame::CFrame(const CRect& size, VSTGUIEditorInterface* editor) : CViewContainer(size), editor(editor) {
   // The frame is the root of its own tree: views added to it are attached at once.
   parentFrame = this;
}

// When reached through close, the window and children are already gone and both calls do nothing.
CFrame::~CFrame() noexcept {
   closeWindow();
   removeAll(true);
}

bool CFrame::open(void* systemWin, PlatformType, IPlatformFrameConfig*) {
   // A second open and a null parent are refused; the platform type and config are not used.
   if (platformFrame || !systemWin)
      return false;
   // Every open frame holds a use of the run loop and the connection.
   X11::RunLoop::init(nullptr);
   auto window = std::make_unique<X11::FrameWindow>(this);
   // The pointer carries the X11 window id as an integer value, not an address.
   const auto parent = static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(systemWin));
   const CRect pixels(0., 0., getWidth(), getHeight());
   // On failure the use taken by init is given back, so init and exit stay paired, and the
   // unopened window is destroyed here.
   if (!X11::Connection::get() || !window->open(parent, pixels)) {
      X11::RunLoop::exit();
      return false;
   }
   platformFrame = std::move(window);
   invalid();
   return true;
}

void CFrame::close() {
   closeWindow();
   removeAll(true);
   // The drop target is often the editor that owns the frame: no reference may outlive the close.
   setDropTarget(nullptr);
   // After this the frame may already be destroyed, so nothing may touch it once close returns.
   forget();
}

void CFrame::closeWindow() {
   if (!platformFrame)
      return;
   // Teardown is silent: focus and hover end without calling into views or the editor, which may be
   // half destroyed by now.
   focusView = nullptr;
   modalView = nullptr;
   mouseViews.clear();
   mouseSwallowed = false;
   // Moving the window out first makes inputBlocked true, so events arriving during shutdown are
   // dropped.
   auto window = std::move(platformFrame);
   window->shutdown();
   // Without a connection the window is destroyed at once by the reset below.
   if (auto* connection = X11::Connection::get())
      connection->deleteLater(std::move(window));
   window.reset();
   X11::RunLoop::exit();
}

uint32_t CFrame::getX11Window() const {
   return platformFrame ? platformFrame->id() : 0;
}

bool CFrame::setSize(CCoord width, CCoord height) {
   // The size in view units sets the window's pixels: a frame of 400 x 300 gets a 400 x 300
   // window.
   if (width == getWidth() && height == getHeight())
      return false;
   // Left and top stay: (10, 20, 110, 220) resized to 300 x 200 becomes (10, 20, 310, 220).
   setViewSize(CRect(size.left, size.top, size.left + width, size.top + height));
   return true;
}

void CFrame::setViewSize(const CRect& rect, bool doInvalid) {
   CViewContainer::setViewSize(rect, doInvalid);
   if (platformFrame) {
      platformFrame->setGeometry(CRect(0., 0., getWidth(), getHeight()));
      if (auto* connection = X11::Connection::get())
         connection->flush();
   }
}

bool CFrame::setZoom(double zoomFactor) {
   // Written as a negation so that NaN is refused along with 0 and negatives.
   if (!(zoomFactor > 0.))
      return false;
   zoom = zoomFactor;
   // Replaces the whole transform; at zoom 2 the frame point (10, 5) lands on window pixel (20,
   // 10).
   setTransform(CGraphicsTransform().scale(zoomFactor, zoomFactor));
   return true;
}

void CFrame::invalidRect(const CRect& rect) {
   // rect is in frame coordinates and is mapped to window pixels; nothing is recorded while closed
   // or hidden.
   if (platformFrame && isVisible())
      platformFrame->invalidate(getTransform().transform(rect));
}

void CFrame::invalid() {
   markDirty(true);
   if (platformFrame)
      platformFrame->invalidateAll();
}

void CFrame::registerMouseObserver(IMouseObserver* observer) {
   // A null or already registered observer is ignored; observers are called in registration order.
   if (observer && std::find(mouseObservers.begin(), mouseObservers.end(), observer) == mouseObservers.end())
      mouseObservers.push_back(observer);
}

void CFrame::unregisterMouseObserver(IMouseObserver* observer) {
   mouseObservers.erase(std::remove(mouseObservers.begin(), mouseObservers.end(), observer),
                        mouseObservers.end());
}

void CFrame::registerKeyboardHook(IKeyboardHook* hook) {
   if (hook && std::find(keyboardHooks.begin(), keyboardHooks.end(), hook) == keyboardHooks.end())
      keyboardHooks.push_back(hook);
}

void CFrame::unregisterKeyboardHook(IKeyboardHook* hook) {
   keyboardHooks.erase(std::remove(keyboardHooks.begin(), keyboardHooks.end(), hook), keyboardHooks.end());
}

std::optional<ModalViewSessionID> CFrame::beginModalViewSession(CView* view) {
   if (!view || modalView)
      return std::nullopt;
   // A view anywhere in the tree stays where it is; only an outside view is added, and the flag
   // makes the end of the session remove it.
   modalViewAdded = !isChild(view, true);
   if (modalViewAdded)
      addView(view);
   modalView = view;
   // Ids start at 1, so the initial 0 never matches a session.
   modalSession = ++lastSessionID;
   // Hovered views beneath get their exit before the modal view takes the input.
   clearMouseViews(CButtonState());
   if (view->wantsFocus())
      setFocusView(view);
   return modalSession;
}

bool CFrame::endModalViewSession(ModalViewSessionID sessionID) {
   // A stale id or one from another session is refused.
   if (!modalView || sessionID != modalSession)
      return false;
   CView* view = modalView;
   modalView = nullptr;
   // Focus is dropped without calling looseFocus.
   if (focusView == view)
      focusView = nullptr;
   if (modalViewAdded)
      removeView(view, true);
   modalViewAdded = false;
   return true;
}

void CFrame::setFocusView(CView* view) {
   if (view == focusView)
      return;
   // The shared pointers keep both views alive while their callbacks run, even if a callback
   // removes them.
   SharedPointer<CView> previous(focusView), next(view);
   focusView = view;
   if (previous)
      previous->looseFocus();
   // If looseFocus moved the focus elsewhere, takeFocus is skipped for the superseded view.
   if (next && focusView == view)
      next->takeFocus();
}

void CFrame::setCursor(CCursorType type) {
   if (!platformFrame)
      return;
   if (auto* connection = X11::Connection::get())
      platformFrame->setCursor(connection->cursor(type));
}

// Drops every pointer the frame keeps to the view, without exit or focus callbacks.
void CFrame::onViewRemoved(CView* view) {
   if (focusView == view)
      focusView = nullptr;
   if (modalView == view) {
      modalView = nullptr;
      modalViewAdded = false;
   }
   mouseViews.erase(std::remove_if(mouseViews.begin(), mouseViews.end(),
                                   [view](const SharedPointer<CView>& v) { return v.get() == view; }),
                    mouseViews.end());
}

bool CFrame::inputBlocked() const {
   return !platformFrame || platformFrame->dialogRunning();
}

void CFrame::platformDrawRect(CDrawContext* context, const CRect& windowRect) {
   context->saveGlobalState();
   context->setClipRect(windowRect);
   // The background is drawn in window pixels; the children draw under the zoom, so the update
   // rect is mapped back, e.g. at zoom 2 window rect (0, 0, 100, 50) becomes (0, 0, 50, 25).
   drawBackgroundRect(context, windowRect);
   {
      // Scoped so the zoom is popped before the global state is restored.
      CDrawContext::Transform zoomTransform(*context, getTransform());
      drawChildren(context, getTransform().inverse().transform(windowRect));
   }
   context->restoreGlobalState();
   markDirty(false);
}

void CFrame::platformOnMouseDown(const CPoint& where, const CButtonState& buttons) {
   if (inputBlocked())
      return;
   // Keeps the frame alive if a handler closes it.
   SharedPointer<CFrame> guard(this);
   const CPoint framePoint = getTransform().inverse().transform(where);
   // Hover is brought up to date first, so enter and exit calls come before the press.
   updateMouseViews(framePoint, buttons);
   const auto observers = mouseObservers;
   for (auto* observer : observers) {
      if (observer->onMouseDown(this, framePoint, buttons) == kMouseEventHandled) {
         // The matching mouse up is dropped too.
         mouseSwallowed = true;
         return;
      }
   }
   mouseSwallowed = false;
   if (modalView) {
      // Only the modal view gets input; a click elsewhere ends the focus (a text field commits).
      CPoint p(framePoint);
      if (CView* parent = modalView->getParentView())
         parent->frameToLocal(p);
      // The hit test runs in the parent's space, where the modal view's rectangle lives.
      if (!modalView->isVisible() || !modalView->hitTest(p, buttons)) {
         setFocusView(nullptr);
         mouseSwallowed = true;
         return;
      }
   }
   SharedPointer<CView> target(getViewAt(framePoint, true));
   // A press on another view ends the focus before that view sees the press.
   if (focusView && target != focusView)
      setFocusView(nullptr);
   CPoint p(where);
   // The inherited handler gets the window point, which is the frame's parent space, not
   // framePoint.
   CViewContainer::onMouseDown(p, buttons);
   // isAttached is checked again because handling the press may have removed the target.
   if (target && target->wantsFocus() && target->isAttached() && focusView != target)
      setFocusView(target);
}

void CFrame::platformOnMouseUp(const CPoint& where, const CButtonState& buttons) {
   SharedPointer<CFrame> guard(this);
   if (mouseSwallowed) {
      mouseSwallowed = false;
      return;
   }
   CPoint p(where);
   // The release is delivered even while input is blocked, so a pressed view still gets its up;
   // only the hover update waits.
   CViewContainer::onMouseUp(p, buttons);
   if (!inputBlocked())
      updateMouseViews(getTransform().inverse().transform(where), buttons);
}

void CFrame::platformOnMouseMoved(const CPoint& where, const CButtonState& buttons) {
   if (inputBlocked())
      return;
   SharedPointer<CFrame> guard(this);
   const CPoint framePoint = getTransform().inverse().transform(where);
   const auto observers = mouseObservers;
   for (auto* observer : observers)
      if (observer->onMouseMoved(this, framePoint, buttons) == kMouseEventHandled)
         return;
   updateMouseViews(framePoint, buttons);
   CPoint p(where);
   CViewContainer::onMouseMoved(p, buttons);
}

void CFrame::platformOnMouseWheel(const CPoint& where, CMouseWheelAxis axis, float distance,
                                  const CButtonState& buttons) {
   // The wheel is ignored for the whole modal session.
   if (inputBlocked() || modalView)
      return;
   SharedPointer<CFrame> guard(this);
   CViewContainer::onWheel(where, axis, distance, buttons);
}

void CFrame::platformOnMouseExited() {
   SharedPointer<CFrame> guard(this);
   clearMouseViews(CButtonState());
}

bool CFrame::platformOnKeyDown(VstKeyCode& key) {
   if (inputBlocked())
      return false;
   SharedPointer<CFrame> guard(this);
   // A hook may unregister itself while it runs.
   for (auto* hook : std::vector<IKeyboardHook*>(keyboardHooks))
      if (hook->onKeyDown(key, this) == 1)
         return true;
   // With a focus view, the modal view is not asked even when the focus view declines the key.
   if (focusView)
      return SharedPointer<CView>(focusView)->onKeyDown(key) == 1;
   if (modalView)
      return SharedPointer<CView>(modalView)->onKeyDown(key) == 1;
   return false;
}

bool CFrame::platformOnKeyUp(VstKeyCode& key) {
   if (inputBlocked())
      return false;
   SharedPointer<CFrame> guard(this);
   for (auto* hook : std::vector<IKeyboardHook*>(keyboardHooks))
      if (hook->onKeyUp(key, this) == 1)
         return true;
   // Key releases reach only the hooks and the focus view.
   if (focusView)
      return SharedPointer<CView>(focusView)->onKeyUp(key) == 1;
   return false;
}

namespace {

// The point in the space of the view's own rectangle.
CPoint pointForView(CView* view, const CPoint& framePoint) {
   CPoint p(framePoint);
   if (CView* parent = view->getParentView())
      parent->frameToLocal(p);
   return p;
}

} // namespace

void CFrame::updateMouseViews(const CPoint& framePoint, const CButtonState& buttons) {
   // The chain of views under the pointer, outermost first.
   std::vector<SharedPointer<CView>> chain;
   const CViewContainer* container = this;
   CPoint p(framePoint);
   // Descends through the topmost view at each level, stopping at empty space or a view with the
   // mouse disabled.
   while (container) {
      CView* view = container->getViewAt(p, false);
      if (!view || !view->getMouseEnabled())
         break;
      chain.emplace_back(view);
      container = view->asViewContainer();
      if (container)
         p = container->toChildSpace(p);
   }
   // During a modal session nothing hovers unless the outermost view under the pointer is the
   // modal view.
   if (modalView && (chain.empty() || chain.front() != modalView))
      chain.clear();

   const auto contains = [](const std::vector<SharedPointer<CView>>& list, CView* view) {
      return std::any_of(list.begin(), list.end(),
                         [view](const SharedPointer<CView>& v) { return v.get() == view; });
   };
   // The copy keeps the old views alive through their exit calls, and mouseViews already holds the
   // new chain during callbacks.
   const auto previous = mouseViews;
   mouseViews = chain;
   // Exits go innermost first; entries below go outermost first.
   for (auto it = previous.rbegin(); it != previous.rend(); ++it) {
      CView* view = *it;
      if (contains(chain, view))
         continue;
      CPoint where = pointForView(view, framePoint);
      view->onMouseExited(where, buttons);
      // The observer list is copied so an observer may unregister while being called.
      for (auto* observer : std::vector<IMouseObserver*>(mouseObservers))
         observer->onMouseExited(view, this);
   }
   for (const auto& view : chain) {
      if (contains(previous, view))
         continue;
      CPoint where = pointForView(view, framePoint);
      view->onMouseEntered(where, buttons);
      for (auto* observer : std::vector<IMouseObserver*>(mouseObservers))
         observer->onMouseEntered(view, this);
   }
}

void CFrame::clearMouseViews(const CButtonState& buttons) {
   // Moving out first means a re-entrant call sees an empty chain; clear makes the moved-from
   // vector empty for certain.
   const auto previous = std::move(mouseViews);
   mouseViews.clear();
   for (auto it = previous.rbegin(); it != previous.rend(); ++it) {
      CView* view = *it;
      // A default point, since no pointer position is known here.
      CPoint where;
      view->onMouseExited(where, buttons);
      for (auto* observer : std::vector<IMouseObserver*>(mouseObservers))
         observer->onMouseExited(view, this);
   }
}

} // namespace VSTGUI
