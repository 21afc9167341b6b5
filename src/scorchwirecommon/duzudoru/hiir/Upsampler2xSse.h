#pragma once
#include "duzudoru/hiir/Array.h"
#include "duzudoru/hiir/StageDataSse.h"

#include <immintrin.h>

namespace hiir {

// 2x upsampler: a polyphase half-band low-pass made of two all-pass branches (even coefficients
// a0, a2 ... and odd a1, a3 ...). Each input sample yields the even branch's output, then the odd
// one's. Four sections run side by side in one SSE vector, so the second half of each branch works
// on what the first half produced one input sample earlier.
template <int NBR_COEFS> class Upsampler2xSse {
public:
   static constexpr int NBR_STAGES = (NBR_COEFS + 3) / 4;

   Upsampler2xSse() { init_stage_sse<NBR_COEFS, NBR_STAGES + 1>(&_filter[0]); }

   void set_coefs(const double coef_arr[]) { set_coefs_sse<NBR_COEFS>(&_filter[0], coef_arr); }

   void clear_buffers() { clear_stage_memories_sse<NBR_STAGES + 1>(&_filter[0]); }

   // The stage's entries in registers for a block, and back.
   using Registers = StageRegisters<NBR_STAGES>;
   Registers load() const { return Registers(&_filter[0]); }
   void store(const Registers& regs) { regs.store(&_filter[0]); }

   static void process_sample(Registers& regs, float& out_0, float& out_1, float input) {
      // V = [x, x, L0, L1], L being the last entry's output for the previous sample.
      const __m128 x = _mm_shuffle_ps(_mm_set1_ps(input), regs.mem[NBR_STAGES], _MM_SHUFFLE(1, 0, 0, 0));
      const __m128 y = regs.process(x);
      out_0 = _mm_cvtss_f32(_mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 3, 3, 3)));
      out_1 = _mm_cvtss_f32(_mm_shuffle_ps(y, y, _MM_SHUFFLE(2, 2, 2, 2)));
   }

#ifdef __AVX2__
   // Two channels' stages (this one and second) side by side, and back.
   using PairRegisters = StagePairRegisters<NBR_STAGES>;
   PairRegisters load_pair(const Upsampler2xSse& second) const {
      return PairRegisters(&_filter[0], &second._filter[0]);
   }
   void store_pair(Upsampler2xSse& second, const PairRegisters& regs) {
      regs.store(&_filter[0], &second._filter[0]);
   }

   // process_sample for two channels: each half of input holds its channel's sample in every lane;
   // each half of the result holds out_0 in lane 3 and out_1 in lane 2.
   static __m256 process_pair(PairRegisters& regs, __m256 input) {
      return regs.process(_mm256_shuffle_ps(input, regs.mem[NBR_STAGES], _MM_SHUFFLE(1, 0, 0, 0)));
   }
#endif

private:
   Array<StageDataSse, NBR_STAGES + 1> _filter;
};

} // namespace hiir
