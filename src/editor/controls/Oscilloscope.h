// The waveform of the latest stretch of output: one point per pixel column, column x showing sample
// (x × n) / width of the n delivered, positive samples below the centre line. The line, 2 pixels thick, is
// drawn in the theme colour and the area between it and the centre line is filled in a darker shade; the
// whole view is drawn at 86 % opacity.
#pragma once

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cgraphicstransform.h"
#include "vstgui/lib/cview.h"

#include <algorithm>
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
   // The rows of the line's top and bottom edge and of the area's edge at the centre of each device
   // column of the bitmap, and the row of the centre line.
   struct ColumnRows {
      double top, bottom, mean;
   };
   void computeColumns(const VSTGUI::CGraphicsTransform& toDevice, int firstColumn, int firstRow, int n);

public:
   // Bitmap rows from first up to last (not included).
   struct Rows {
      int first, last;
      void add(Rows other) {
         first = std::min(first, other.first);
         last = std::max(last, other.last);
      }
   };

private:
   // Paints the line (or the area) into the bitmap and tells the rows it reached; erase leaves the pixels
   // it painted transparent again.
   Rows paintLine(const VSTGUI::CColor& lineColor, bool erase);
   Rows paintArea(const VSTGUI::CColor& areaColor, bool erase);

   // The picture is computed into a bitmap on whole device pixels, a few rows taller than the view.
   VSTGUI::SharedPointer<VSTGUI::CBitmap> canvas;
   std::vector<ColumnRows> columnRows;
   double centreRow = 0.;
   VSTGUI::CColor drawnColor; // the line colour of the last draw
};
