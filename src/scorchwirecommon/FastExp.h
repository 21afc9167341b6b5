#pragma once
#include <immintrin.h>

// e^v over a block of doubles in place, several values per instruction: v = k ln2 + r with
// |r| <= ln2 / 2, e^r from its Taylor polynomial of degree 12 (relative error below 1e-15), 2^k
// written into the exponent bits. Arguments are held to +-708 (so 2^k stays a normal number), NaN
// stays NaN. The AVX2 build runs four values per step with fused multiply-adds, SSE2 two.
namespace fast_exp {

constexpr double kLog2e = 1.4426950408889634;
constexpr double kLn2High = 0.693145751953125; // ln 2 split so that k * kLn2High is exact
constexpr double kLn2Low = 1.4286068203094173e-06;
constexpr double kRoundingShift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
constexpr double kLimit = 708.0;
// 1 / i! for i = 12 down to 0
constexpr double kTaylor[13] = {2.08767569878681e-09,
                                2.505210838544172e-08,
                                2.755731922398589e-07,
                                2.7557319223985893e-06,
                                2.48015873015873e-05,
                                0.0001984126984126984,
                                0.001388888888888889,
                                0.008333333333333333,
                                0.041666666666666664,
                                0.16666666666666666,
                                0.5,
                                1.0,
                                1.0};

#ifdef __AVX2__
using Vec = __m256d;
constexpr int kWidth = 4;
inline Vec load(const double* p) {
   return _mm256_loadu_pd(p);
}
inline void store(double* p, Vec v) {
   _mm256_storeu_pd(p, v);
}
inline Vec splat(double x) {
   return _mm256_set1_pd(x);
}
inline Vec add(Vec a, Vec b) {
   return _mm256_add_pd(a, b);
}
inline Vec sub(Vec a, Vec b) {
   return _mm256_sub_pd(a, b);
}
inline Vec mul(Vec a, Vec b) {
   return _mm256_mul_pd(a, b);
}
inline Vec mulAdd(Vec a, Vec b, Vec c) {
   return _mm256_fmadd_pd(a, b, c);
}
inline Vec mulSub(Vec a, Vec b, Vec c) {
   return _mm256_fnmadd_pd(a, b, c);
} // c - a b
inline Vec minOf(Vec a, Vec b) {
   return _mm256_min_pd(a, b);
}
inline Vec maxOf(Vec a, Vec b) {
   return _mm256_max_pd(a, b);
}
// 2^k for the integer k held in the low bits of shifted = k + kRoundingShift
inline Vec powerOfTwo(Vec shifted) {
   const __m256i bits = _mm256_add_epi64(_mm256_castpd_si256(shifted), _mm256_set1_epi64x(1023));
   return _mm256_castsi256_pd(_mm256_slli_epi64(bits, 52));
}
#else
using Vec = __m128d;
constexpr int kWidth = 2;
inline Vec load(const double* p) {
   return _mm_loadu_pd(p);
}
inline void store(double* p, Vec v) {
   _mm_storeu_pd(p, v);
}
inline Vec splat(double x) {
   return _mm_set1_pd(x);
}
inline Vec add(Vec a, Vec b) {
   return _mm_add_pd(a, b);
}
inline Vec sub(Vec a, Vec b) {
   return _mm_sub_pd(a, b);
}
inline Vec mul(Vec a, Vec b) {
   return _mm_mul_pd(a, b);
}
inline Vec mulAdd(Vec a, Vec b, Vec c) {
   return _mm_add_pd(_mm_mul_pd(a, b), c);
}
inline Vec mulSub(Vec a, Vec b, Vec c) {
   return _mm_sub_pd(c, _mm_mul_pd(a, b));
}
inline Vec minOf(Vec a, Vec b) {
   return _mm_min_pd(a, b);
}
inline Vec maxOf(Vec a, Vec b) {
   return _mm_max_pd(a, b);
}
inline Vec powerOfTwo(Vec shifted) {
   const __m128i bits = _mm_add_epi64(_mm_castpd_si128(shifted), _mm_set1_epi64x(1023));
   return _mm_castsi128_pd(_mm_slli_epi64(bits, 52));
}
#endif

inline Vec expOf(Vec v) {
   // min and max return their second operand when either is NaN, so NaN passes through.
   v = maxOf(splat(-kLimit), minOf(splat(kLimit), v));
   const Vec shifted = mulAdd(v, splat(kLog2e), splat(kRoundingShift));
   const Vec k = sub(shifted, splat(kRoundingShift));
   const Vec r = mulSub(k, splat(kLn2Low), mulSub(k, splat(kLn2High), v));
   Vec p = splat(kTaylor[0]);
   for (int i = 1; i < 13; ++i)
      p = mulAdd(p, r, splat(kTaylor[i]));
   return mul(p, powerOfTwo(shifted));
}

} // namespace fast_exp

// e^v for every value of the block, in place (see above).
inline void fastExp(double* values, int count) {
   using namespace fast_exp;
   int i = 0;
   for (; i + kWidth <= count; i += kWidth)
      store(values + i, expOf(load(values + i)));
   if (i < count) {
      alignas(32) double rest[kWidth] = {};
      for (int j = i; j < count; ++j)
         rest[j - i] = values[j];
      store(rest, expOf(load(rest)));
      for (int j = i; j < count; ++j)
         values[j] = rest[j - i];
   }
}
