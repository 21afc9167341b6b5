/*
 * Converts between the offered view-size percentages and their texts in the settings file and in
 * the selector.
 */
#include "ViewSize.h"

#include <algorithm>

namespace viewsize {

std::optional<int> fromText(const std::string& text) {
   // Only the exact text of an offered value matches: "150" gives 150, while "90" or " 150" give
   // nothing.
   for (const int percent : kPercents)
      if (text == toText(percent))
         return percent;
   return std::nullopt;
}

std::string toText(int percent) {
   return std::to_string(percent);
}

std::string entryText(int percent) {
   return toText(percent) + " %";
}

int indexOf(int percent) {
   const auto found = std::find(kPercents.begin(), kPercents.end(), percent);
   // For example, 175 gives 3, and 90 gives 0, the same as 100.
   return found == kPercents.end() ? 0 : static_cast<int>(found - kPercents.begin());
}

} // namespace viewsize
