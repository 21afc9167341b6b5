/*
 * Holds four doubles as a brace-built aggregate with lane 0 first in memory, converts to and from
 * four packed floats, and tests all four lanes against a limit at once.
 */
#pragma once
#include <immintrin.h>

// Four doubles: one 256-bit vector in the AVX2 build, two SSE2 halves otherwise. Every operation is
// the IEEE double operation of each lane, so both builds compute the same values.
#ifdef __AVX2__
struct FourDoubles {
   __m256d v;
   static FourDoubles all(double x) { return {_mm256_set1_pd(x)}; }
   static FourDoubles of(double l0, double l1, double l2, double l3) {
      // _mm256_set_pd takes the highest lane first, so the arguments are reversed to put l0 in the
      // lowest lane, the order storeTo writes.
      return {_mm256_set_pd(l3, l2, l1, l0)};
   }
   static FourDoubles fromFloats(__m128 f) { return {_mm256_cvtps_pd(f)}; }
   __m128 toFloats() const { return _mm256_cvtpd_ps(v); }
   void storeTo(double (&lanes)[4]) const { _mm256_storeu_pd(lanes, v); }
   // True when no lane is above limit or NaN.
   bool noneAbove(FourDoubles limit) const {
      // The ordered comparison is false for NaN, so a NaN lane clears its mask bit; 0xF needs all
      // four lanes at or below limit.
      return _mm256_movemask_pd(_mm256_cmp_pd(v, limit.v, _CMP_LE_OQ)) == 0xF;
   }
   friend FourDoubles operator+(FourDoubles a, FourDoubles b) { return {_mm256_add_pd(a.v, b.v)}; }
   friend FourDoubles operator-(FourDoubles a, FourDoubles b) { return {_mm256_sub_pd(a.v, b.v)}; }
   friend FourDoubles operator*(FourDoubles a, FourDoubles b) { return {_mm256_mul_pd(a.v, b.v)}; }
   friend FourDoubles operator/(FourDoubles a, FourDoubles b) { return {_mm256_div_pd(a.v, b.v)}; }
};
#else
struct FourDoubles {
   __m128d lo, hi;
   static FourDoubles all(double x) { return {_mm_set1_pd(x), _mm_set1_pd(x)}; }
   static FourDoubles of(double l0, double l1, double l2, double l3) {
      return {_mm_set_pd(l1, l0), _mm_set_pd(l3, l2)};
   }
   // movehl brings floats 2 and 3 of f down, so they widen into hi while floats 0 and 1 widen into
   // lo.
   static FourDoubles fromFloats(__m128 f) { return {_mm_cvtps_pd(f), _mm_cvtps_pd(_mm_movehl_ps(f, f))}; }
   // Each half narrows to two floats in its low lanes; movelh joins them as floats 0, 1 from lo
   // and 2, 3 from hi.
   __m128 toFloats() const { return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)); }
   void storeTo(double (&lanes)[4]) const {
      _mm_storeu_pd(lanes, lo);
      _mm_storeu_pd(lanes + 2, hi);
   }
   bool noneAbove(FourDoubles limit) const {
      // Each half gives two mask bits, true only where lane <= limit and neither is NaN; the AND
      // is 3 only when all four lanes pass.
      return (_mm_movemask_pd(_mm_cmple_pd(lo, limit.lo)) & _mm_movemask_pd(_mm_cmple_pd(hi, limit.hi))) == 3;
   }
   friend FourDoubles operator+(FourDoubles a, FourDoubles b) {
      return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)};
   }
   friend FourDoubles operator-(FourDoubles a, FourDoubles b) {
      return {_mm_sub_pd(a.lo, b.lo), _mm_sub_pd(a.hi, b.hi)};
   }
   friend FourDoubles operator*(FourDoubles a, FourDoubles b) {
      return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)};
   }
   friend FourDoubles operator/(FourDoubles a, FourDoubles b) {
      return {_mm_div_pd(a.lo, b.lo), _mm_div_pd(a.hi, b.hi)};
   }
};
#endif
