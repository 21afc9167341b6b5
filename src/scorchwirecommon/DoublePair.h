#pragma once
#include <emmintrin.h>

// Two doubles in the lanes of an SSE2 vector, for running two channels' recurrences side by side.
// Every operation is the IEEE double operation of each lane, so code written once for a lane type
// T gives exactly the same values per channel with T = double and with T = DoublePair.
struct DoublePair {
   __m128d v;
   DoublePair() = default;
   DoublePair(__m128d x) : v(x) {}
   DoublePair(double x) : v(_mm_set1_pd(x)) {}
   static DoublePair of(double lane0, double lane1) { return _mm_set_pd(lane1, lane0); }
   double lane0() const { return _mm_cvtsd_f64(v); }
   double lane1() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
   friend DoublePair operator+(DoublePair a, DoublePair b) { return _mm_add_pd(a.v, b.v); }
   friend DoublePair operator-(DoublePair a, DoublePair b) { return _mm_sub_pd(a.v, b.v); }
   friend DoublePair operator*(DoublePair a, DoublePair b) { return _mm_mul_pd(a.v, b.v); }
   friend DoublePair operator/(DoublePair a, DoublePair b) { return _mm_div_pd(a.v, b.v); }
   friend DoublePair operator-(DoublePair a) { return _mm_xor_pd(a.v, _mm_set1_pd(-0.0)); }
};
