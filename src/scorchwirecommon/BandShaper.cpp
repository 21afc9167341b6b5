#include "BandShaper.h"

#include "FourDoubles.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kTwentyDegrees = 0.3490658654106988;
constexpr double kPi = 3.1415927;

// Four bands' curves, bending four positions of all four bands at once and summing each position.
// The four quotients of a position share one division: with the denominators d0..d3 (floats of at
// least pi, so each pair's product is exact in double), y0 = n0 (d1 d2 d3) / (d0 d1 d2 d3) and so
// on, a few roundings in double that the float result almost never sees. A denominator that
// overflowed (or a NaN) would spoil the shared product, so such a step divides each lane on its own,
// exactly as step does.
class FourBandCurves {
public:
   explicit FourBandCurves(const BandShaper (&shapers)[4]) {
      for (int b = 0; b < 4; ++b) {
         k[b] = _mm_set1_ps(shapers[b].k);
         c[b] = FourDoubles::all(shapers[b].c);
      }
   }

   // bands[b] holds band b at four positions; returns each position's 0 + y0 + y1 + y2 + y3.
   [[gnu::always_inline]] __m128 shapeAndSum(const __m128 (&bands)[4]) const {
      const __m128 magnitudeMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
      FourDoubles num[4], den[4];
#pragma GCC unroll 4
      for (int b = 0; b < 4; ++b) {
         const __m128 scaled = _mm_mul_ps(_mm_and_ps(bands[b], magnitudeMask), k[b]);
         den[b] =
             FourDoubles::fromFloats((FourDoubles::fromFloats(scaled) + FourDoubles::all(kPi)).toFloats());
         num[b] = FourDoubles::fromFloats(bands[b]) * c[b];
      }
      const FourDoubles den01 = den[0] * den[1];
      const FourDoubles den23 = den[2] * den[3];
      const FourDoubles product = den01 * den23;
      FourDoubles y[4];
      if (product.noneAbove(FourDoubles::all(std::numeric_limits<double>::max()))) {
         const FourDoubles inverse = FourDoubles::all(1.0) / product;
         y[0] = num[0] * (den[1] * den23) * inverse;
         y[1] = num[1] * (den[0] * den23) * inverse;
         y[2] = num[2] * (den[3] * den01) * inverse;
         y[3] = num[3] * (den[2] * den01) * inverse;
      } else {
#pragma GCC unroll 4
         for (int b = 0; b < 4; ++b)
            y[b] = num[b] / den[b];
      }
      __m128 sum = _mm_setzero_ps();
#pragma GCC unroll 4
      for (int b = 0; b < 4; ++b)
         sum = _mm_add_ps(sum, y[b].toFloats());
      return sum;
   }

private:
   __m128 k[4];
   FourDoubles c[4];
};

} // namespace

void BandShaper::setAmount(float amount) {
   k = static_cast<float>(150.0 * amount);
   c = static_cast<float>(3.0 + k) * kTwentyDegrees;
}

float BandShaper::step(float x) const {
   return static_cast<float>(x * c / static_cast<float>(std::fabs(x) * k + kPi));
}

void BandShaper::shapeAndSum(const BandShaper (&shapers)[4], const float* const (&bands)[4], float* out,
                             unsigned int n) {
   const FourBandCurves four(shapers);
   unsigned int i = 0;
   for (; i + 4 <= n; i += 4) {
      const __m128 x[4] = {_mm_loadu_ps(bands[0] + i), _mm_loadu_ps(bands[1] + i), _mm_loadu_ps(bands[2] + i),
                           _mm_loadu_ps(bands[3] + i)};
      _mm_storeu_ps(out + i, four.shapeAndSum(x));
   }
   for (; i < n; ++i)
      out[i] = 0.0f + shapers[0].step(bands[0][i]) + shapers[1].step(bands[1][i]) +
               shapers[2].step(bands[2][i]) + shapers[3].step(bands[3][i]);
}
