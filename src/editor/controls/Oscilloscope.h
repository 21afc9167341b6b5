// The waveform of the latest stretch of output: one point per pixel column, column x showing sample
// (x × n) / width of the n delivered, positive samples below the centre line. The line, 2 pixels thick, is
// drawn in the theme colour and the area between it and the centre line is filled in a darker shade; the
// whole view is drawn at 86 % opacity.
#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cgraphicspath.h"
#include "vstgui/lib/cview.h"

#include <array>
#include <vector>

class Oscilloscope : public VSTGUI::CView {
public:
   static constexpr int maxSamples = 16384;

   explicit Oscilloscope(const VSTGUI::CRect& size);

   // Takes count signed 8-bit samples (±127 = full scale) and asks for a redraw when the waveform changes.
   // A count of 0 keeps the waveform drawn last; counts above maxSamples are cut there.
   void process(const char* data, int count);
   void draw(VSTGUI::CDrawContext* context) override;

   VSTGUI::CColor color{12, 255, 4, 255};

private:
   static float sampleOf(char byte);
   bool tracePicksDiffer(const char* data, int n) const;
   double lineAt(double x, int width, int height, int n) const;

   std::array<float, maxSamples> samples{};
   int count = 1024;
   int lastCount = 0;
   std::vector<VSTGUI::CPoint> lower; // the band's lower edge, kept to close the outline backwards
   // The line's band and the area under it, rebuilt in the same storage on every draw.
   VSTGUI::SharedPointer<VSTGUI::CGraphicsPath> trace, area;
   VSTGUI::CColor drawnColor; // the line colour of the last draw
};
