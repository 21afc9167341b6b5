#pragma once
#include <immintrin.h>

namespace hiir {

// One four-lane entry of a half-band stage: the all-pass coefficients of four sections and their
// last outputs (entry 0 keeps only the last input vector in its memory).
struct alignas(16) StageDataSse {
   float _coef[4];
   float _mem[4];
};

// The entries of a stage held in registers while a block runs: constructed from the stored entries,
// stored back at the end of the block. Every section computes y[n] = a * (x[n] - y[n-1]) + x[n-1],
// four sections per entry side by side; each entry sees its predecessor's previous output as x[n-1].
// No fused multiply-add in the AVX2 build: Clip Inferno's circuit turns its rounding into audible
// differences, so both builds round alike.
template <int NBR_STAGES> struct StageRegisters {
   __m128 coef[NBR_STAGES + 1];
   __m128 mem[NBR_STAGES + 1]; // entry 0 holds the last input vector

   explicit StageRegisters(const StageDataSse* stage) {
      for (int s = 0; s <= NBR_STAGES; ++s) {
         coef[s] = _mm_load_ps(stage[s]._coef);
         mem[s] = _mm_load_ps(stage[s]._mem);
      }
   }

   void store(StageDataSse* stage) const {
      for (int s = 0; s <= NBR_STAGES; ++s)
         _mm_store_ps(stage[s]._mem, mem[s]);
   }

   // Runs one input vector through entries 1..NBR_STAGES and returns the last entry's output.
   __m128 process(__m128 x) {
      __m128 mem_prev = mem[0];
      mem[0] = x;
      __m128 y = x;
      for (int s = 1; s <= NBR_STAGES; ++s) {
         y = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(y, mem[s]), coef[s]), mem_prev);
         mem_prev = mem[s];
         mem[s] = y;
      }
      return y;
   }
};

#ifdef __AVX2__
// Two channels' entries side by side, one 256-bit vector per entry: the first channel in the low
// half, the second in the high half, each half computing exactly what StageRegisters computes.
template <int NBR_STAGES> struct StagePairRegisters {
   __m256 coef[NBR_STAGES + 1];
   __m256 mem[NBR_STAGES + 1]; // entry 0 holds the last input vector

   StagePairRegisters(const StageDataSse* first, const StageDataSse* second) {
      for (int s = 0; s <= NBR_STAGES; ++s) {
         coef[s] = _mm256_set_m128(_mm_load_ps(second[s]._coef), _mm_load_ps(first[s]._coef));
         mem[s] = _mm256_set_m128(_mm_load_ps(second[s]._mem), _mm_load_ps(first[s]._mem));
      }
   }

   void store(StageDataSse* first, StageDataSse* second) const {
      for (int s = 0; s <= NBR_STAGES; ++s) {
         _mm_store_ps(first[s]._mem, _mm256_castps256_ps128(mem[s]));
         _mm_store_ps(second[s]._mem, _mm256_extractf128_ps(mem[s], 1));
      }
   }

   __m256 process(__m256 x) {
      __m256 mem_prev = mem[0];
      mem[0] = x;
      __m256 y = x;
      for (int s = 1; s <= NBR_STAGES; ++s) {
         y = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(y, mem[s]), coef[s]), mem_prev);
         mem_prev = mem[s];
         mem[s] = y;
      }
      return y;
   }
};
#endif

// Coefficient i lives in entry 1 + i / 4, lane (i ^ 1) & 3.
template <int NBR_COEFS> inline void set_coefs_sse(StageDataSse* stage, const double coef_arr[]) {
   for (int i = 0; i < NBR_COEFS; ++i)
      stage[1 + i / 4]._coef[(i ^ 1) & 3] = static_cast<float>(coef_arr[i]);
}

// The state of a new stage: every coefficient and memory 0, except the lanes that hold no
// coefficient, which get 1.0 (a section that passes its input unchanged from a cleared state).
template <int NBR_COEFS, int NBR_ENTRIES> inline void init_stage_sse(StageDataSse* stage) {
   for (int s = 0; s < NBR_ENTRIES; ++s)
      for (int lane = 0; lane < 4; ++lane) {
         stage[s]._coef[lane] = 0.0f;
         stage[s]._mem[lane] = 0.0f;
      }
   for (int i = NBR_COEFS; i < (NBR_ENTRIES - 1) * 4; ++i)
      stage[1 + i / 4]._coef[(i ^ 1) & 3] = 1.0f;
}

template <int NBR_ENTRIES> inline void clear_stage_memories_sse(StageDataSse* stage) {
   for (int s = 0; s < NBR_ENTRIES; ++s)
      for (float& m : stage[s]._mem)
         m = 0.0f;
}

} // namespace hiir
