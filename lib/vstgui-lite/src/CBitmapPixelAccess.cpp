/*
 * Lets code write a bitmap's pixels in place when its first resolution is a cairo image surface:
 * the constructor flushes the surface and reads its buffer, stride and size, and the destructor
 * marks it dirty so later drawing uses what was written.
 */
#include "vstgui/lib/cbitmappixels.h"

#include "CairoBitmap.h"

namespace VSTGUI {

SharedPointer<CBitmap> CBitmapPixelAccess::createBitmap(int widthPx, int heightPx, double scaleFactor) {
   return makeOwned<CBitmap>(CairoBitmap::create(widthPx, heightPx, scaleFactor));
}

CBitmapPixelAccess::CBitmapPixelAccess(CBitmap& bitmap) : pixels(bitmap.getPlatformBitmap()) {
   auto* image = pixels.cast<CairoBitmap>();
   // Another kind of platform bitmap, or none, leaves a 0 x 0 access with no data.
   if (!image)
      return;
   cairo_surface_t* surface = image->getSurface();
   cairo_surface_flush(surface);
   data = cairo_image_surface_get_data(surface);
   stride = cairo_image_surface_get_stride(surface);
   columns = cairo_image_surface_get_width(surface);
   rows = cairo_image_surface_get_height(surface);
}

CBitmapPixelAccess::~CBitmapPixelAccess() noexcept {
   if (auto* image = pixels.cast<CairoBitmap>())
      cairo_surface_mark_dirty(image->getSurface());
}

} // namespace VSTGUI
