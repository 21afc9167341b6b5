#pragma once
#include <cstdint>

// The editor window's sizes as the host negotiates them. The editor is laid out at its base size and
// zoomed by the window's width, so a size it accepts has the base aspect, its height rounded down so
// that the editor's picture covers the window, and lies between half and four times the base size at
// the host's scale. Every answer is accepted again unchanged.
namespace editorsize {

struct Size {
   uint32_t width = 0;
   uint32_t height = 0;
};

// The host scales the editor is drawn at, those of real screens with room to spare: below, the
// smallest window would be a few dozen pixels high; above, the largest would near X11's 16-bit window
// sides (4 x 800 x 16 = 51200 of 65535).
constexpr double kSmallestScale = 0.25;
constexpr double kLargestScale = 16.0;

// Whether the host's scale is one the editor can be drawn at: finite and within the two above.
bool isUsableScale(double scale);
// The base size at a usable scale: the width truncated to whole pixels, the height following it.
Size atScale(double scale);
// The size the editor takes for a host's request at a usable scale: the width leads unless the
// request is at least twice as wide as high or has no width, and the other side follows it; beyond the
// range, the range's end. A request of 0 x 0 gets the base size at the scale.
Size adjusted(Size request, double scale);

} // namespace editorsize
