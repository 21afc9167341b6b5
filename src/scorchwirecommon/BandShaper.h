#pragma once

// The curve that bends one Quadrafuzz band: y = (3 + k) x 20 deg / (pi + k |x|) with k = 150 x the
// band's amount, 0 (nearly linear, y = x / 3) to 1 (hard, y approaches +-0.36). The denominator is
// rounded to float and the quotient taken in double, as the type has always computed it, so huge
// inputs whose denominator overflows to infinity give 0.
class BandShaper {
public:
   BandShaper() { setAmount(0.0f); }
   void setAmount(float amount);
   float step(float x) const;

   // out[i] = 0 + y0 + y1 + y2 + y3, the four bands' bent samples added in that order in float.
   static void shapeAndSum(const BandShaper (&shapers)[4], const float* const (&bands)[4], float* out,
                           unsigned int n);

   float k;  // 150 x amount
   double c; // (3 + k) x 20 degrees, in radians
};
