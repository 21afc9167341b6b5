#include "controls/Oscilloscope.h"

#include "vstgui/lib/cbitmappixels.h"
#include "vstgui/lib/cdrawcontext.h"

#include <algorithm>
#include <cmath>

using namespace VSTGUI;

Oscilloscope::Oscilloscope(const CRect& size) : CView(size) {
   setAlphaValue(0.86f);
}

void Oscilloscope::process(const char* data, int newCount) {
   const int n = std::clamp(newCount, 0, maxSamples);
   const bool changed = color != drawnColor || (n != 0 && tracePicksDiffer(data, n));
   count = n;
   for (int i = 0; i < count; ++i)
      samples[static_cast<size_t>(i)] = sampleOf(data[i]);
   if (changed)
      invalid();
}

float Oscilloscope::sampleOf(char byte) {
   return static_cast<float>(static_cast<signed char>(byte) / 127.0);
}

// Only the sample each pixel column picks reaches the screen: a delivery that picks the same values as
// the waveform shown (silence after silence, a held level) leaves the picture as it is.
bool Oscilloscope::tracePicksDiffer(const char* data, int n) const {
   const int width = static_cast<int>(getViewSize().right - getViewSize().left);
   const int shown = count != 0 ? count : lastCount;
   for (int x = 0; x < width; ++x)
      if (sampleOf(data[(x * n) / width]) != samples[static_cast<size_t>((x * shown) / width)])
         return true;
   return false;
}

// The line runs through (left + x, row of column x's sample) for each column x and holds its last row to
// the right edge.
double Oscilloscope::lineAt(double x, int width, int height, int n) const {
   const auto rowOf = [&](int column) {
      const int i = (column * n) / width;
      return static_cast<double>(height * samples[static_cast<size_t>(i)] * 0.5f +
                                 static_cast<float>(height / 2));
   };
   const int column = static_cast<int>(x);
   if (column >= width - 1)
      return rowOf(width - 1);
   const double from = rowOf(column);
   return from + (rowOf(column + 1) - from) * (x - column);
}

namespace {

// Two edges across one device pixel column, each straight from the column's left border to its centre and
// from there to its right border, like the outline of a polygon through the columns' centres.
struct Edge {
   double left, centre, right;
};

// The mean over a piece of a column of the part of row y above an edge running straight across it from
// row `from` to row `to`: the integral of clamp(edge - y, 0, 1).
double rowAbove(double from, double to, double y) {
   const auto integral = [](double u) { return u <= 0. ? 0. : u >= 1. ? u - 0.5 : u * u * 0.5; };
   const double a = from - y, b = to - from;
   if (std::abs(b) < 1e-9)
      return std::clamp(a, 0., 1.);
   return (integral(a + b) - integral(a)) / b;
}

// The mean over a piece of a column of the part of row y between two edges running straight across it.
// Where the edges cross, each side of the crossing counts on its own.
double rowBetween(double a0, double a1, double b0, double b1, double y) {
   const double d0 = b0 - a0, d1 = b1 - a1;
   if ((d0 < 0.) == (d1 < 0.) || d0 == d1)
      return std::abs(rowAbove(b0, b1, y) - rowAbove(a0, a1, y));
   const double s = d0 / (d0 - d1);
   const double a = a0 + (a1 - a0) * s;
   const double b = b0 + (b1 - b0) * s;
   return s * std::abs(rowAbove(b0, b, y) - rowAbove(a0, a, y)) +
          (1. - s) * std::abs(rowAbove(b, b1, y) - rowAbove(a, a1, y));
}

// Paints pixel column x with the colour where the region between the two edges covers it (anti-aliased by
// the part of each pixel covered), or erases what such a call painted. Rows wholly between the edges are
// covered in full; only the rows an edge passes through are integrated.
Oscilloscope::Rows paintBetween(CBitmapPixelAccess& pixels, int x, const Edge& a, const Edge& b,
                                const CColor& color, bool erase) {
   const double aHigh = std::min({a.left, a.centre, a.right}), aLow = std::max({a.left, a.centre, a.right});
   const double bHigh = std::min({b.left, b.centre, b.right}), bLow = std::max({b.left, b.centre, b.right});
   const int first = std::max(0, static_cast<int>(std::floor(std::min(aHigh, bHigh))));
   const int last = std::min(pixels.height(), static_cast<int>(std::ceil(std::max(aLow, bLow))));
   int fullFrom = 0, fullTo = 0;
   if (aLow <= bHigh) {
      fullFrom = static_cast<int>(std::ceil(aLow));
      fullTo = static_cast<int>(std::floor(bHigh));
   } else if (bLow <= aHigh) {
      fullFrom = static_cast<int>(std::ceil(bLow));
      fullTo = static_cast<int>(std::floor(aHigh));
   }
   const uint32_t full = erase ? 0u : CBitmapPixelAccess::premultiplied(color, 1.f);
   for (int y = first; y < last; ++y) {
      if (erase || (y >= fullFrom && y < fullTo)) {
         pixels.row(y)[x] = full;
         continue;
      }
      const double covered = 0.5 * rowBetween(a.left, a.centre, b.left, b.centre, y) +
                             0.5 * rowBetween(a.centre, a.right, b.centre, b.right, y);
      pixels.row(y)[x] = CBitmapPixelAccess::premultiplied(color, static_cast<float>(covered));
   }
   return {first, last};
}

} // namespace

// The line and the area are computed per device pixel column into a bitmap and composited in two paints,
// which costs far less than having cairo scan-convert polygons of thousands of edges. The line is a band
// through the columns' centres: at each device column it spans what the line crosses there, one pixel beyond
// either side (a 2-pixel line). The area reaches from the centre line to the line's mean height at each
// column's centre.
void Oscilloscope::draw(CDrawContext* context) {
   CView::draw(context);
   const CRect& r = getViewSize();
   if (count != 0)
      lastCount = count;
   const int n = count != 0 ? count : lastCount;
   // Full-scale samples put the line a row beyond the view's edges: the bitmap has rows to spare.
   constexpr int spareRows = 4;
   const CGraphicsTransform& toDevice = context->getCurrentTransform();
   const CRect device = toDevice.transform(r);
   const int firstColumn = static_cast<int>(std::floor(device.left));
   const int firstRow = static_cast<int>(std::floor(device.top)) - spareRows;
   const int columns = static_cast<int>(std::ceil(device.right)) - firstColumn;
   const int rows = static_cast<int>(std::ceil(device.bottom)) + spareRows - firstRow;
   // One bitmap pixel per device pixel.
   const double scale = toDevice.getScale();
   if (!canvas || canvas->getPlatformBitmap()->getSize() != CPoint(columns, rows) ||
       canvas->getPlatformBitmap()->getScaleFactor() != scale)
      canvas = CBitmapPixelAccess::createBitmap(columns, rows, scale);
   computeColumns(toDevice, firstColumn, firstRow, n);

   const CRect place =
       toDevice.inverse().transform(CRect(firstColumn, firstRow, firstColumn + columns, firstRow + rows));
   const CColor fill(static_cast<uint8_t>(color.red * 0.75), static_cast<uint8_t>(color.green * 0.75),
                     static_cast<uint8_t>(color.blue * 0.75), 172);
   // Only the rows painted are composited: most of the bitmap is transparent.
   const auto composite = [&](Rows rows) {
      const CRect band(place.left, place.top + rows.first / scale, place.right,
                       place.top + rows.last / scale);
      if (rows.first < rows.last)
         canvas->draw(context, band, CPoint(0, rows.first / scale));
   };
   composite(paintLine(color, false));
   paintLine(color, true);
   composite(paintArea(fill, false));
   paintArea(fill, true);
   drawnColor = color;
   setDirty(false);
}

void Oscilloscope::computeColumns(const CGraphicsTransform& toDevice, int firstColumn, int firstRow, int n) {
   const CRect& r = getViewSize();
   const int width = static_cast<int>(r.right - r.left);
   const int height = static_cast<int>(r.bottom - r.top);
   const double scale = toDevice.getScale();
   const CPoint origin = toDevice.transform(CPoint(static_cast<int>(r.left), static_cast<int>(r.top)));
   const double top = origin.y - firstRow;
   centreRow = top + height * 0.5 * scale;
   const int columns = static_cast<int>(canvas->getPlatformBitmap()->getSize().x);
   columnRows.resize(static_cast<size_t>(columns));
   for (int column = 0; column < columns; ++column) {
      const double from =
          std::clamp((firstColumn + column - origin.x) / scale, 0., static_cast<double>(width));
      const double to =
          std::clamp((firstColumn + column + 1 - origin.x) / scale, 0., static_cast<double>(width));
      const double start = lineAt(from, width, height, n);
      const double end = lineAt(to, width, height, n);
      double high = std::min(start, end), low = std::max(start, end);
      const int corner = static_cast<int>(from) + 1; // a sample's point inside the column
      if (corner < to && corner < width) {
         high = std::min(high, lineAt(corner, width, height, n));
         low = std::max(low, lineAt(corner, width, height, n));
      }
      columnRows[static_cast<size_t>(column)] = {top + (high - 1.) * scale, top + (low + 1.) * scale,
                                                 top + (start + end) * 0.5 * scale};
   }
}

// The band's edges run straight between the columns' centres and stay level across the outer halves of the
// first and the last column.
Oscilloscope::Rows Oscilloscope::paintLine(const CColor& lineColor, bool erase) {
   CBitmapPixelAccess pixels(*canvas);
   const int columns = std::min(pixels.width(), static_cast<int>(columnRows.size()));
   const auto edge = [&](int x, double ColumnRows::*row) {
      const double centre = columnRows[static_cast<size_t>(x)].*row;
      const double left = x > 0 ? (columnRows[static_cast<size_t>(x - 1)].*row + centre) * 0.5 : centre;
      const double right =
          x + 1 < columns ? (columnRows[static_cast<size_t>(x + 1)].*row + centre) * 0.5 : centre;
      return Edge{left, centre, right};
   };
   Rows painted{pixels.height(), 0};
   for (int x = 0; x < columns; ++x)
      painted.add(
          paintBetween(pixels, x, edge(x, &ColumnRows::top), edge(x, &ColumnRows::bottom), lineColor, erase));
   return painted;
}

// The area's edge runs straight between the columns' centres and meets the centre line at the view's left
// and right edges.
Oscilloscope::Rows Oscilloscope::paintArea(const CColor& areaColor, bool erase) {
   CBitmapPixelAccess pixels(*canvas);
   const int columns = std::min(pixels.width(), static_cast<int>(columnRows.size()));
   const Edge centreLine{centreRow, centreRow, centreRow};
   Rows painted{pixels.height(), 0};
   for (int x = 0; x < columns; ++x) {
      const double mean = columnRows[static_cast<size_t>(x)].mean;
      const double left = x > 0 ? (columnRows[static_cast<size_t>(x - 1)].mean + mean) * 0.5 : centreRow;
      const double right =
          x + 1 < columns ? (columnRows[static_cast<size_t>(x + 1)].mean + mean) * 0.5 : centreRow;
      painted.add(paintBetween(pixels, x, centreLine, Edge{left, mean, right}, areaColor, erase));
   }
   return painted;
}
