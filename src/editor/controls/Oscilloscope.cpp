#include "controls/Oscilloscope.h"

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

// The line is drawn as the outline of a band rather than stroked, and both it and the area are filled, so
// cairo only scan-converts two polygons. At each device pixel column the band spans what the line crosses
// there, one pixel beyond either side (a 2-pixel line); the area reaches from the centre line to the line's
// mean height there.
void Oscilloscope::draw(CDrawContext* context) {
   CView::draw(context);
   const CRect& r = getViewSize();
   const int width = static_cast<int>(r.right - r.left);
   const int height = static_cast<int>(r.bottom - r.top);
   const int top = static_cast<int>(r.top);
   const int left = static_cast<int>(r.left);
   if (count != 0)
      lastCount = count;
   const int n = count != 0 ? count : lastCount;

   context->setDrawMode(kAntiAliasing);
   if (!trace) {
      trace = owned(context->createGraphicsPath());
      area = owned(context->createGraphicsPath());
   }
   trace->clear();
   area->clear();
   const double centre = top + height * 0.5;
   const double scale = std::max(context->getScaleFactor(), 1.);
   const int columns = static_cast<int>(std::ceil(width * scale));
   lower.clear();
   double upperRight = centre;
   area->beginSubpath(CPoint(left, centre));
   for (int device = 0; device < columns; ++device) {
      const double from = device / scale;
      const double to = std::min((device + 1) / scale, static_cast<double>(width));
      const double start = lineAt(from, width, height, n);
      const double end = lineAt(to, width, height, n);
      double high = std::min(start, end), low = std::max(start, end);
      const int corner = static_cast<int>(from) + 1; // a sample's point inside the column
      if (corner < to && corner < width) {
         high = std::min(high, lineAt(corner, width, height, n));
         low = std::max(low, lineAt(corner, width, height, n));
      }
      const double x = left + (from + to) * 0.5;
      if (device == 0)
         trace->beginSubpath(CPoint(left, top + high - 1.));
      trace->addLine(CPoint(x, top + high - 1.));
      upperRight = top + high - 1.;
      lower.push_back(CPoint(x, top + low + 1.));
      area->addLine(CPoint(x, top + (start + end) * 0.5));
   }
   if (columns > 0) {
      trace->addLine(CPoint(left + width, upperRight));
      trace->addLine(CPoint(left + width, lower.back().y));
      for (auto point = lower.rbegin(); point != lower.rend(); ++point)
         trace->addLine(*point);
      trace->addLine(CPoint(left, lower.front().y));
      trace->closeSubpath();
   }
   area->addLine(CPoint(left + width, centre));
   area->closeSubpath();
   context->setFillColor(color);
   context->drawGraphicsPath(trace, CDrawContext::kPathFilled);
   const CColor fill(static_cast<uint8_t>(color.red * 0.75), static_cast<uint8_t>(color.green * 0.75),
                     static_cast<uint8_t>(color.blue * 0.75), 172);
   context->setFillColor(fill);
   context->drawGraphicsPath(area, CDrawContext::kPathFilled);
   drawnColor = color;
   setDirty(false);
}
