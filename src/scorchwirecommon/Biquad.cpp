#include "Biquad.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace WebCore {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kSmallestNormalFloat = 1.1754943508222875e-38;
} // namespace

void Biquad::setLowpassParams(double cutoff, double resonance) {
   if (cutoff >= 1.0) {
      setNormalizedCoefficients(1, 0, 0, 1, 0, 0);
      return;
   }
   if (cutoff <= 0.0) {
      setNormalizedCoefficients(0, 0, 0, 1, 0, 0);
      return;
   }
   const double g = std::pow(10.0, -0.05 * std::max(0.0, resonance));
   const double w0 = kPi * cutoff;
   const double cosw = std::cos(w0);
   const double alpha = 0.5 * std::sin(w0) * g;
   const double b1 = 1.0 - cosw;
   const double b0 = 0.5 * b1;
   setNormalizedCoefficients(b0, b1, b0, 1.0 + alpha, -2.0 * cosw, 1.0 - alpha);
}

void Biquad::setHighpassParams(double cutoff, double resonance) {
   if (cutoff >= 1.0) {
      setNormalizedCoefficients(0, 0, 0, 1, 0, 0);
      return;
   }
   if (cutoff <= 0.0) {
      setNormalizedCoefficients(1, 0, 0, 1, 0, 0);
      return;
   }
   const double g = std::pow(10.0, -0.05 * std::max(0.0, resonance));
   const double w0 = kPi * cutoff;
   const double cosw = std::cos(w0);
   const double alpha = 0.5 * std::sin(w0) * g;
   const double b0 = 0.5 * (1.0 + cosw);
   const double b1 = -(1.0 + cosw);
   setNormalizedCoefficients(b0, b1, b0, 1.0 + alpha, -2.0 * cosw, 1.0 - alpha);
}

void Biquad::setBandpassParams(double frequency, double Q) {
   if (!(frequency > 0.0 && frequency < 1.0)) {
      setNormalizedCoefficients(0, 0, 0, 1, 0, 0);
      return;
   }
   if (Q <= 0.0) {
      setNormalizedCoefficients(1, 0, 0, 1, 0, 0);
      return;
   }
   const double w0 = kPi * frequency;
   const double alpha = std::sin(w0) / (2.0 * Q);
   setNormalizedCoefficients(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos(w0), 1.0 - alpha);
}

void Biquad::setNormalizedCoefficients(double b0, double b1, double b2, double a0, double a1, double a2) {
   m_b0 = b0 / a0;
   m_b1 = b1 / a0;
   m_b2 = b2 / a0;
   m_a1 = a1 / a0;
   m_a2 = a2 / a0;
}

void Biquad::reset() {
   m_x1 = m_x2 = m_y1 = m_y2 = 0.0;
}

void Biquad::process(const float* src, float* dst, size_t n) {
   for (size_t i = 0; i < n; ++i)
      dst[i] = processSample(src[i]);
   flushDecayedMemories();
}

namespace {

// Two filters in the two lanes of SSE2 doubles.
struct BiquadPair {
   BiquadPair(const Biquad& lo, const Biquad& hi)
       : b0(_mm_set_pd(hi.m_b0, lo.m_b0)), b1(_mm_set_pd(hi.m_b1, lo.m_b1)), b2(_mm_set_pd(hi.m_b2, lo.m_b2)),
         a1(_mm_set_pd(hi.m_a1, lo.m_a1)), a2(_mm_set_pd(hi.m_a2, lo.m_a2)), x1(_mm_set_pd(hi.m_x1, lo.m_x1)),
         x2(_mm_set_pd(hi.m_x2, lo.m_x2)), y1(_mm_set_pd(hi.m_y1, lo.m_y1)),
         y2(_mm_set_pd(hi.m_y2, lo.m_y2)) {}

   __m128 step(__m128d x) {
      __m128d y = _mm_add_pd(_mm_mul_pd(b0, x), _mm_mul_pd(b1, x1));
      y = _mm_add_pd(y, _mm_mul_pd(b2, x2));
      y = _mm_sub_pd(y, _mm_mul_pd(a1, y1));
      y = _mm_sub_pd(y, _mm_mul_pd(a2, y2));
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      return _mm_cvtpd_ps(y);
   }

   // Two samples in a row, the second reading the first's input and output where step would
   // have moved them: the same arithmetic without shifting the memories between the two.
   void stepTwo(__m128d xa, __m128d xb, __m128& ya, __m128& yb) {
      __m128d a = _mm_add_pd(_mm_mul_pd(b0, xa), _mm_mul_pd(b1, x1));
      a = _mm_add_pd(a, _mm_mul_pd(b2, x2));
      a = _mm_sub_pd(a, _mm_mul_pd(a1, y1));
      a = _mm_sub_pd(a, _mm_mul_pd(a2, y2));
      __m128d b = _mm_add_pd(_mm_mul_pd(b0, xb), _mm_mul_pd(b1, xa));
      b = _mm_add_pd(b, _mm_mul_pd(b2, x1));
      b = _mm_sub_pd(b, _mm_mul_pd(a1, a));
      b = _mm_sub_pd(b, _mm_mul_pd(a2, y1));
      x2 = xa;
      x1 = xb;
      y2 = a;
      y1 = b;
      ya = _mm_cvtpd_ps(a);
      yb = _mm_cvtpd_ps(b);
   }

   void store(Biquad& lo, Biquad& hi) const {
      _mm_storel_pd(&lo.m_x1, x1);
      _mm_storeh_pd(&hi.m_x1, x1);
      _mm_storel_pd(&lo.m_x2, x2);
      _mm_storeh_pd(&hi.m_x2, x2);
      _mm_storel_pd(&lo.m_y1, y1);
      _mm_storeh_pd(&hi.m_y1, y1);
      _mm_storel_pd(&lo.m_y2, y2);
      _mm_storeh_pd(&hi.m_y2, y2);
   }

   const __m128d b0, b1, b2, a1, a2;
   __m128d x1, x2, y1, y2;
};

// The four outputs of one sample, two pairs of lanes, to their buffers.
[[gnu::always_inline]] inline void storeFour(__m128 y01, __m128 y23, float* const (&dst)[4], size_t i) {
   dst[0][i] = _mm_cvtss_f32(y01);
   dst[1][i] = _mm_cvtss_f32(_mm_shuffle_ps(y01, y01, 1));
   dst[2][i] = _mm_cvtss_f32(y23);
   dst[3][i] = _mm_cvtss_f32(_mm_shuffle_ps(y23, y23, 1));
}

// One input sample through four filters held as two pairs; the four outputs to their buffers.
// Inlined so the pairs stay in registers across the loop that calls it.
[[gnu::always_inline]] inline void stepFour(BiquadPair& p01, BiquadPair& p23, float x, float* const (&dst)[4],
                                            size_t i) {
   const __m128d in = _mm_set1_pd(x);
   storeFour(p01.step(in), p23.step(in), dst, i);
}

// Samples i and i + 1 the same way, two steps at once (see BiquadPair::stepTwo).
[[gnu::always_inline]] inline void stepFourTwice(BiquadPair& p01, BiquadPair& p23, const float* src,
                                                 float* const (&dst)[4], size_t i) {
   const __m128d xa = _mm_set1_pd(src[i]);
   const __m128d xb = _mm_set1_pd(src[i + 1]);
   __m128 a01, b01, a23, b23;
   p01.stepTwo(xa, xb, a01, b01);
   p23.stepTwo(xa, xb, a23, b23);
   storeFour(a01, a23, dst, i);
   storeFour(b01, b23, dst, i + 1);
}

} // namespace

void Biquad::processFour(Biquad (&f)[4], const float* src, float* const (&dst)[4], size_t n) {
   BiquadPair p01(f[0], f[1]);
   BiquadPair p23(f[2], f[3]);
   for (size_t i = 0; i < n; ++i)
      stepFour(p01, p23, src[i], dst, i);
   p01.store(f[0], f[1]);
   p23.store(f[2], f[3]);
   for (auto& filter : f)
      filter.flushDecayedMemories();
}

void Biquad::processFourStereo(Biquad (&left)[4], Biquad (&right)[4], const float* srcLeft,
                               const float* srcRight, float* const (&dstLeft)[4], float* const (&dstRight)[4],
                               size_t n) {
   BiquadPair l01(left[0], left[1]);
   BiquadPair l23(left[2], left[3]);
   BiquadPair r01(right[0], right[1]);
   BiquadPair r23(right[2], right[3]);
   size_t i = 0;
   for (; i + 2 <= n; i += 2) {
      stepFourTwice(l01, l23, srcLeft, dstLeft, i);
      stepFourTwice(r01, r23, srcRight, dstRight, i);
   }
   for (; i < n; ++i) {
      stepFour(l01, l23, srcLeft[i], dstLeft, i);
      stepFour(r01, r23, srcRight[i], dstRight, i);
   }
   l01.store(left[0], left[1]);
   l23.store(left[2], left[3]);
   r01.store(right[0], right[1]);
   r23.store(right[2], right[3]);
   for (auto* filters : {&left, &right})
      for (auto& filter : *filters)
         filter.flushDecayedMemories();
}

void Biquad::flushDecayedMemories() {
   if (m_x1 == 0.0 && m_x2 == 0.0) {
      if (std::fabs(m_y1) < kSmallestNormalFloat)
         m_y1 = 0.0;
      if (std::fabs(m_y2) < kSmallestNormalFloat)
         m_y2 = 0.0;
   }
}

} // namespace WebCore
