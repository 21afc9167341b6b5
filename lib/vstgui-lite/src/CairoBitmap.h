// The pixels of one bitmap resolution: a cairo image surface (premultiplied ARGB).
#pragma once

#include "vstgui/lib/cbitmap.h"

#include <cairo.h>

namespace VSTGUI {

// One bitmap resolution held in a cairo image surface. The object owns one reference on the
// surface and destroys it with itself.
class CairoBitmap final : public IPlatformBitmap {
public:
   // Takes over the surface reference.
   CairoBitmap(cairo_surface_t* surface, double scaleFactor = 1.)
       : surface(surface), scaleFactor(scaleFactor) {}
   ~CairoBitmap() noexcept override { cairo_surface_destroy(surface); }

   static SharedPointer<IPlatformBitmap> loadPNG(const std::string& path);
   static SharedPointer<IPlatformBitmap> create(int widthPx, int heightPx, double scaleFactor);

   // Size in surface pixels, not divided by scaleFactor.
   CPoint getSize() const override {
      return {static_cast<CCoord>(cairo_image_surface_get_width(surface)),
              static_cast<CCoord>(cairo_image_surface_get_height(surface))};
   }
   double getScaleFactor() const override { return scaleFactor; }
   void setScaleFactor(double factor) override { scaleFactor = factor; }
   // Only an RGB24 surface, which has no alpha channel, counts as opaque; an ARGB32 surface never
   // does, whatever its pixels hold.
   bool isOpaque() const override { return cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24; }
   cairo_surface_t* getSurface() const { return surface; }

private:
   cairo_surface_t* surface;
   double scaleFactor;
};

} // namespace VSTGUI
