#include "scorchwire-editor-size.h"

#include "scorchwire-editor-interface.h"

#include <cmath>

namespace editorsize {

namespace {

constexpr int64_t kBaseWidth = EditorInterface::kBaseWidth;
constexpr int64_t kBaseHeight = EditorInterface::kBaseHeight;
// The range of sizes the editor accepts, as multiples of the base size at the host's scale.
constexpr double kSmallestZoom = 0.5;
constexpr double kLargestZoom = 4.0;

// The zoom follows the window's width, so the editor's picture is width x 494 / 800 high: the
// height of a size is that, rounded down, and a height's width the least whose picture covers it.
// Exact in integers, so that each answer is accepted again unchanged.
int64_t heightForWidth(int64_t width) {
   return width * kBaseHeight / kBaseWidth;
}
int64_t widthForHeight(int64_t height) {
   return (height * kBaseWidth + kBaseHeight - 1) / kBaseHeight;
}

Size size(int64_t width, int64_t height) {
   return {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

// The range's bounds on the height, rounded outwards so that the range covers the exact multiples.
int64_t smallestHeight(double scale) {
   return static_cast<int64_t>(std::floor(kSmallestZoom * kBaseHeight * scale));
}
int64_t largestHeight(double scale) {
   return static_cast<int64_t>(std::ceil(kLargestZoom * kBaseHeight * scale));
}

} // namespace

bool isUsableScale(double scale) {
   return scale >= kSmallestScale && scale <= kLargestScale; // false for NaN as well
}

Size atScale(double scale) {
   const auto width = static_cast<int64_t>(kBaseWidth * scale);
   return size(width, heightForWidth(width));
}

Size adjusted(Size request, double scale) {
   const int64_t width = request.width;
   const int64_t height = request.height;
   if (width == 0 && height == 0)
      return atScale(scale);
   const bool widthLeads = height == 0 || (width != 0 && width / height < 2);
   const int64_t fittedHeight = widthLeads ? heightForWidth(width) : height;
   if (fittedHeight < smallestHeight(scale))
      return size(widthForHeight(smallestHeight(scale)), smallestHeight(scale));
   if (fittedHeight > largestHeight(scale))
      return size(widthForHeight(largestHeight(scale)), largestHeight(scale));
   return widthLeads ? size(width, fittedHeight) : size(widthForHeight(height), height);
}

} // namespace editorsize
