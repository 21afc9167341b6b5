// A window's back buffer in memory the X server shares (MIT-SHM): pixels are put from it without copying
// them through the socket. The server reads the memory when it runs the request, so pixels of a put are
// drawn over again only once the server has reported it complete (or a round trip has passed it).
#pragma once

#include "vstgui/lib/crect.h"

#include <cairo.h>
#include <cstdint>
#include <memory>
#include <vector>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace VSTGUI::X11 {

class SharedBuffer {
public:
   // Null when the server is not local, has no MIT-SHM or cannot attach the segment; the window then
   // keeps a buffer of its own.
   static std::unique_ptr<SharedBuffer> create(int width, int height);
   ~SharedBuffer();
   SharedBuffer(const SharedBuffer&) = delete;
   SharedBuffer& operator=(const SharedBuffer&) = delete;

   // The pixels, 32-bit BGRX rows; the surface belongs to this buffer.
   cairo_surface_t* surface() const { return image; }
   // Copies rect of the buffer to the same place in the window. Only the last put of a paint asks the
   // server to report completion: the server runs puts in order, so that one report covers them all.
   void put(xcb_window_t window, xcb_gcontext_t gc, const CRect& rect, bool last);
   // True for the server's report that a put of this buffer is complete; the report is taken.
   bool takeCompletion(const xcb_generic_event_t* event);
   // Call before drawing rects into the buffer: returns once the server has read every earlier put that
   // overlaps them. Puts elsewhere need no wait (two meters repainted one after the other).
   void waitUntilRead(const std::vector<CRect>& rects);

private:
   static constexpr size_t maxUnread = 64;

   SharedBuffer() = default;
   bool overlapsUnread(const std::vector<CRect>& rects) const;

   xcb_shm_seg_t segment = 0;
   void* memory = nullptr;
   cairo_surface_t* image = nullptr;
   int width = 0, height = 0;
   uint32_t lastPut = 0;      // sequence number of the last put that asks for a report
   std::vector<CRect> unread; // puts the server has not reported complete
};

} // namespace VSTGUI::X11
