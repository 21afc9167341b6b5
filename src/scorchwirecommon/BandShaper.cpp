#include "BandShaper.h"

#include <cmath>
#include <immintrin.h>

namespace {

constexpr double kTwentyDegrees = 0.3490658654106988;
constexpr float kPi = 3.1415927f;

// Eight floats: one 256-bit vector in the AVX2 build, two SSE halves otherwise; every operation is
// the IEEE float operation of each lane, so both builds compute the same values.
#ifdef __AVX2__
struct EightFloats {
   __m256 v;
   static EightFloats all(float x) { return {_mm256_set1_ps(x)}; }
   static EightFloats load(const float* p) { return {_mm256_loadu_ps(p)}; }
   void store(float* p) const { _mm256_storeu_ps(p, v); }
   EightFloats magnitude() const { return {_mm256_andnot_ps(_mm256_set1_ps(-0.0f), v)}; }
   friend EightFloats operator+(EightFloats a, EightFloats b) { return {_mm256_add_ps(a.v, b.v)}; }
   friend EightFloats operator*(EightFloats a, EightFloats b) { return {_mm256_mul_ps(a.v, b.v)}; }
   friend EightFloats operator/(EightFloats a, EightFloats b) { return {_mm256_div_ps(a.v, b.v)}; }
};
#else
struct EightFloats {
   __m128 lo, hi;
   static EightFloats all(float x) { return {_mm_set1_ps(x), _mm_set1_ps(x)}; }
   static EightFloats load(const float* p) { return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4)}; }
   void store(float* p) const {
      _mm_storeu_ps(p, lo);
      _mm_storeu_ps(p + 4, hi);
   }
   EightFloats magnitude() const {
      const __m128 sign = _mm_set1_ps(-0.0f);
      return {_mm_andnot_ps(sign, lo), _mm_andnot_ps(sign, hi)};
   }
   friend EightFloats operator+(EightFloats a, EightFloats b) {
      return {_mm_add_ps(a.lo, b.lo), _mm_add_ps(a.hi, b.hi)};
   }
   friend EightFloats operator*(EightFloats a, EightFloats b) {
      return {_mm_mul_ps(a.lo, b.lo), _mm_mul_ps(a.hi, b.hi)};
   }
   friend EightFloats operator/(EightFloats a, EightFloats b) {
      return {_mm_div_ps(a.lo, b.lo), _mm_div_ps(a.hi, b.hi)};
   }
};
#endif

} // namespace

void BandShaper::setAmount(float amount) {
   k = static_cast<float>(150.0 * amount);
   inverse = static_cast<float>(1.0 / (static_cast<double>(3.0f + k) * kTwentyDegrees));
}

float BandShaper::step(float x) const {
   return x / ((std::fabs(x) * k + kPi) * inverse);
}

void BandShaper::shapeAndSum(const BandShaper (&shapers)[4], const float* const (&bands)[4], float* out,
                             unsigned int n) {
   const EightFloats pi = EightFloats::all(kPi);
   EightFloats k[4], inverse[4];
   for (int b = 0; b < 4; ++b) {
      k[b] = EightFloats::all(shapers[b].k);
      inverse[b] = EightFloats::all(shapers[b].inverse);
   }
   unsigned int i = 0;
   for (; i + 8 <= n; i += 8) {
      EightFloats sum = EightFloats::all(0.0f);
#pragma GCC unroll 4
      for (int b = 0; b < 4; ++b) {
         const EightFloats x = EightFloats::load(bands[b] + i);
         sum = sum + x / ((x.magnitude() * k[b] + pi) * inverse[b]);
      }
      sum.store(out + i);
   }
   for (; i < n; ++i)
      out[i] = 0.0f + shapers[0].step(bands[0][i]) + shapers[1].step(bands[1][i]) +
               shapers[2].step(bands[2][i]) + shapers[3].step(bands[3][i]);
}
