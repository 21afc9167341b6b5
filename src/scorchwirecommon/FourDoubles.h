#pragma once
#include <immintrin.h>

// Four doubles, for running four recursions side by side: one 256-bit vector in the AVX2 build,
// two SSE2 halves otherwise. Every operation is the IEEE double operation of each lane, so both
// builds compute the same values.
#ifdef __AVX2__
struct FourDoubles {
   __m256d v;
   static FourDoubles all(double x) { return {_mm256_set1_pd(x)}; }
   static FourDoubles of(double l0, double l1, double l2, double l3) {
      return {_mm256_set_pd(l3, l2, l1, l0)};
   }
   __m128 toFloats() const { return _mm256_cvtpd_ps(v); }
   void storeTo(double (&lanes)[4]) const { _mm256_storeu_pd(lanes, v); }
   friend FourDoubles operator+(FourDoubles a, FourDoubles b) { return {_mm256_add_pd(a.v, b.v)}; }
   friend FourDoubles operator-(FourDoubles a, FourDoubles b) { return {_mm256_sub_pd(a.v, b.v)}; }
   friend FourDoubles operator*(FourDoubles a, FourDoubles b) { return {_mm256_mul_pd(a.v, b.v)}; }
};
#else
struct FourDoubles {
   __m128d lo, hi;
   static FourDoubles all(double x) { return {_mm_set1_pd(x), _mm_set1_pd(x)}; }
   static FourDoubles of(double l0, double l1, double l2, double l3) {
      return {_mm_set_pd(l1, l0), _mm_set_pd(l3, l2)};
   }
   __m128 toFloats() const { return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)); }
   void storeTo(double (&lanes)[4]) const {
      _mm_storeu_pd(lanes, lo);
      _mm_storeu_pd(lanes + 2, hi);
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
};
#endif
