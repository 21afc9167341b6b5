// A horizontal peak meter for one channel on a 30 dB scale: the bar fills from the left up to the level in
// whole decibels (0 dB = full), the level falls by the factor 0.7 on every delivery and every tick of a
// 30 ms timer once the peaks drop, and a fine dark grid covers the whole bar. The view asks for a redraw
// only when the bar it would draw differs from the one on screen, and its timer runs only while the bar
// can show something, so a silent or steady meter costs nothing.
#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cgraphicspath.h"
#include "vstgui/lib/cview.h"
#include "vstgui/lib/cvstguitimer.h"

class Vumeter : public VSTGUI::CView {
public:
   explicit Vumeter(const VSTGUI::CRect& size);
   ~Vumeter() noexcept override;

   // The latest peak (1.0 = full scale); one release step.
   void process(float peak);
   VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message) override;
   void draw(VSTGUI::CDrawContext* context) override;

   float getLevel() const { return level; }
   int getDbLevel() const { return dbLevel; }

   VSTGUI::CColor color{190, 150, 30, 255};
   int segmentSpacing = 3; // grid cell width in pixels; 0 draws no grid

private:
   // Moves the level towards the last peak and asks for a redraw if the bar changes.
   void release();
   // Whole decibels of an amplitude as the bar shows them; below the scale, one less than its bottom.
   int toDb(float amplitude) const;
   // Lit pixels from the left for the current dbLevel.
   int litWidth() const;
   void invalidateColumns(int from, int to);
   void drawGrid(VSTGUI::CDrawContext* context);

   float value = 0.f;
   float level = 0.f;
   float decay = 0.7f;
   int dbLevel = -30;
   int rangeDb = 30;
   VSTGUI::SharedPointer<VSTGUI::CVSTGUITimer> timer;
   VSTGUI::SharedPointer<VSTGUI::CGraphicsPath> grid; // rebuilt in the same storage on every draw

   // What the last draw put on screen; a bar of -1 pixels forces the first draw.
   int drawnLitWidth = -1;
   VSTGUI::CColor drawnColor;
   int drawnSegmentSpacing = 0;
};
