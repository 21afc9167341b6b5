#pragma once

// The curve that bends one Quadrafuzz band: y = (3 + k) x 20 deg / (pi + k |x|) with k = 150 x the
// band's amount, 0 (nearly linear, y = x / 3) to 1 (hard, y approaches +-0.36). Computed in float
// as x / ((pi + k |x|) / c), c = (3 + k) 20 deg: the divisor lies between pi / c and infinity, so
// the quotient overflows or underflows only where the curve itself does; a huge x whose
// denominator overflows gives 0, infinities and NaN give NaN.
class BandShaper {
public:
   BandShaper() { setAmount(0.0f); }
   void setAmount(float amount);
   float step(float x) const;

   // out[i] = 0 + y0 + y1 + y2 + y3, the four bands' bent samples added in that order in float.
   static void shapeAndSum(const BandShaper (&shapers)[4], const float* const (&bands)[4], float* out,
                           unsigned int n);

   float k;       // 150 x amount
   float inverse; // 1 / c, c = (3 + k) x 20 degrees in radians
};
