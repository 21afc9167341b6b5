/*
 * Owns one X connection and one top-level window on it. The constructor connects, then creates,
 * names and maps the window, and a window manager's close request later reaches pump as a client
 * message. ok() reports whether the constructor got that far. resize, pump, capture and
 * saveScreenshot all share the connection, and destroyWindow may drop the window before the
 * destructor drops the connection. capture reads the window back through the server, so it
 * includes whatever an embedded child has drawn, and saveScreenshot writes that capture to a PNG
 * through cairo.
 */
#include "ParentWindow.h"

#include <cairo.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace host {

namespace {
// Asks the server for the atom of a name, creating it if absent (only_if_exists is 0); a failed
// reply yields 0.
uint32_t internAtom(xcb_connection_t* c, const char* name) {
   auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
   auto* reply = xcb_intern_atom_reply(c, cookie, nullptr);
   const uint32_t atom = reply ? reply->atom : 0;
   std::free(reply);
   return atom;
}
} // namespace

ParentWindow::ParentWindow(uint32_t width, uint32_t height, const std::string& title, int16_t x, int16_t y)
    : width_(width), height_(height) {
   int screenIndex = 0;
   // Given null, xcb_connect reads DISPLAY and stores that display's screen number in screenIndex;
   // on failure window_ stays 0, so ok() is false.
   connection_ = xcb_connect(nullptr, &screenIndex);
   if (!connection_ || xcb_connection_has_error(connection_))
      return;
   auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
   // Steps the roots iterator to that screen; for DISPLAY ":0.1" it advances once.
   for (int i = 0; i < screenIndex; ++i)
      xcb_screen_next(&it);
   xcb_screen_t* screen = it.data;

   window_ = xcb_generate_id(connection_);
   const uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK;
   // The values must follow the bit order of mask: background pixel first, then event mask.
   const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
   xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, x, y,
                     static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                     XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, mask, values);
   xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                       static_cast<uint32_t>(title.size()), title.data());
   // Listing WM_DELETE_WINDOW in WM_PROTOCOLS makes a window manager send a client message on
   // close instead of killing the client.
   const uint32_t protocols = internAtom(connection_, "WM_PROTOCOLS");
   deleteAtom_ = internAtom(connection_, "WM_DELETE_WINDOW");
   xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, protocols, XCB_ATOM_ATOM, 32, 1,
                       &deleteAtom_);
   xcb_map_window(connection_, window_);
   // This is a round trip: waiting for the reply flushes the queue and ensures the server has
   // created and mapped the window before its id is handed on.
   std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

ParentWindow::~ParentWindow() {
   destroyWindow();
   if (connection_)
      xcb_disconnect(connection_);
}

void ParentWindow::destroyWindow() {
   // Clearing window_ afterwards makes a second call and the destructor skip it, and makes ok()
   // and capture report no window; the flush makes the destruction take effect now.
   if (!window_ || !connection_)
      return;
   xcb_destroy_window(connection_, window_);
   xcb_flush(connection_);
   window_ = 0;
}

void ParentWindow::resize(uint32_t width, uint32_t height) {
   width_ = width;
   height_ = height;
   const uint32_t values[] = {width, height};
   xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
   xcb_flush(connection_);
}

bool ParentWindow::pump() {
   while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      // The high bit marks events sent by another client, as a window manager's close message is,
      // so it is masked off before comparing.
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
         auto* msg = reinterpret_cast<xcb_client_message_event_t*>(event);
         if (msg->data.data32[0] == deleteAtom_)
            closed_ = true;
      }
      std::free(event);
   }
   // Never blocks: it drains only events already queued, so callers wait on descriptor() first.
   return !closed_ && !xcb_connection_has_error(connection_);
}

int ParentWindow::descriptor() const {
   return connection_ ? xcb_get_file_descriptor(connection_) : -1;
}

bool ParentWindow::capture(std::vector<uint32_t>& pixels) const {
   if (!window_)
      return false;
   // With all planes (~0u) in Z format the reply holds packed pixels; the read goes through the
   // server, so it sees the embedded editor's content too.
   auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0,
                               static_cast<uint16_t>(width_), static_cast<uint16_t>(height_), ~0u);
   xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
   if (!reply)
      return false;
   const int length = xcb_get_image_data_length(reply);
   const uint8_t* data = xcb_get_image_data(reply);
   const size_t count = static_cast<size_t>(width_) * height_;
   // Needs at least four bytes per pixel, and shallower depths are refused: a 300×200 window gives
   // 60000 pixels, so it needs at least 240000 bytes.
   bool ok = reply->depth >= 24 && static_cast<size_t>(length) >= count * 4;
   if (ok) {
      pixels.resize(count);
      for (size_t i = 0; i < count; ++i) {
         uint32_t v;
         std::memcpy(&v, data + 4 * i, 4);
         // At depth 24 the top byte carries no colour; clearing it leaves 0xRRGGBB.
         pixels[i] = v & 0xffffffu;
      }
   }
   std::free(reply);
   return ok;
}

bool ParentWindow::saveScreenshot(const std::string& pngPath) const {
   std::vector<uint32_t> pixels;
   if (!capture(pixels))
      return false;
   // RGB24 stores each pixel as a 32-bit word with the top byte unused, the same layout capture
   // returns.
   cairo_surface_t* surface =
       cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width_), static_cast<int>(height_));
   // Cairo requires a flush before writing surface memory directly and mark_dirty after. Rows are
   // copied one by one because the stride can exceed width × 4.
   cairo_surface_flush(surface);
   unsigned char* dst = cairo_image_surface_get_data(surface);
   const int stride = cairo_image_surface_get_stride(surface);
   for (uint32_t y = 0; y < height_; ++y)
      std::memcpy(dst + static_cast<size_t>(y) * static_cast<size_t>(stride),
                  &pixels[static_cast<size_t>(y) * width_], width_ * 4);
   cairo_surface_mark_dirty(surface);
   const bool ok = cairo_surface_write_to_png(surface, pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
   cairo_surface_destroy(surface);
   return ok;
}

} // namespace host
