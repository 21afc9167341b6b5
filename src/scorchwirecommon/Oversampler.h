#pragma once
#include "kaiser.h"

#include <cmath>
#include <immintrin.h>
#include <memory>

namespace DSP {

// FIR oversampler by Ratio with a FIRSize-tap kernel: a sinc with its first zeros at the lower
// rate's Nyquist frequency, Kaiser-windowed (beta 6.4, which barely tapers it) and normalised to
// unity gain. Upsampling is a polyphase interpolator over FIRSize / Ratio input samples;
// downsampling keeps the filtered value at the first of every Ratio samples.
template <int Ratio, int FIRSize> class Oversampler {
public:
   static constexpr int ratio = Ratio;
   static constexpr int upTaps = FIRSize / Ratio;
   static constexpr int maxBlock = 64; // host samples per call
   static_assert(FIRSize % Ratio == 0 && (upTaps & (upTaps - 1)) == 0 && (FIRSize & (FIRSize - 1)) == 0,
                 "history lengths must be powers of 2");

   Oversampler() : up{upTaps - 1, 0, std::make_unique<float[]>(FIRSize), std::make_unique<float[]>(upTaps)} {
      float kernel[FIRSize];
      const double w = 3.141592653589793 / (2.0 * Ratio);
      for (int i = 0; i < FIRSize; ++i) {
         const double phi = (i - FIRSize / 2) * w;
         kernel[i] = std::fabs(phi) < 1e-9 ? 1.0f : static_cast<float>(std::sin(phi) / phi);
      }
      kaiser<apply_window>(kernel, FIRSize, 6.4);
      double sum = 0.0;
      for (float k : kernel)
         sum += k;
      for (int i = 0; i < FIRSize; ++i) {
         down.c[i] = static_cast<float>(kernel[i] / sum);
         up.c[i] = static_cast<float>(static_cast<double>(kernel[i]) * Ratio / sum);
      }
      reset();
   }

   // Clears both histories and write indexes.
   void reset() {
      for (int i = 0; i < upTaps; ++i)
         up.x[i] = 0.0f;
      up.h = 0;
      for (float& v : down.x)
         v = 0.0f;
      down.h = 0;
   }

   // m <= maxBlock input samples become Ratio * m output samples. Per input sample s (the history
   // holding the last upTaps inputs, s the newest): output p = sum over j of c[j Ratio + p] times the
   // j-th newest input, summed from j = 0 in single precision. Four phases run side by side in SSE
   // lanes, each with that same sum.
   void upsample(const float* in, float* out, int m) {
      constexpr int past = upTaps - 1;
      for (int k = 0; k < past; ++k)
         upLine[k] = up.x[(up.h - past + k) & up.mask];
      for (int i = 0; i < m; ++i)
         upLine[past + i] = in[i];
      const float* c = up.c.get();
      for (int i = 0; i < m; ++i) {
         const float* newest = &upLine[past + i];
#ifdef __AVX2__
         // Eight phases per 256-bit vector: each lane still runs its own sum in the same order.
         if constexpr (Ratio % 8 == 0) {
#pragma GCC unroll 4
            for (int p = 0; p < Ratio; p += 8) {
               __m256 acc = _mm256_setzero_ps();
#pragma GCC unroll 16
               for (int j = 0; j < upTaps; ++j)
                  acc = _mm256_add_ps(
                      acc, _mm256_mul_ps(_mm256_loadu_ps(&c[j * Ratio + p]), _mm256_set1_ps(newest[-j])));
               _mm256_storeu_ps(&out[i * Ratio + p], acc);
            }
            continue;
         }
#endif
         if constexpr (Ratio % 4 == 0) {
            // Unrolled, every coefficient and input is read at a constant offset.
#pragma GCC unroll 4
            for (int p = 0; p < Ratio; p += 4) {
               __m128 acc = _mm_setzero_ps();
#pragma GCC unroll 16
               for (int j = 0; j < upTaps; ++j)
                  acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(&c[j * Ratio + p]), _mm_set1_ps(newest[-j])));
               _mm_storeu_ps(&out[i * Ratio + p], acc);
            }
         } else {
            for (int p = 0; p < Ratio; ++p) {
               float acc = 0.0f;
               for (int j = 0; j < upTaps; ++j)
                  acc += c[j * Ratio + p] * newest[-j];
               out[i * Ratio + p] = acc;
            }
         }
      }
      for (int q = m > upTaps ? m - upTaps : 0; q < m; ++q)
         up.x[(up.h + q) & up.mask] = in[q];
      up.h = (up.h + m) & up.mask;
   }

   // Ratio * m input samples (m <= maxBlock) become m output samples. Output i is the filtered value
   // at input sample i Ratio: v c[0] + sum over j = 1 ... FIRSize - 1 of c[j] times the input j
   // samples earlier, summed in that order in single precision. Tap j = q Ratio + r reads sample
   // Ratio (i - q) - r, so the samples are sorted by their phase r first: four consecutive outputs
   // then read four consecutive values and are summed side by side in SSE lanes.
   void downsample(const float* in, float* out, int m) {
      constexpr int lag = FIRSize / Ratio - 1; // host samples of history a sum reaches back
      const int total = m * Ratio;
      // phase[r][lag + k] = sample R k - r, k from -lag; the history supplies what precedes the block.
      auto sampleAt = [&](int t) { return t >= 0 ? in[t] : down.x[(down.h + t) & down.mask]; };
      // Only k <= 0 can reach into the history; the rest reads the block directly.
      for (int r = 0; r < Ratio; ++r) {
         for (int k = -lag; k <= 0 && k < m; ++k)
            phase[r][lag + k] = sampleAt(Ratio * k - r);
         for (int k = 1; k < m; ++k)
            phase[r][lag + k] = in[Ratio * k - r];
      }
      const float* c = down.c;
      int i = 0;
#ifdef __AVX2__
      // Sixty-four, then sixteen outputs at a time in independent 256-bit sums: the same per-output
      // sums, and enough of them side by side that their chains of additions overlap.
      for (; i + 64 <= m; i += 64)
         decimateSideBySide<8>(c, out, i);
      for (; i + 16 <= m; i += 16)
         decimateSideBySide<2>(c, out, i);
#endif
      // Eight outputs at a time in two independent sums, so the two chains of additions overlap.
      for (; i + 8 <= m; i += 8) {
         const __m128 c0 = _mm_set1_ps(c[0]);
         __m128 acc = _mm_mul_ps(_mm_loadu_ps(&phase[0][lag + i]), c0);
         __m128 acc4 = _mm_mul_ps(_mm_loadu_ps(&phase[0][lag + i + 4]), c0);
         // Unrolled, every tap reads at a constant offset instead of working out its phase row.
#pragma GCC unroll 64
         for (int j = 1; j < FIRSize; ++j) {
            const float* p = &phase[j % Ratio][lag + i - j / Ratio];
            const __m128 cj = _mm_set1_ps(c[j]);
            acc = _mm_add_ps(acc, _mm_mul_ps(cj, _mm_loadu_ps(p)));
            acc4 = _mm_add_ps(acc4, _mm_mul_ps(cj, _mm_loadu_ps(p + 4)));
         }
         _mm_storeu_ps(&out[i], acc);
         _mm_storeu_ps(&out[i + 4], acc4);
      }
      for (; i + 4 <= m; i += 4) {
         __m128 acc = _mm_mul_ps(_mm_loadu_ps(&phase[0][lag + i]), _mm_set1_ps(c[0]));
#pragma GCC unroll 64
         for (int j = 1; j < FIRSize; ++j) {
            const int q = j / Ratio;
            const int r = j % Ratio;
            acc = _mm_add_ps(acc, _mm_mul_ps(_mm_set1_ps(c[j]), _mm_loadu_ps(&phase[r][lag + i - q])));
         }
         _mm_storeu_ps(&out[i], acc);
      }
      for (; i < m; ++i) {
         float acc = phase[0][lag + i] * c[0];
         for (int j = 1; j < FIRSize; ++j)
            acc += c[j] * phase[j % Ratio][lag + i - j / Ratio];
         out[i] = acc;
      }
      // Keep the last FIRSize inputs as history, the write index just past them.
      for (int q = total > FIRSize ? total - FIRSize : 0; q < total; ++q)
         down.x[(down.h + q) & down.mask] = in[q];
      down.h = (down.h + total) & down.mask;
   }

   struct Upsampler {
      int mask;
      int h;
      std::unique_ptr<float[]> c; // FIRSize coefficients, phase p at c[j * Ratio + p]
      std::unique_ptr<float[]> x; // the last upTaps inputs
   } up;
   struct Downsampler {
      int mask = FIRSize - 1;
      float c[FIRSize];
      float x[FIRSize];
      int h = 0;
   } down;

private:
#ifdef __AVX2__
   // Outputs i .. i + 8 Sums - 1 of downsample in Sums 256-bit sums, each lane's in tap order.
   template <int Sums> [[gnu::always_inline]] void decimateSideBySide(const float* c, float* out, int i) {
      constexpr int lag = FIRSize / Ratio - 1;
      const __m256 c0 = _mm256_set1_ps(c[0]);
      __m256 acc[Sums];
#pragma GCC unroll 8
      for (int s = 0; s < Sums; ++s)
         acc[s] = _mm256_mul_ps(_mm256_loadu_ps(&phase[0][lag + i + 8 * s]), c0);
#pragma GCC unroll 64
      for (int j = 1; j < FIRSize; ++j) {
         const float* p = &phase[j % Ratio][lag + i - j / Ratio];
         const __m256 cj = _mm256_set1_ps(c[j]);
#pragma GCC unroll 8
         for (int s = 0; s < Sums; ++s)
            acc[s] = _mm256_add_ps(acc[s], _mm256_mul_ps(cj, _mm256_loadu_ps(p + 8 * s)));
      }
#pragma GCC unroll 8
      for (int s = 0; s < Sums; ++s)
         _mm256_storeu_ps(&out[i + 8 * s], acc[s]);
   }
#endif

   // Work space of the block operations.
   float upLine[upTaps - 1 + maxBlock];
   float phase[Ratio][FIRSize / Ratio - 1 + maxBlock];
};

// The factor-1 path: samples pass through unchanged.
struct NoOversampler {
   static constexpr int ratio = 1;
   void upsample(const float* in, float* out, int m) {
      for (int i = 0; i < m; ++i)
         out[i] = in[i];
   }
   void downsample(const float* in, float* out, int m) {
      for (int i = 0; i < m; ++i)
         out[i] = in[i];
   }
};

} // namespace DSP
