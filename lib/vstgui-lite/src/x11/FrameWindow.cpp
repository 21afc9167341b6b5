/*
 * Hosts a CFrame in an X child window of the host's parent window and turns X input into the
 * frame's platform calls. open checks that the parent exists, creates and maps the child, and sets
 * the property that XEmbed hosts read. handleInput maps buttons, wheel clicks, motion, crossing
 * and keys to the frame, adding the double-click flag from the timing and distance between
 * presses. The window owns at most one pop-up chain and keeps a list of running file selectors;
 * shutdown closes both and gives back keyboard focus before destroying the window.
 */
#include "FrameWindow.h"

#include "PopupChain.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cfileselector.h"

#include <algorithm>
#include <cstdlib>

namespace VSTGUI::X11 {

namespace {

// Input events reach handleInput. Exposure, structure and focus events are selected too, but
// handleInput has no case for them.
constexpr uint32_t frameEventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                    XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                    XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                                    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
// A press counts as a double-click only when the same button comes again within 400 ms of the
// previous press, by server timestamps, and within 4 pixels of it on each axis.
constexpr xcb_timestamp_t doubleClickTime = 400; // ms
constexpr double doubleClickDistance = 4.;       // pixels

// Mod1 becomes kAlt and Mod4 becomes kApple, and every other X modifier bit is dropped. For
// example, state 0x41 (Shift and Mod4) gives kShift | kApple.
int32_t modifiersOf(uint16_t state) {
   int32_t bits = 0;
   if (state & XCB_MOD_MASK_SHIFT)
      bits |= kShift;
   if (state & XCB_MOD_MASK_CONTROL)
      bits |= kControl;
   if (state & XCB_MOD_MASK_1)
      bits |= kAlt;
   if (state & XCB_MOD_MASK_4)
      bits |= kApple;
   return bits;
}

// X reports button state as it was before the event, so a press event does not include the button
// that is being pressed.
int32_t heldButtonsOf(uint16_t state) {
   int32_t bits = 0;
   if (state & XCB_BUTTON_MASK_1)
      bits |= kLButton;
   if (state & XCB_BUTTON_MASK_2)
      bits |= kMButton;
   if (state & XCB_BUTTON_MASK_3)
      bits |= kRButton;
   return bits;
}

// X buttons 4 to 7 are the wheel: up, down, left, right.
bool isWheel(xcb_button_t button) {
   return button >= 4 && button <= 7;
}
// Buttons 4 and 5 scroll vertically and 6 and 7 horizontally. Buttons 4 (up) and 6 (left) give +1
// and the others give -1.
CMouseWheelAxis wheelAxis(xcb_button_t button) {
   return button <= 5 ? kMouseWheelAxisY : kMouseWheelAxisX;
}
float wheelDistance(xcb_button_t button) {
   return button == 4 || button == 6 ? 1.f : -1.f;
}

// 8 and 9 are the side buttons.
int32_t buttonBit(xcb_button_t button) {
   // Any other button, such as 10, gives 0, and both the press and the release handlers ignore 0.
   switch (button) {
   case 1:
      return kLButton;
   case 2:
      return kMButton;
   case 3:
      return kRButton;
   case 8:
      return kButton4;
   case 9:
      return kButton5;
   default:
      return 0;
   }
}

} // namespace

FrameWindow::FrameWindow(CFrame* frame) : frame(frame) {}

FrameWindow::~FrameWindow() {
   shutdown();
}

// Returns false without creating anything when there is no usable connection or the parent can't
// be queried.
bool FrameWindow::open(xcb_window_t parent, const CRect& pixels) {
   Connection* connection = Connection::get();
   if (!connection || connection->isBroken())
      return false;
   xcb_connection_t* x = connection->xcb();
   // The parent must exist; asking for its geometry is the cheapest way to know.
   auto* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, parent), nullptr);
   // Waiting for the reply lets xcb queue events that the descriptor won't report, so the run loop
   // has to be made to come back.
   connection->afterRoundTrip();
   if (!geometry)
      return false;
   std::free(geometry);
   if (!create(parent, pixels, false, frameEventMask))
      return false;
   // Hosts speaking XEmbed read the protocol version (0) and the "mapped" flag.
   const uint32_t xembedInfo[] = {0, 1};
   const xcb_atom_t atom = connection->atom(Connection::kXEmbedInfo);
   // The property uses its own atom as its type and holds two 32-bit items.
   xcb_change_property(x, XCB_PROP_MODE_REPLACE, id(), atom, atom, 32, 2, xembedInfo);
   map();
   connection->flush();
   return true;
}

// The steps run in this order: the pop-up is closed first, then the selectors are cancelled, then
// focus is handed back while our window still exists, and only then is the window destroyed.
void FrameWindow::shutdown() {
   if (popup) {
      popup->dismiss();
      releasePopup();
   }
   // The loop walks a copy because cancel may call removeDialog and change the vector while it is
   // iterated.
   const auto running = dialogs;
   for (auto* selector : running) {
      // The guard keeps the selector alive if cancelling releases its last other reference.
      SharedPointer<CNewFileSelector> guard(selector);
      selector->cancel();
   }
   dialogs.clear();
   releaseKeyboardFocus();
   destroy();
}

void FrameWindow::setPopup(std::unique_ptr<PopupChain> chain) {
   popup = std::move(chain);
}

// The chain may be running one of its own methods right now, so its deletion is left to the
// connection. With no connection, the reset frees it at once.
void FrameWindow::releasePopup() {
   if (!popup)
      return;
   if (Connection* connection = Connection::get())
      connection->deleteLater(std::move(popup));
   popup.reset();
}

// Adding a selector that is already listed does nothing.
void FrameWindow::addDialog(CNewFileSelector* selector) {
   if (std::find(dialogs.begin(), dialogs.end(), selector) == dialogs.end())
      dialogs.push_back(selector);
}

void FrameWindow::removeDialog(CNewFileSelector* selector) {
   dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), selector), dialogs.end());
}

// Only the first grab records who had focus. Repeated grabs only set focus again, so a release
// returns focus to the window that had it before the first grab. If the focus query fails,
// previousFocus keeps its current value.
void FrameWindow::grabKeyboardFocus() {
   Connection* connection = Connection::get();
   if (!connection || !alive())
      return;
   xcb_connection_t* x = connection->xcb();
   if (!hasKeyboardFocus) {
      if (auto* reply = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr)) {
         previousFocus = reply->focus;
         std::free(reply);
      }
      connection->afterRoundTrip();
   }
   xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, id(), XCB_CURRENT_TIME);
   hasKeyboardFocus = true;
   connection->flush();
}

// The flag is cleared first, so a second call does nothing. Focus is never handed to none or back
// to this window.
void FrameWindow::releaseKeyboardFocus() {
   if (!hasKeyboardFocus)
      return;
   hasKeyboardFocus = false;
   Connection* connection = Connection::get();
   if (!connection)
      return;
   // The previous focus may be gone meanwhile; the error that causes is counted and harmless.
   if (previousFocus != XCB_WINDOW_NONE && previousFocus != id())
      xcb_set_input_focus(connection->xcb(), XCB_INPUT_FOCUS_PARENT, previousFocus, XCB_CURRENT_TIME);
   previousFocus = XCB_WINDOW_NONE;
   connection->flush();
}

// Finds the window's top-left corner in root coordinates. For example, a window at (100, 50)
// inside a parent at (300, 200) on the root gives (400, 250). Returns (0, 0) when the window is
// gone or the query fails.
CPoint FrameWindow::rootOrigin() {
   Connection* connection = Connection::get();
   if (!connection || !alive())
      return {};
   xcb_connection_t* x = connection->xcb();
   CPoint origin;
   auto cookie = xcb_translate_coordinates(x, id(), connection->screen()->root, 0, 0);
   if (auto* reply = xcb_translate_coordinates_reply(x, cookie, nullptr)) {
      origin = CPoint(reply->dst_x, reply->dst_y);
      std::free(reply);
   }
   connection->afterRoundTrip();
   return origin;
}

void FrameWindow::setCursor(xcb_cursor_t cursor) {
   Connection* connection = Connection::get();
   if (!connection || !alive())
      return;
   const uint32_t values[] = {cursor};
   xcb_change_window_attributes(connection->xcb(), id(), XCB_CW_CURSOR, values);
   connection->flush();
}

void FrameWindow::paint(cairo_t* cr, const Region& region) {
   // The context spans the whole window. Each rectangle of the region is drawn by its own call, so
   // the frame redraws only the dirty parts.
   CDrawContext context(cr, CRect(0, 0, width(), height()));
   for (const auto& rect : region.getRects())
      frame->platformDrawRect(&context, rect);
}

// No focus request is sent: the window is already gone on the server, so the flag is only cleared.
// Running file selectors are left alone here.
void FrameWindow::serverDestroyed() {
   // The host destroyed its window (and ours with it) before closing the editor.
   if (popup) {
      popup->dismiss();
      releasePopup();
   }
   hasKeyboardFocus = false;
}

void FrameWindow::handleInput(const xcb_generic_event_t* event) {
   // The reference keeps the frame alive even if a callback closes the editor during the event.
   SharedPointer<CFrame> guard(frame);
   // The high bit only marks events sent by another client, so it is masked off before the type is
   // compared.
   switch (event->response_type & ~0x80) {
   case XCB_BUTTON_PRESS: {
      const auto* e = reinterpret_cast<const xcb_button_press_event_t*>(event);
      // A wheel click is a press and release of its own; it plays no part in double-clicks.
      if (isWheel(e->detail)) {
         frame->platformOnMouseWheel(CPoint(e->event_x, e->event_y), wheelAxis(e->detail),
                                     wheelDistance(e->detail),
                                     CButtonState(heldButtonsOf(e->state) | modifiersOf(e->state)));
         break;
      }
      const int32_t button = buttonBit(e->detail);
      if (!button)
         break;
      const CPoint where(e->event_x, e->event_y);
      CButtonState buttons(button | modifiersOf(e->state));
      // lastPressWasDouble stops a third quick press from being a double-click as well. For
      // example, presses at 1000, 1300, 1500 and 1700 ms give single, double, single, double. If
      // the new timestamp is earlier than the last, the unsigned difference wraps to a large
      // number and the press counts as single.
      const bool isDouble = !lastPressWasDouble && e->detail == lastPressButton &&
                            e->time - lastPressTime <= doubleClickTime &&
                            std::abs(where.x - lastPressPoint.x) <= doubleClickDistance &&
                            std::abs(where.y - lastPressPoint.y) <= doubleClickDistance;
      if (isDouble)
         buttons |= kDoubleClick;
      lastPressWasDouble = isDouble;
      lastPressTime = e->time;
      lastPressPoint = where;
      lastPressButton = e->detail;
      frame->platformOnMouseDown(where, buttons);
      break;
   }
   case XCB_BUTTON_RELEASE: {
      const auto* e = reinterpret_cast<const xcb_button_release_event_t*>(event);
      // Wheel releases and unknown buttons map to 0 and are dropped.
      if (const int32_t button = buttonBit(e->detail))
         frame->platformOnMouseUp(CPoint(e->event_x, e->event_y),
                                  CButtonState(button | modifiersOf(e->state)));
      break;
   }
   case XCB_MOTION_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
      frame->platformOnMouseMoved(CPoint(e->event_x, e->event_y),
                                  CButtonState(heldButtonsOf(e->state) | modifiersOf(e->state)));
      break;
   }
   case XCB_ENTER_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_enter_notify_event_t*>(event);
      // Entering the window is reported as a move to the point of entry.
      frame->platformOnMouseMoved(CPoint(e->event_x, e->event_y),
                                  CButtonState(heldButtonsOf(e->state) | modifiersOf(e->state)));
      break;
   }
   case XCB_LEAVE_NOTIFY:
      frame->platformOnMouseExited();
      break;
   case XCB_KEY_PRESS:
   case XCB_KEY_RELEASE: {
      const auto* e = reinterpret_cast<const xcb_key_press_event_t*>(event);
      Connection* connection = Connection::get();
      // Without a keyboard that is ready, key events are dropped.
      const Keyboard* keyboard = connection ? connection->keyboard() : nullptr;
      if (!keyboard)
         break;
      VstKeyCode key = keyboard->translate(e->detail, e->state);
      if ((event->response_type & ~0x80) == XCB_KEY_PRESS)
         frame->platformOnKeyDown(key);
      else
         frame->platformOnKeyUp(key);
      break;
   }
   default:
      break;
   }
}

} // namespace VSTGUI::X11
