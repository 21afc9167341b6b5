#include "SharedBuffer.h"

#include "Connection.h"

#include <algorithm>
#include <cstdlib>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace VSTGUI::X11 {

std::unique_ptr<SharedBuffer> SharedBuffer::create(int width, int height) {
   Connection* connection = Connection::get();
   if (!connection || !connection->canShareMemory() || !connection->canPutImage() || width <= 0 ||
       height <= 0)
      return nullptr;
   const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
   const int id =
       shmget(IPC_PRIVATE, static_cast<size_t>(stride) * static_cast<size_t>(height), IPC_CREAT | 0600);
   if (id < 0)
      return nullptr;
   void* memory = shmat(id, nullptr, 0);
   if (memory == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return nullptr;
   }
   xcb_connection_t* x = connection->xcb();
   const xcb_shm_seg_t segment = xcb_generate_id(x);
   xcb_generic_error_t* error =
       xcb_request_check(x, xcb_shm_attach_checked(x, segment, static_cast<uint32_t>(id), 1));
   connection->afterRoundTrip();
   // Marked for removal at once: the segment goes when the server and we have both detached, also if
   // the process dies.
   shmctl(id, IPC_RMID, nullptr);
   if (error) {
      std::free(error);
      shmdt(memory);
      return nullptr;
   }
   std::unique_ptr<SharedBuffer> buffer(new SharedBuffer());
   buffer->segment = segment;
   buffer->memory = memory;
   buffer->width = width;
   buffer->height = height;
   buffer->image = cairo_image_surface_create_for_data(static_cast<unsigned char*>(memory),
                                                       CAIRO_FORMAT_RGB24, width, height, stride);
   return buffer;
}

SharedBuffer::~SharedBuffer() {
   cairo_surface_destroy(image);
   // The detach runs after every put already sent; the server keeps its own mapping until then.
   if (Connection* connection = Connection::get(); connection && !connection->isBroken()) {
      xcb_shm_detach(connection->xcb(), segment);
      connection->flush();
   }
   shmdt(memory);
}

void SharedBuffer::put(xcb_window_t window, xcb_gcontext_t gc, const CRect& rect, bool last) {
   Connection* connection = Connection::get();
   if (!connection)
      return;
   const auto cookie = xcb_shm_put_image(
       connection->xcb(), window, gc, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
       static_cast<uint16_t>(rect.left), static_cast<uint16_t>(rect.top),
       static_cast<uint16_t>(rect.getWidth()), static_cast<uint16_t>(rect.getHeight()),
       static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.top), connection->screen()->root_depth,
       XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, segment, 0);
   if (last)
      lastPut = cookie.sequence;
   unread.push_back(rect);
}

bool SharedBuffer::takeCompletion(const xcb_generic_event_t* event) {
   Connection* connection = Connection::get();
   if (!connection || (event->response_type & ~0x80) != connection->shmCompletionEvent())
      return false;
   if (event->full_sequence == lastPut)
      unread.clear();
   return true;
}

bool SharedBuffer::overlapsUnread(const std::vector<CRect>& rects) const {
   // A long list means reports are not coming in: treat it as an overlap, so that a round trip clears it.
   if (unread.size() > maxUnread)
      return true;
   return std::any_of(unread.begin(), unread.end(), [&](const CRect& put) {
      return std::any_of(rects.begin(), rects.end(), [&](const CRect& r) { return r.rectOverlap(put); });
   });
}

void SharedBuffer::waitUntilRead(const std::vector<CRect>& rects) {
   Connection* connection = Connection::get();
   if (!connection || !overlapsUnread(rects))
      return;
   // Usually the report is already in the socket, only not handled yet.
   if (!connection->hasArrived(connection->shmCompletionEvent(), lastPut)) {
      // The server runs requests in order: once it answers, it has read the memory for every earlier put.
      xcb_connection_t* x = connection->xcb();
      std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
      connection->afterRoundTrip();
   }
   unread.clear();
}

} // namespace VSTGUI::X11
