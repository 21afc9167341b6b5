// Writing a bitmap's pixels directly, for views that compute their picture pixel by pixel: the first
// resolution's pixels as premultiplied ARGB, one 32-bit value each. The bitmap draws what was written once
// the access object is gone.
#pragma once

#include "cbitmap.h"
#include "ccolor.h"

#include <cstddef>
#include <cstdint>

namespace VSTGUI {

class CBitmapPixelAccess {
public:
   // A transparent bitmap of exactly that many pixels, scaleFactor of them per view unit.
   static SharedPointer<CBitmap> createBitmap(int widthPx, int heightPx, double scaleFactor);

   explicit CBitmapPixelAccess(CBitmap& bitmap);
   ~CBitmapPixelAccess() noexcept;
   CBitmapPixelAccess(const CBitmapPixelAccess&) = delete;
   CBitmapPixelAccess& operator=(const CBitmapPixelAccess&) = delete;

   // Size in pixels; 0 x 0 for a bitmap without pixels.
   int width() const { return columns; }
   int height() const { return rows; }
   uint32_t* row(int y) { return reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride); }

   // A colour at the given alpha (0 … 1, multiplied with the colour's own) as a premultiplied pixel.
   static uint32_t premultiplied(const CColor& color, float alpha) {
      const float a = (alpha < 0.f   ? 0.f
                       : alpha > 1.f ? 1.f
                                     : alpha) *
                      static_cast<float>(color.alpha) / 255.f;
      const auto channel = [a](uint8_t value) { return static_cast<uint32_t>(value * a + 0.5f); };
      return static_cast<uint32_t>(a * 255.f + 0.5f) << 24 | channel(color.red) << 16 |
             channel(color.green) << 8 | channel(color.blue);
   }

private:
   PlatformBitmapPtr pixels;
   unsigned char* data = nullptr;
   int stride = 0, columns = 0, rows = 0;
};

} // namespace VSTGUI
