#include "controls/Oscilloscope.h"

#include "vstgui/lib/cdrawcontext.h"

#include <algorithm>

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
   auto path = owned(context->createGraphicsPath());
   const double centre = top + height * 0.5;
   path->beginSubpath(CPoint(left, centre));
   for (int x = 0; x < width; ++x) {
      const int i = (x * n) / width;
      const float y = height * samples[static_cast<size_t>(i)] * 0.5f + static_cast<float>(height / 2);
      path->addLine(CPoint(left + x, top + y));
   }
   context->setFrameColor(color);
   context->setLineWidth(2.);
   context->drawGraphicsPath(path, CDrawContext::kPathStroked);
   const CColor fill(static_cast<uint8_t>(color.red * 0.75), static_cast<uint8_t>(color.green * 0.75),
                     static_cast<uint8_t>(color.blue * 0.75), 172);
   context->setFillColor(fill);
   // The filled area lies between the waveform and the centre line: back down to it before closing.
   path->addLine(CPoint(left + std::max(width - 1, 0), centre));
   context->drawGraphicsPath(path, CDrawContext::kPathFilled);
   drawnColor = color;
   setDirty(false);
}
