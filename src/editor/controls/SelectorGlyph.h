// The small downward triangle beside each selector, telling that a click opens a list.
#pragma once

#include "vstgui/lib/cbitmap.h"

// A 16 x 16 picture drawn at twice the resolution, so that it stays sharp when zoomed.
VSTGUI::SharedPointer<VSTGUI::CBitmap> makeSelectorGlyph();
