#include "BandShaper.h"

#include <cfloat>
#include <cmath>
#include <immintrin.h>

namespace {

constexpr double kTwentyDegrees = 0.3490658654106988;
constexpr double kPi = 3.1415927;

// Four doubles: one 256-bit vector in the AVX2 build, two SSE2 halves otherwise. Every operation
// is the IEEE double operation of each lane, so both builds compute the same values.
#ifdef __AVX2__
struct FourDoubles {
   __m256d v;
   static FourDoubles all(double x) { return {_mm256_set1_pd(x)}; }
   static FourDoubles fromFloats(__m128 f) { return {_mm256_cvtps_pd(f)}; }
   __m128 toFloats() const { return _mm256_cvtpd_ps(v); }
   // True when no lane is above limit or NaN.
   bool noneAbove(FourDoubles limit) const {
      return _mm256_movemask_pd(_mm256_cmp_pd(v, limit.v, _CMP_LE_OQ)) == 0xF;
   }
   friend FourDoubles operator+(FourDoubles a, FourDoubles b) { return {_mm256_add_pd(a.v, b.v)}; }
   friend FourDoubles operator*(FourDoubles a, FourDoubles b) { return {_mm256_mul_pd(a.v, b.v)}; }
   friend FourDoubles operator/(FourDoubles a, FourDoubles b) { return {_mm256_div_pd(a.v, b.v)}; }
};
#else
struct FourDoubles {
   __m128d lo, hi;
   static FourDoubles all(double x) { return {_mm_set1_pd(x), _mm_set1_pd(x)}; }
   static FourDoubles fromFloats(__m128 f) { return {_mm_cvtps_pd(f), _mm_cvtps_pd(_mm_movehl_ps(f, f))}; }
   __m128 toFloats() const { return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)); }
   bool noneAbove(FourDoubles limit) const {
      return (_mm_movemask_pd(_mm_cmple_pd(lo, limit.lo)) & _mm_movemask_pd(_mm_cmple_pd(hi, limit.hi))) == 3;
   }
   friend FourDoubles operator+(FourDoubles a, FourDoubles b) {
      return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)};
   }
   friend FourDoubles operator*(FourDoubles a, FourDoubles b) {
      return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)};
   }
   friend FourDoubles operator/(FourDoubles a, FourDoubles b) {
      return {_mm_div_pd(a.lo, b.lo), _mm_div_pd(a.hi, b.hi)};
   }
};
#endif

} // namespace

void BandShaper::setAmount(float amount) {
   k = static_cast<float>(150.0 * amount);
   c = static_cast<float>(3.0 + k) * kTwentyDegrees;
}

float BandShaper::step(float x) const {
   return static_cast<float>(x * c / static_cast<float>(std::fabs(x) * k + kPi));
}

// Four positions of all four bands per step. The four quotients of a position share one division:
// with the denominators d0..d3 (floats of at least pi, so each pair's product is exact in double),
// y0 = n0 (d1 d2 d3) / (d0 d1 d2 d3) and so on, a few roundings in double that the float result
// almost never sees. A denominator that overflowed (or a NaN) would spoil the shared product, so
// such a step divides each lane on its own, exactly as step does.
void BandShaper::shapeAndSum(const BandShaper (&shapers)[4], const float* const (&bands)[4], float* out,
                             unsigned int n) {
   const __m128 magnitudeMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
   const FourDoubles pi = FourDoubles::all(kPi);
   const FourDoubles one = FourDoubles::all(1.0);
   const FourDoubles largest = FourDoubles::all(DBL_MAX);
   __m128 k[4];
   FourDoubles c[4];
   for (int b = 0; b < 4; ++b) {
      k[b] = _mm_set1_ps(shapers[b].k);
      c[b] = FourDoubles::all(shapers[b].c);
   }
   unsigned int i = 0;
   for (; i + 4 <= n; i += 4) {
      FourDoubles num[4], den[4];
#pragma GCC unroll 4
      for (int b = 0; b < 4; ++b) {
         const __m128 x = _mm_loadu_ps(bands[b] + i);
         const __m128 scaled = _mm_mul_ps(_mm_and_ps(x, magnitudeMask), k[b]);
         den[b] = FourDoubles::fromFloats((FourDoubles::fromFloats(scaled) + pi).toFloats());
         num[b] = FourDoubles::fromFloats(x) * c[b];
      }
      const FourDoubles den01 = den[0] * den[1];
      const FourDoubles den23 = den[2] * den[3];
      const FourDoubles product = den01 * den23;
      FourDoubles y[4];
      if (product.noneAbove(largest)) {
         const FourDoubles inverse = one / product;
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
      _mm_storeu_ps(out + i, sum);
   }
   for (; i < n; ++i)
      out[i] = 0.0f + shapers[0].step(bands[0][i]) + shapers[1].step(bands[1][i]) +
               shapers[2].step(bands[2][i]) + shapers[3].step(bands[3][i]);
}
