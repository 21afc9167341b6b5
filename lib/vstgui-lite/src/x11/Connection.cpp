/*
 * Owns the process's single xcb connection to the X server and routes its events to registered
 * window handlers, driven by a run loop. open creates it once, and close destroys it or, during
 * dispatch, defers the delete; a generation counter lets dispatch scopes see that the connection
 * was replaced. Events read during round trips are stashed and replayed in order, runs of motion
 * events for one window are merged, and a client message sent to a hidden input-only window brings
 * the run loop back when work is left. When the outermost dispatch scope ends, pending paints run,
 * output is flushed, deferred objects are deleted and leftover events are handled.
 */
#include "Connection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <xcb/shm.h>
#include <xcb/xcb_cursor.h>

namespace VSTGUI::X11 {

namespace {

// Plain pointers and counters only: nothing here runs code when the library is loaded.
Connection* theConnection = nullptr;
// Bumped on each open and each close.
uint64_t connectionGeneration = 0;
// Set by close during dispatch and acted on in endDispatch.
bool closeRequested = false;

// Key, button and motion events share the button-press layout, so one cast reads their event
// window. Other types give XCB_WINDOW_NONE, for which dispatch normally finds no handler.
xcb_window_t eventWindow(const xcb_generic_event_t* event, uint8_t type) {
   switch (type) {
   case XCB_KEY_PRESS:
   case XCB_KEY_RELEASE:
   case XCB_BUTTON_PRESS:
   case XCB_BUTTON_RELEASE:
   case XCB_MOTION_NOTIFY:
      return reinterpret_cast<const xcb_button_press_event_t*>(event)->event;
   case XCB_ENTER_NOTIFY:
   case XCB_LEAVE_NOTIFY:
      return reinterpret_cast<const xcb_enter_notify_event_t*>(event)->event;
   case XCB_FOCUS_IN:
   case XCB_FOCUS_OUT:
      return reinterpret_cast<const xcb_focus_in_event_t*>(event)->event;
   case XCB_EXPOSE:
      return reinterpret_cast<const xcb_expose_event_t*>(event)->window;
   case XCB_DESTROY_NOTIFY:
      return reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
   case XCB_UNMAP_NOTIFY:
      return reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window;
   case XCB_MAP_NOTIFY:
      return reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
   case XCB_CONFIGURE_NOTIFY:
      return reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
   case XCB_REPARENT_NOTIFY:
      return reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
   case XCB_CLIENT_MESSAGE:
      return reinterpret_cast<const xcb_client_message_event_t*>(event)->window;
   default:
      return XCB_WINDOW_NONE;
   }
}

// Only a server on this machine can attach our memory; one reached over the network (ssh forwarding
// included) might attach a segment of its own machine with the same number.
bool isLocal(xcb_connection_t* connection) {
   sockaddr_storage address{};
   socklen_t length = sizeof(address);
   // A failing getsockname counts as not local.
   const int fd = xcb_get_file_descriptor(connection);
   if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return false;
   return address.ss_family == AF_UNIX;
}

} // namespace

Connection* Connection::get() {
   return theConnection;
}

void Connection::open(IRunLoop* runLoop) {
   // Does nothing if a connection exists or no run loop is given. A failed setUp leaves no
   // connection and the generation unchanged.
   if (theConnection || !runLoop)
      return;
   auto* connection = new Connection();
   if (!connection->setUp(runLoop)) {
      delete connection;
      return;
   }
   theConnection = connection;
   ++connectionGeneration;
}

void Connection::close() {
   if (!theConnection)
      return;
   if (theConnection->dispatchDepth > 0) {
      closeRequested = true; // finished by the outermost dispatch scope
      return;
   }
   delete theConnection;
   theConnection = nullptr;
   ++connectionGeneration;
}

bool Connection::setUp(IRunLoop* loop) {
   int screenNumber = 0;
   // A null display name lets xcb use the DISPLAY environment variable and report the screen
   // number.
   connection = xcb_connect(nullptr, &screenNumber);
   if (!connection || xcb_connection_has_error(connection))
      return false;

   const xcb_setup_t* setup = xcb_get_setup(connection);
   auto screens = xcb_setup_roots_iterator(setup);
   // A screen number past the last screen fails; the destructor then disconnects.
   for (int i = 0; screens.rem && i < screenNumber; ++i)
      xcb_screen_next(&screens);
   if (!screens.rem)
      return false;
   screenInfo = screens.data;

   for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
      // Direct image upload needs 32 bits per pixel, LSB-first byte order and depth 24 or 32; the
      // last format matching the root depth decides.
      if (formats.data->depth == screenInfo->root_depth)
         imageFormatOK = formats.data->bits_per_pixel == 32 &&
                         setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST &&
                         (screenInfo->root_depth == 24 || screenInfo->root_depth == 32);
   }
   // The server gives the length in 4-byte units; times 4 gives bytes.
   maxRequest = xcb_get_maximum_request_length(connection) * 4;
   const auto* shm = xcb_get_extension_data(connection, &xcb_shm_id);
   // shmCompletion stays 0 unless the extension exists and the server is local, and dispatch
   // treats 0 as off.
   if (shm && shm->present && isLocal(connection))
      shmCompletion = static_cast<uint8_t>(shm->first_event + XCB_SHM_COMPLETION);

   static constexpr const char* atomNames[kNumAtoms] = {
       "_XEMBED_INFO", "_VSTGUI_LITE_WAKE_UP", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_POPUP_MENU"};
   xcb_intern_atom_cookie_t cookies[kNumAtoms];
   // All requests are sent before any reply is awaited; an atom whose reply fails keeps its
   // earlier value.
   for (int i = 0; i < kNumAtoms; ++i)
      cookies[i] =
          xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(atomNames[i])), atomNames[i]);
   for (int i = 0; i < kNumAtoms; ++i) {
      if (auto* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr)) {
         atoms[i] = reply->atom;
         std::free(reply);
      }
   }

   wakeWindow = xcb_generate_id(connection);
   // A 1x1 input-only window that is never mapped, used only as the wake-up target.
   xcb_create_window(connection, XCB_COPY_FROM_PARENT, wakeWindow, screenInfo->root, -1, -1, 1, 1, 0,
                     XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
   keyboardReady = keyboardState.setup(connection);

   runLoop = loop;
   registeredWithRunLoop = true;
   // The run loop calls onEvent when the socket is readable.
   runLoop->registerEventHandler(xcb_get_file_descriptor(connection), this);
   xcb_flush(connection);
   return true;
}

Connection::~Connection() {
   // Deferred objects are destroyed first, while the connection still exists.
   graveyard.clear();
   for (auto* event : stash)
      std::free(event);
   if (registeredWithRunLoop && runLoop)
      runLoop->unregisterEventHandler(this);
   if (connection) {
      for (auto& [type, cursor] : cursors)
         if (cursor != XCB_CURSOR_NONE)
            xcb_free_cursor(connection, cursor);
      if (cursorContext)
         xcb_cursor_context_free(cursorContext);
      if (wakeWindow)
         xcb_destroy_window(connection, wakeWindow);
      xcb_disconnect(connection);
   }
}

bool Connection::isBroken() const {
   return broken || xcb_connection_has_error(connection);
}

void Connection::markBroken() {
   if (broken)
      return;
   broken = true;
   // A dead connection reads as end-of-file forever; stop the run loop from calling us for it.
   if (registeredWithRunLoop && runLoop)
      runLoop->unregisterEventHandler(this);
   registeredWithRunLoop = false;
}

xcb_cursor_t Connection::cursor(CCursorType type) {
   // Each type is loaded once and cached. A failed cursor context is not cached, so the next call
   // retries.
   if (auto it = cursors.find(type); it != cursors.end())
      return it->second;
   if (!cursorContext &&
       xcb_cursor_context_new(connection, const_cast<xcb_screen_t*>(screenInfo), &cursorContext) < 0) {
      cursorContext = nullptr;
      // Loading makes round trips that can read events into xcb's queue; afterRoundTrip stashes
      // them.
      afterRoundTrip();
      return XCB_CURSOR_NONE;
   }
   // Types with no case below use left_ptr.
   const char* name = "left_ptr";
   switch (type) {
   case kCursorWait:
      name = "watch";
      break;
   case kCursorHSize:
      name = "sb_h_double_arrow";
      break;
   case kCursorVSize:
      name = "sb_v_double_arrow";
      break;
   case kCursorSizeAll:
      name = "fleur";
      break;
   case kCursorNESWSize:
      name = "bottom_left_corner";
      break;
   case kCursorNWSESize:
      name = "bottom_right_corner";
      break;
   case kCursorCopy:
      name = "copy";
      break;
   case kCursorNotAllowed:
      name = "crossed_circle";
      break;
   case kCursorHand:
      name = "hand2";
      break;
   case kCursorIBeam:
      name = "xterm";
      break;
   case kCursorDefault:
      break;
   }
   const xcb_cursor_t cursor = xcb_cursor_load_cursor(cursorContext, name);
   cursors[type] = cursor;
   afterRoundTrip();
   return cursor;
}

void Connection::registerWindow(xcb_window_t window, WindowHandler* handler) {
   windows[window] = handler;
}

void Connection::unregisterWindow(xcb_window_t window) {
   if (auto it = windows.find(window); it != windows.end()) {
      // Drops the pending paint so paintAll never calls a handler whose window is gone.
      forgetPaint(it->second);
      windows.erase(it);
   }
}

void Connection::needsPaint(WindowHandler* handler) {
   // Each handler is queued once. Paints run only in endDispatch, so outside dispatch a wake-up
   // makes the run loop call in.
   if (std::find(pendingPaint.begin(), pendingPaint.end(), handler) == pendingPaint.end())
      pendingPaint.push_back(handler);
   if (dispatchDepth == 0)
      wakeUp();
}

void Connection::forgetPaint(WindowHandler* handler) {
   pendingPaint.erase(std::remove(pendingPaint.begin(), pendingPaint.end(), handler), pendingPaint.end());
}

void Connection::flush() {
   if (broken)
      return;
   xcb_flush(connection);
   collectQueued();
   // The run loop wakes only when the socket is readable, so events already read into the stash
   // would wait without a wake-up.
   if (!stash.empty() && dispatchDepth == 0)
      wakeUp();
}

void Connection::collectQueued() {
   while (auto* event = xcb_poll_for_queued_event(connection))
      stash.push_back(event);
}

bool Connection::hasArrived(uint8_t type, uint32_t sequence) {
   // Unlike collectQueued, this also reads the socket. The type is compared without the sent-event
   // bit, matched on the full sequence number.
   while (auto* event = xcb_poll_for_event(connection))
      stash.push_back(event);
   return std::any_of(stash.begin(), stash.end(), [&](const xcb_generic_event_t* event) {
      return (event->response_type & ~0x80) == type && event->full_sequence == sequence;
   });
}

// Outside dispatch the object is destroyed here, as the unique_ptr leaves scope; inside, it lives
// until endDispatch clears the graveyard.
void Connection::deleteLater(std::unique_ptr<Disposable> object) {
   if (dispatchDepth > 0)
      graveyard.push_back(std::move(object));
}

void Connection::afterRoundTrip() {
   collectQueued();
   if (!stash.empty() && dispatchDepth == 0)
      wakeUp();
}

void Connection::wakeUp() {
   // Only one wake-up is outstanding at a time; dispatch clears the flag when the message comes
   // back.
   if (wakeUpPosted || broken)
      return;
   xcb_client_message_event_t message{};
   message.response_type = XCB_CLIENT_MESSAGE;
   message.format = 32;
   message.window = wakeWindow;
   message.type = atoms[kWakeUp];
   // With an empty event mask the server hands the event to the window's creator: this connection.
   xcb_send_event(connection, 0, wakeWindow, XCB_EVENT_MASK_NO_EVENT,
                  reinterpret_cast<const char*>(&message));
   wakeUpPosted = true;
   xcb_flush(connection);
   // Flushing may read events into xcb's queue, so they are collected.
   collectQueued();
}

void Connection::onEvent() {
   // The scope raises the dispatch depth; the outermost one runs endDispatch when it ends, even on
   // this early return.
   DispatchScope scope;
   if (broken)
      return;
   dispatchAvailable(true);
   if (xcb_connection_has_error(connection))
      markBroken();
}

void Connection::dispatchAvailable(bool readSocket) {
   const auto next = [&]() -> xcb_generic_event_t* {
      // Stashed events come first, so events keep their arrival order.
      if (!stash.empty()) {
         auto* event = stash.front();
         stash.erase(stash.begin());
         return event;
      }
      // With readSocket false, only events already in xcb's queue are taken and the socket is not
      // read.
      return readSocket ? xcb_poll_for_event(connection) : xcb_poll_for_queued_event(connection);
   };
   xcb_generic_event_t* heldMotion = nullptr;
   // Stops if the connection breaks, close is requested or a handler replaced the connection.
   while (!broken && !closeRequested && theConnection == this) {
      auto* event = next();
      if (!event)
         break;
      const bool isMotion = (event->response_type & ~0x80) == XCB_MOTION_NOTIFY;
      // A held motion is dropped if the next event is motion for the same window, and otherwise
      // dispatched first. M1(A), M2(A), Press(A), M3(B) drop M1, dispatch M2 before Press, and
      // dispatch M3 after the loop.
      if (heldMotion) {
         const bool sameWindow =
             isMotion && reinterpret_cast<xcb_motion_notify_event_t*>(heldMotion)->event ==
                             reinterpret_cast<xcb_motion_notify_event_t*>(event)->event;
         if (!sameWindow)
            dispatch(heldMotion);
         std::free(heldMotion);
         heldMotion = nullptr;
      }
      if (isMotion) {
         heldMotion = event;
         continue;
      }
      dispatch(event);
      std::free(event);
   }
   if (heldMotion) {
      if (!broken && !closeRequested && theConnection == this)
         dispatch(heldMotion);
      std::free(heldMotion);
   }
}

void Connection::dispatch(const xcb_generic_event_t* event) {
   const uint8_t type = event->response_type & ~0x80;
   // Response type 0 is an X error, which is only counted.
   if (type == 0) {
      ++errors;
      return;
   }
   // Xkb events go to the keyboard state and no window.
   if (keyboardReady && type == keyboardState.firstEvent()) {
      keyboardState.handleXkbEvent(event);
      return;
   }
   // Shm completion events name their drawable rather than a window field.
   const xcb_window_t window = type == shmCompletion && shmCompletion != 0
                                   ? reinterpret_cast<const xcb_shm_completion_event_t*>(event)->drawable
                                   : eventWindow(event, type);
   if (window == wakeWindow) {
      // The wake-up message only clears the posted flag; its job was to make the run loop call
      // onEvent.
      wakeUpPosted = false;
      return;
   }
   if (auto it = windows.find(window); it != windows.end())
      it->second->handleEvent(event);
}

void Connection::paintAll() {
   // Moved out so paints requested during this pass are queued for the next one.
   auto pending = std::move(pendingPaint);
   pendingPaint.clear();
   for (size_t i = 0; i < pending.size(); ++i) {
      WindowHandler* handler = pending[i];
      // A handler painted earlier in this pass may have destroyed a later one.
      bool alive = false;
      for (auto& [window, h] : windows)
         alive = alive || h == handler;
      if (alive)
         handler->paintPending();
   }
}

Connection::DispatchScope::DispatchScope()
    : generation(connectionGeneration), active(theConnection != nullptr) {
   if (active)
      ++theConnection->dispatchDepth;
}

Connection::DispatchScope::~DispatchScope() {
   Connection* connection = theConnection;
   // A connection closed or replaced during the scope leaves nothing to finish.
   if (!active || !connection || generation != connectionGeneration)
      return;
   if (connection->dispatchDepth > 1) {
      --connection->dispatchDepth;
      return;
   }
   connection->endDispatch();
}

void Connection::endDispatch() {
   // Painting and flushing may read further events into xcb's queue; they are handled here, a few rounds
   // at most, and any left over bring the run loop back.
   for (int round = 0; round < 4; ++round) {
      if (!closeRequested && !broken)
         dispatchAvailable(false);
      // At depth 0, close deletes at once, deleteLater destroys immediately and needsPaint posts a
      // wake-up rather than relying on this round.
      dispatchDepth = 0;
      if (closeRequested) {
         closeRequested = false;
         Connection::close();
         return;
      }
      paintAll();
      if (!broken) {
         xcb_flush(connection);
         collectQueued();
      }
      graveyard.clear();
      if (stash.empty() || broken)
         return;
      // The next round dispatches as if inside a scope again.
      dispatchDepth = 1;
   }
   dispatchDepth = 0;
   wakeUp();
}

} // namespace VSTGUI::X11
