/*
 * Second-order IIR filters computed in double. The setters take a frequency normalised so that 1.0
 * is Nyquist, plus a resonance in dB or a Q, and store coefficients already divided by a0. process
 * runs one filter over a buffer, while processFour and processFourStereo run four filters on the
 * same input, one per lane of FourDoubles. Every processing path ends by zeroing output memories
 * that have fallen below the smallest normal float once both input memories are zero.
 */
#include "Biquad.h"

#include "FourDoubles.h"

#include <algorithm>
#include <cmath>

namespace WebCore {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kSmallestNormalFloat = 1.1754943508222875e-38;
} // namespace

void Biquad::setLowpassParams(double cutoff, double resonance) {
   // At or above Nyquist the filter passes input unchanged (b0 = 1); at or below 0 it outputs
   // silence.
   if (cutoff >= 1.0) {
      setNormalizedCoefficients(1, 0, 0, 1, 0, 0);
      return;
   }
   if (cutoff <= 0.0) {
      setNormalizedCoefficients(0, 0, 0, 1, 0, 0);
      return;
   }
   // Resonance in dB becomes a damping factor g = 10^(-res/20), with negatives treated as 0: 6 dB
   // gives g ≈ 0.5, which halves alpha and sharpens the peak at the cutoff.
   const double g = std::pow(10.0, -0.05 * std::max(0.0, resonance));
   const double w0 = kPi * cutoff;
   const double cosw = std::cos(w0);
   const double alpha = 0.5 * std::sin(w0) * g;
   const double b1 = 1.0 - cosw;
   const double b0 = 0.5 * b1;
   setNormalizedCoefficients(b0, b1, b0, 1.0 + alpha, -2.0 * cosw, 1.0 - alpha);
}

void Biquad::setHighpassParams(double cutoff, double resonance) {
   // The edges mirror the lowpass: at Nyquist nothing passes, at 0 everything does.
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
   // Written as a negated test so that NaN also lands on the silent filter.
   if (!(frequency > 0.0 && frequency < 1.0)) {
      setNormalizedCoefficients(0, 0, 0, 1, 0, 0);
      return;
   }
   // A Q of zero or less would divide by zero in alpha, so the filter passes input unchanged
   // instead.
   if (Q <= 0.0) {
      setNormalizedCoefficients(1, 0, 0, 1, 0, 0);
      return;
   }
   const double w0 = kPi * frequency;
   // Example: frequency 0.5 and Q 1 give w0 = pi/2 and alpha = 0.5, so a0 = 1.5 and a1 = 0.
   const double alpha = std::sin(w0) / (2.0 * Q);
   setNormalizedCoefficients(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos(w0), 1.0 - alpha);
}

void Biquad::setNormalizedCoefficients(double b0, double b1, double b2, double a0, double a1, double a2) {
   // Dividing by a0 here lets processing skip an a0 term; every computed a0 is 1 + alpha with
   // alpha > 0, so it is never zero.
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
   // Runs once after the whole buffer, on the final memories.
   flushDecayedMemories();
}

namespace {

// Four biquads fed with the same input, one per lane of FourDoubles, each lane with exactly the
// arithmetic of Biquad::processSample. Holds the memories in registers for a run of samples; store
// hands them back to the filters.
class BiquadQuad {
public:
   explicit BiquadQuad(const Biquad (&f)[4])
       : b0(lanes(f, &Biquad::m_b0)), b1(lanes(f, &Biquad::m_b1)), b2(lanes(f, &Biquad::m_b2)),
         a1(lanes(f, &Biquad::m_a1)), a2(lanes(f, &Biquad::m_a2)), x1(lanes(f, &Biquad::m_x1)),
         x2(lanes(f, &Biquad::m_x2)), y1(lanes(f, &Biquad::m_y1)), y2(lanes(f, &Biquad::m_y2)) {}

   // One sample: the four filters' outputs in the four lanes.
   __m128 step(float in) {
      const FourDoubles x = FourDoubles::all(in);
      const FourDoubles y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      return y.toFloats();
   }

   // Samples src[0..3]; bands[f] receives filter f's four outputs. Two samples per step, the second
   // reading the first's input and output where step would have moved them.
   [[gnu::always_inline]] void stepFour(const float* src, __m128 (&bands)[4]) {
      stepTwo(src[0], src[1], bands[0], bands[1]);
      stepTwo(src[2], src[3], bands[2], bands[3]);
      // After stepTwo, each register holds one sample's four filters; the transpose turns them
      // into each filter's four consecutive samples, ready for one unaligned store per band.
      _MM_TRANSPOSE4_PS(bands[0], bands[1], bands[2], bands[3]);
   }

   void store(Biquad (&f)[4]) const {
      // The memories leave the lanes through a plain array, so that lane b goes back to filter b.
      double v[4][4];
      x1.storeTo(v[0]);
      x2.storeTo(v[1]);
      y1.storeTo(v[2]);
      y2.storeTo(v[3]);
      for (int b = 0; b < 4; ++b) {
         f[b].m_x1 = v[0][b];
         f[b].m_x2 = v[1][b];
         f[b].m_y1 = v[2][b];
         f[b].m_y2 = v[3][b];
      }
   }

private:
   static FourDoubles lanes(const Biquad (&f)[4], double Biquad::*member) {
      return FourDoubles::of(f[0].*member, f[1].*member, f[2].*member, f[3].*member);
   }

   [[gnu::always_inline]] void stepTwo(float inA, float inB, __m128& ya, __m128& yb) {
      const FourDoubles xa = FourDoubles::all(inA);
      const FourDoubles xb = FourDoubles::all(inB);
      const FourDoubles a = b0 * xa + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      const FourDoubles b = b0 * xb + b1 * xa + b2 * x1 - a1 * a - a2 * y1;
      // Shifted by two samples: the older memories take the first sample, the newer ones the
      // second.
      x2 = xa;
      x1 = xb;
      y2 = a;
      y1 = b;
      ya = a.toFloats();
      yb = b.toFloats();
   }

   const FourDoubles b0, b1, b2, a1, a2;
   FourDoubles x1, x2, y1, y2;
};

// One sample's four outputs (one per lane) to the four buffers.
void storeLanes(__m128 y, float* const (&dst)[4], size_t i) {
   // _mm_store_ps needs a 16-byte-aligned destination.
   alignas(16) float lanes[4];
   _mm_store_ps(lanes, y);
   for (int b = 0; b < 4; ++b)
      dst[b][i] = lanes[b];
}

} // namespace

void Biquad::processFour(Biquad (&f)[4], const float* src, float* const (&dst)[4], size_t n) {
   BiquadQuad q(f);
   size_t i = 0;
   // With n = 10, two four-sample passes cover samples 0..7, and the single-sample loop handles 8
   // and 9.
   for (; i + 4 <= n; i += 4) {
      __m128 y[4];
      q.stepFour(src + i, y);
#pragma GCC unroll 4
      for (int b = 0; b < 4; ++b)
         _mm_storeu_ps(dst[b] + i, y[b]);
   }
   for (; i < n; ++i)
      storeLanes(q.step(src[i]), dst, i);
   // The memories must be written back before flushing, otherwise the flush would test the values
   // from before this block.
   q.store(f);
   for (auto& filter : f)
      filter.flushDecayedMemories();
}

void Biquad::processFourStereo(Biquad (&left)[4], Biquad (&right)[4], const float* srcLeft,
                               const float* srcRight, float* const (&dstLeft)[4], float* const (&dstRight)[4],
                               size_t n) {
   BiquadQuad l(left);
   BiquadQuad r(right);
   size_t i = 0;
   for (; i + 4 <= n; i += 4) {
      __m128 yl[4], yr[4];
      l.stepFour(srcLeft + i, yl);
      r.stepFour(srcRight + i, yr);
#pragma GCC unroll 4
      for (int b = 0; b < 4; ++b) {
         _mm_storeu_ps(dstLeft[b] + i, yl[b]);
         _mm_storeu_ps(dstRight[b] + i, yr[b]);
      }
   }
   for (; i < n; ++i) {
      storeLanes(l.step(srcLeft[i]), dstLeft, i);
      storeLanes(r.step(srcRight[i]), dstRight, i);
   }
   l.store(left);
   r.store(right);
   for (auto* filters : {&left, &right})
      for (auto& filter : *filters)
         filter.flushDecayedMemories();
}

void Biquad::flushDecayedMemories() {
   // The flush happens only when no input remains in the memories; output memories below the
   // smallest normal float are then set to exactly 0.
   if (m_x1 == 0.0 && m_x2 == 0.0) {
      if (std::fabs(m_y1) < kSmallestNormalFloat)
         m_y1 = 0.0;
      if (std::fabs(m_y2) < kSmallestNormalFloat)
         m_y2 = 0.0;
   }
}

} // namespace WebCore
