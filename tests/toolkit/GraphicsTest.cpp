// Drawing without a window: colours and their text, offscreen contexts, paths, bitmaps with several
// resolutions, text placement and the font folders.
#include "CairoBitmap.h"
#include "TestSupport.h"
#include "vstgui/lib/cbitmappixels.h"

#include <cairo.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace ToolkitTest {
namespace {

// The pixel of an offscreen bitmap at device coordinates, un-premultiplied.
CColor pixelOf(CBitmap* bitmap, int x, int y, double scaleFactor = 1.) {
   // The offscreen bitmap may hold one platform bitmap per scale factor, so the one for the
   // requested scale is looked up; x and y are therefore device pixels of that bitmap, not view
   // units.
   auto platform = bitmap->getBestPlatformBitmapForScaleFactor(scaleFactor);
   auto* pixels = platform.cast<CairoBitmap>();
   cairo_surface_t* surface = pixels->getSurface();
   // Pending drawing is flushed to the surface's memory before its raw bytes are read.
   cairo_surface_flush(surface);
   // Rows are found through the stride, the surface's bytes per row, which may be more than four
   // times the width.
   const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                       y * cairo_image_surface_get_stride(surface));
   const uint32_t p = row[x];
   // Cairo's ARGB32 pixels are premultiplied 32-bit words with alpha in the top byte; reading
   // whole words keeps the channel shifts independent of byte order.
   const uint8_t a = static_cast<uint8_t>(p >> 24);
   // Each channel is divided back by alpha, and a fully transparent pixel gives 0 instead of a
   // division by zero; for example the word 0x80640000 has alpha 128 and red 100, and 100 * 255 /
   // 128 gives 199.
   const auto channel = [a](uint32_t v) { return static_cast<uint8_t>(a ? (v & 0xff) * 255 / a : 0); };
   return CColor(channel(p >> 16), channel(p >> 8), channel(p), a);
}

// Writes a square, fully opaque PNG of one colour, used as a bitmap resource of a known pixel
// size.
void writePNG(const std::string& path, int size, const CColor& color) {
   cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
   cairo_t* cr = cairo_create(surface);
   cairo_set_source_rgb(cr, color.red / 255., color.green / 255., color.blue / 255.);
   cairo_paint(cr);
   cairo_destroy(cr);
   cairo_surface_write_to_png(surface, path.c_str());
   cairo_surface_destroy(surface);
}

TEST(Color, TextFormIsHashAndFourLowerCaseHexPairs) {
   EXPECT_EQ(CColor(190, 150, 30, 255).toString(), "#be961eff");
   EXPECT_EQ(CColor(0, 1, 2, 3).toString(), "#00010203");
   struct Case {
      const char* text;
      bool accepted;
      CColor expected;
   };
   // Every case starts from this colour, so a rejected string must leave the colour exactly as it
   // was.
   const CColor unchanged(1, 2, 3, 4);
   // The six-digit form is accepted with alpha 255 and upper-case digits are read too; a wrong
   // length, a missing hash, non-hex digits, the empty string and a null pointer are all rejected.
   for (const Case& c :
        {Case{"#ff0000ff", true, CColor(255, 0, 0, 255)}, Case{"#BE961EFF", true, CColor(190, 150, 30, 255)},
         Case{"#00ff00", true, CColor(0, 255, 0, 255)}, Case{"#12345", false, unchanged},
         Case{"ff0000ff", false, unchanged}, Case{"#gg0000ff", false, unchanged},
         Case{"#ff0000ff00", false, unchanged}, Case{"", false, unchanged},
         Case{nullptr, false, unchanged}}) {
      SCOPED_TRACE(c.text ? c.text : "null");
      CColor color = unchanged;
      EXPECT_EQ(color.fromString(c.text), c.accepted);
      EXPECT_EQ(color, c.expected);
   }
}

TEST(Offscreen, FilledTriangleLandsAtEveryScaleFactor) {
   for (const double scale : {1., 2.}) {
      SCOPED_TRACE(scale);
      // The size is in view units; the scale factor multiplies only the backing bitmap.
      auto offscreen = COffscreenContext::create(CPoint(16, 16), scale);
      ASSERT_TRUE(offscreen);
      offscreen->beginDraw();
      offscreen->clearRect(CRect(0, 0, 16, 16));
      offscreen->setDrawMode(kAntiAliasing);
      offscreen->setFillColor(CColor(180, 180, 180, 255));
      offscreen->drawPolygon({CPoint(3, 6), CPoint(8, 10), CPoint(13, 6)}, kDrawFilled);
      offscreen->endDraw();
      CBitmap* bitmap = offscreen->getBitmap();
      EXPECT_EQ(bitmap->getWidth(), 16.);
      // The bitmap keeps its 16-unit width while its pixels number 16 × scale, for example 32 × 32
      // at scale 2.
      EXPECT_EQ(bitmap->getPlatformBitmap()->getSize(), CPoint(16 * scale, 16 * scale));
      // Converts view coordinates to the device pixel that starts at them.
      const auto at = [&](double x, double y) {
         return pixelOf(bitmap, static_cast<int>(x * scale), static_cast<int>(y * scale), scale);
      };
      // At y = 7 the triangle spans x from about 4.25 to 11.75, so (8, 7) is well inside; (8, 12)
      // lies below the apex at y = 10 and (1, 1) beyond the left corner.
      EXPECT_EQ(at(8, 7), CColor(180, 180, 180, 255));
      EXPECT_EQ(at(1, 1).alpha, 0);
      EXPECT_EQ(at(8, 12).alpha, 0);
   }
}

TEST(Offscreen, ArcsRectsAndPathsFollowTheirGeometry) {
   auto offscreen = COffscreenContext::create(CPoint(100, 100));
   offscreen->clearRect(CRect(0, 0, 100, 100));
   offscreen->setDrawMode(kAntiAliasing);
   // An arc from 0° (three o'clock) clockwise to 90° (six o'clock), 6 wide, on a circle of radius 40.
   offscreen->setFrameColor(CColor(0, 0, 255));
   offscreen->setLineWidth(6.);
   // The rectangle gives a circle centred at (50, 50).
   offscreen->drawArc(CRect(10, 10, 90, 90), 0.f, 90.f, kDrawStroked);
   // (78, 78) is about 39.6 from the centre, inside the stroke's band from 37 to 43, and lies at
   // 45° below and right of the centre.
   EXPECT_EQ(pixelOf(offscreen->getBitmap(), 78, 78).blue, 255) << "lower right quarter is drawn";
   // (21, 21) is about 41 from the centre, on the circle as well, so it stays empty only because
   // the arc stops at 90°.
   EXPECT_EQ(pixelOf(offscreen->getBitmap(), 21, 21).alpha, 0) << "upper left quarter is not";

   // A closed path: stroke and fill, and its own geometry.
   auto path = owned(offscreen->createGraphicsPath());
   path->beginSubpath(CPoint(10, 50));
   path->addLine(CPoint(50, 90));
   path->addLine(CPoint(90, 50));
   // The box spans the path's three points; the path has no explicit closing segment.
   EXPECT_EQ(path->getBoundingBox(), CRect(10, 50, 90, 90));
   EXPECT_TRUE(path->hitTest(CPoint(50, 70)));
   // The edge from (10, 50) to (50, 90) runs along y = x + 40, which is 55 at x = 15, so (15, 85)
   // lies below it and outside.
   EXPECT_FALSE(path->hitTest(CPoint(15, 85)));
   offscreen->setFillColor(CColor(255, 0, 0, 255));
   offscreen->drawGraphicsPath(path, CDrawContext::kPathFilled);
   // (50, 70) is 20 from the arc's centre, far from its stroke, so only the fill colours it.
   EXPECT_EQ(pixelOf(offscreen->getBitmap(), 50, 70), CColor(255, 0, 0, 255));

   // Aliased one-pixel frames light whole pixels inside the rectangle's edges.
   offscreen->setDrawMode(kAliasing);
   offscreen->setLineWidth(1.);
   offscreen->setFrameColor(CColor(0, 255, 0));
   offscreen->drawRect(CRect(2, 2, 8, 8), kDrawStroked);
   EXPECT_EQ(pixelOf(offscreen->getBitmap(), 2, 5), CColor(0, 255, 0, 255));
   EXPECT_EQ(pixelOf(offscreen->getBitmap(), 1, 5).alpha, 0);
   // Columns 1 and 3 stay empty, so the line is one whole pixel wide and not split over two
   // half-covered columns.
   EXPECT_EQ(pixelOf(offscreen->getBitmap(), 3, 5).alpha, 0);
}

// Pixels written directly land one per device pixel where the bitmap is drawn at its own scale factor, in
// their colour at the alpha they were given.
TEST(Bitmap, WrittenPixelsDrawOnePerDevicePixel) {
   for (const double scale : {1., 1.5, 2.}) {
      SCOPED_TRACE(scale);
      auto written = CBitmapPixelAccess::createBitmap(6, 3, scale);
      // The platform bitmap has the requested pixel count at every scale, so in view units the
      // bitmap is 6 / scale by 3 / scale.
      ASSERT_EQ(written->getPlatformBitmap()->getSize(), CPoint(6, 3));
      {
         // The pixel access lives only inside this block and ends before the bitmap is drawn.
         CBitmapPixelAccess pixels(*written);
         ASSERT_EQ(pixels.width(), 6);
         ASSERT_EQ(pixels.height(), 3);
         pixels.row(1)[2] = CBitmapPixelAccess::premultiplied(CColor(200, 100, 50, 255), 1.f);
         // A factor of 0.5 gives the pixel half alpha, about 127.5 of 255, which is why alpha is
         // later compared with 128 ± 1.
         pixels.row(2)[5] = CBitmapPixelAccess::premultiplied(CColor(200, 100, 50, 255), 0.5f);
      }
      auto offscreen = COffscreenContext::create(CPoint(20, 20), scale);
      offscreen->beginDraw();
      offscreen->clearRect(CRect(0, 0, 20, 20));
      // At device pixel (6, 4): a whole number of device pixels at every scale.
      written->draw(offscreen, CRect(6 / scale, 4 / scale, 12 / scale, 7 / scale));
      offscreen->endDraw();
      CBitmap* result = offscreen->getBitmap();
      // Pixel (2, 1) of the bitmap lands at device (6 + 2, 4 + 1).
      EXPECT_EQ(pixelOf(result, 8, 5, scale), CColor(200, 100, 50, 255));
      // Pixel (5, 2) lands at device (11, 6).
      const CColor half = pixelOf(result, 11, 6, scale);
      EXPECT_NEAR(half.alpha, 128, 1);
      EXPECT_NEAR(half.red, 200, 2);
      // Neighbours of both written pixels must stay empty: the drawn pixels neither spread nor
      // shift.
      for (const auto& [x, y] : {std::pair{7, 5}, {9, 5}, {8, 4}, {8, 6}, {10, 6}, {11, 7}})
         EXPECT_EQ(pixelOf(result, x, y, scale).alpha, 0) << x << "," << y;
   }
}

TEST(Bitmap, PicksTheResolutionThatFitsTheScaleAndToleratesMissingFiles) {
   TempDir resources;
   writePNG(resources.path() + "/one.png", 10, CColor(255, 0, 0));
   writePNG(resources.path() + "/two.png", 20, CColor(0, 0, 255));
   // The trailing slash matters, as resource names are resolved against this path.
   getPlatformFactory().asLinuxFactory()->setResourcePath(resources.path() + "/");

   auto bitmap = makeOwned<CBitmap>(CResourceDescription("one.png"));
   EXPECT_EQ(bitmap->getSize(), CPoint(10, 10));
   {
      CBitmap twice(CResourceDescription("two.png"));
      auto platform = twice.getPlatformBitmap();
      // 20 device pixels over a 10-unit width give scale factor 2, so two.png is registered as the
      // 2× version of one.png.
      platform->setScaleFactor(platform->getSize().x / bitmap->getWidth());
      EXPECT_TRUE(bitmap->addBitmap(platform));
      // The loop below expects the added platform bitmap to remain usable after twice is destroyed
      // at the end of this block.
      EXPECT_FALSE(bitmap->addBitmap(platform)) << "one bitmap per scale factor";
   }
   for (const double scale : {1., 1.25, 2.}) {
      SCOPED_TRACE(scale);
      auto offscreen = COffscreenContext::create(CPoint(10, 10), scale);
      bitmap->draw(offscreen, CRect(0, 0, 10, 10));
      // At 1.25 the 2× version is expected, not the 1× one.
      const CColor expected = scale > 1. ? CColor(0, 0, 255) : CColor(255, 0, 0);
      EXPECT_EQ(pixelOf(offscreen->getBitmap(), 5, 5, scale), expected);
   }

   auto missing = makeOwned<CBitmap>(CResourceDescription("none.png"));
   // A file that does not exist gives a zero-sized, unloaded bitmap rather than a failure.
   EXPECT_EQ(missing->getWidth(), 0.);
   EXPECT_FALSE(missing->isLoaded());
   auto offscreen = COffscreenContext::create(CPoint(10, 10));
   offscreen->clearRect(CRect(0, 0, 10, 10));
   missing->draw(offscreen, CRect(0, 0, 10, 10));
   // Drawing the missing bitmap leaves the cleared pixel transparent.
   EXPECT_EQ(pixelOf(offscreen->getBitmap(), 5, 5).alpha, 0);
}

// The ink of the drawn text: the bounding box of pixels with any alpha.
CRect inkBounds(CBitmap* bitmap, int width, int height) {
   // Starts inverted, left at width and right at 0, so the first inked pixel sets all four sides;
   // with no ink the rectangle stays inverted.
   CRect ink(width, height, 0, 0);
   for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
         if (pixelOf(bitmap, x, y).alpha > 64) {
            ink.left = std::min<double>(ink.left, x);
            ink.top = std::min<double>(ink.top, y);
            // Right and bottom are exclusive, one past the last inked pixel.
            ink.right = std::max<double>(ink.right, x + 1);
            ink.bottom = std::max<double>(ink.bottom, y + 1);
         }
   return ink;
}

TEST(Text, LabelsAlignTheirTextAndCentreItVertically) {
   for (const CHoriTxtAlign align : {kLeftText, kCenterText, kRightText}) {
      SCOPED_TRACE(align);
      auto offscreen = COffscreenContext::create(CPoint(200, 40));
      offscreen->clearRect(CRect(0, 0, 200, 40));
      auto label = owned(new CTextLabel(CRect(0, 0, 200, 40), "DRIVE"));
      label->setTransparency(true);
      label->setHoriAlign(align);
      label->setFont(kNormalFontBig);
      label->draw(offscreen);
      const CRect ink = inkBounds(offscreen->getBitmap(), 200, 40);
      ASSERT_FALSE(ink.isEmpty());
      // The ink's vertical centre must lie within 2.5 of the label's middle row at y = 20.
      EXPECT_NEAR(ink.top + ink.getHeight() / 2., 20., 2.5);
      // Left-aligned ink starts at x = 0, right-aligned ink ends at x = 200; an ink 60 wide is
      // expected centred at 30, 100 or 170.
      const double expectedCentre = align == kLeftText     ? ink.getWidth() / 2.
                                    : align == kCenterText ? 100.
                                                           : 200. - ink.getWidth() / 2.;
      EXPECT_NEAR(ink.left + ink.getWidth() / 2., expectedCentre, 3.);
   }
}

// A copy of a system font whose family name is changed in place: a family the system does not have.
void writeRenamedFont(const std::string& path, const std::string& from, const std::string& to) {
   // TOOLKIT_TEST_FONT names the font file that is copied.
   std::ifstream in(TOOLKIT_TEST_FONT, std::ios::binary);
   std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   ASSERT_FALSE(bytes.empty());
   // Equal lengths keep the file size and every table offset and length in the font unchanged.
   ASSERT_EQ(from.size(), to.size());
   const auto replaceAll = [&bytes](const std::string& a, const std::string& b) {
      // The search resumes after the text just written, so a replacement is never searched again.
      for (size_t at = bytes.find(a); at != std::string::npos; at = bytes.find(a, at + b.size()))
         bytes.replace(at, a.size(), b);
   };
   replaceAll(from, to);
   // Each ASCII character becomes a zero byte followed by itself, so "Qw" becomes "\0Q\0w".
   std::string wideFrom, wideTo; // the UTF-16BE names of the font's name table
   for (size_t i = 0; i < from.size(); ++i) {
      wideFrom += std::string(1, '\0') + from[i];
      wideTo += std::string(1, '\0') + to[i];
   }
   replaceAll(wideFrom, wideTo);
   std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Fonts, TheResourceFontsFolderSuppliesMissingFamiliesAndItsAliases) {
   TempDir bundle;
   const std::string fonts = bundle.path() + "/Fonts";
   // Fonts are looked up in a Fonts folder under the resource path.
   std::filesystem::create_directory(fonts);
   writeRenamedFont(fonts + "/Qwertz.ttf", "DejaVu Serif", "Qwertz Serif");
   // The configuration maps the family "Headline Face" onto "Qwertz Serif" with a strong binding.
   writeFile(fonts + "/fonts.conf", R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test name="family"><string>Headline Face</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Qwertz Serif</string></edit>
  </match>
</fontconfig>
)");
   auto missing = makeOwned<CFontDesc>("Qwertz Serif", 20);
   auto aliased = makeOwned<CFontDesc>("Headline Face", 20);
   // Before the resource path is set, "Qwertz Serif" cannot be resolved to itself.
   EXPECT_NE(missing->getResolvedFamily(), "Qwertz Serif") << "not installed on the system";

   getPlatformFactory().asLinuxFactory()->setResourcePath(bundle.path());
   // The descriptors were made before the path was set, so the family is resolved again on each
   // call rather than when the descriptor is made.
   EXPECT_EQ(missing->getResolvedFamily(), "Qwertz Serif");
   EXPECT_EQ(aliased->getResolvedFamily(), "Qwertz Serif");
   EXPECT_EQ(makeOwned<CFontDesc>("No Such Family", 20)->getResolvedFamily(),
             kNormalFont->getResolvedFamily())
       << "unknown families fall back to the default face";

   // The serif face measures differently from the default sans face.
   auto offscreen = COffscreenContext::create(CPoint(10, 10));
   offscreen->setFont(missing);
   const double serifWidth = offscreen->getStringWidth("Scorching Wire");
   // The same size of 20 for the default face leaves the face as the only difference in width.
   offscreen->setFont(kNormalFont, 20);
   EXPECT_NE(serifWidth, offscreen->getStringWidth("Scorching Wire"));
}

} // namespace
} // namespace ToolkitTest
