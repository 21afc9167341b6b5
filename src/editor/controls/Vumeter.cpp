#include "controls/Vumeter.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cgraphicspath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {

constexpr CColor gridColor(34, 34, 34, 255);
constexpr uint32_t redrawInterval = 30; // ms

} // namespace

Vumeter::Vumeter(const CRect& size) : CView(size) {
   timer = makeOwned<CVSTGUITimer>(this, redrawInterval, false);
}

Vumeter::~Vumeter() noexcept {
   timer->stop();
}

void Vumeter::process(float peak) {
   value = peak;
   release();
}

CMessageResult Vumeter::notify(CBaseObject* sender, IdStringPtr message) {
   if (sender == timer.get() && message && std::strcmp(message, CVSTGUITimer::kMsgTimer) == 0)
      release();
   return kMessageUnknown;
}

void Vumeter::release() {
   if (value >= level) {
      level = value;
   } else {
      level *= decay;
      if (level < 1e-30f)
         level = 0.f;
   }
   dbLevel = toDb(level);
   if (color != drawnColor || segmentSpacing != drawnSegmentSpacing || drawnLitWidth < 0)
      invalid();
   else if (const int lit = litWidth(); lit != drawnLitWidth)
      invalidateColumns(std::min(lit, drawnLitWidth), std::max(lit, drawnLitWidth));
   // Below the scale, the level and the last peak leave the bar dark whatever the timer does to the
   // level: the timer rests until a delivery lights the bar again.
   if (dbLevel < -rangeDb && toDb(value) < -rangeDb)
      timer->stop();
   else
      timer->start();
}

int Vumeter::toDb(float amplitude) const {
   const double db = 20. * std::log(static_cast<double>(amplitude)) / std::log(10.);
   // Anything above +1000 dB (an infinite peak) shows as a full bar like any other overload.
   return db < -rangeDb ? -(rangeDb + 1) : static_cast<int>(std::min(db, 1000.));
}

// A moving level repaints only the columns between the old and the new end of the bar.
void Vumeter::invalidateColumns(int from, int to) {
   const CRect& r = getViewSize();
   const double left = static_cast<int>(r.left);
   invalidRect(CRect(left + from, r.top, left + to, r.bottom));
}

int Vumeter::litWidth() const {
   const CRect& r = getViewSize();
   const int width = static_cast<int>(r.right - r.left);
   const int empty = static_cast<int>(-dbLevel * (r.right - r.left) / rangeDb);
   return std::clamp(width - empty, 0, width);
}

void Vumeter::draw(CDrawContext* context) {
   const CRect& r = getViewSize();
   const int height = static_cast<int>(r.bottom - r.top);
   const int left = static_cast<int>(r.left);
   const int top = static_cast<int>(r.top);
   const int fill = litWidth();
   if (fill > 0) {
      context->setFillColor(color);
      context->drawRect(CRect(left, top, left + fill, top + height), kDrawFilled);
   }
   if (segmentSpacing > 0)
      drawGrid(context);
   drawnLitWidth = fill;
   drawnColor = color;
   drawnSegmentSpacing = segmentSpacing;
   setDirty(false);
}

// The grid is filled one-pixel strips (the bar's top and bottom rows and every segmentSpacing-th column),
// so it lands on exactly the device rows of the bar at any zoom, as the bar fill does. One path for all
// strips: one fill instead of a hundred. A moving bar repaints a few columns: only the strips within reach
// of the clip (a column of margin) go into the path.
void Vumeter::drawGrid(CDrawContext* context) {
   const CRect& r = getViewSize();
   const int width = static_cast<int>(r.right - r.left);
   const int height = static_cast<int>(r.bottom - r.top);
   const int left = static_cast<int>(r.left);
   const int top = static_cast<int>(r.top);
   CRect clip;
   context->getClipRect(clip);
   const int from = std::max(0, static_cast<int>(std::floor(clip.left)) - left - 1);
   const int to = std::min(width, static_cast<int>(std::ceil(clip.right)) - left + 1);
   if (from >= to)
      return;
   if (!grid)
      grid = owned(context->createGraphicsPath());
   grid->clear();
   grid->addRect(CRect(left + from, top, left + to, top + 1));
   grid->addRect(CRect(left + from, top + height - 1, left + to, top + height));
   for (int x = (from + segmentSpacing - 1) / segmentSpacing * segmentSpacing; x < to; x += segmentSpacing)
      grid->addRect(CRect(left + x, top, left + x + 1, top + height));
   context->setDrawMode(kAliasing);
   context->setFillColor(gridColor);
   context->drawGraphicsPath(grid, CDrawContext::kPathFilled);
}
