/*
 * Sample-and-hold with a dry/wet crossfade, in place.
 */
#include "BitReduzer.h"

void BitReduzer::process(float* buf, int n) {
   const int rate = reduceRate;
   const double wet = dryWet;
   for (int i = 0; i < n; ++i) {
      const float x = buf[i];
      // counter persists across calls, so hold points keep their spacing between blocks.
      if (counter % rate == 0)
         heldSample = x;
      buf[i] = static_cast<float>((1.0 - wet) * x + wet * heldSample);
      ++counter;
   }
}
