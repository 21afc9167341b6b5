#pragma once
#include "duzudoru/hiir/Array.h"
#include "duzudoru/hiir/StageDataSse.h"

#include <immintrin.h>

namespace hiir {

// 2x downsampler: the same polyphase half-band low-pass as the upsampler. Of each input pair, the
// first sample goes through the odd branch and the second through the even one; the output is half
// their sum, one pair late.
template <int NBR_COEFS> class Downsampler2xSse {
public:
   static constexpr int NBR_STAGES = (NBR_COEFS + 3) / 4;

   Downsampler2xSse() { init_stage_sse<NBR_COEFS, NBR_STAGES + 1>(&_filter[0]); }

   void set_coefs(const double coef_arr[]) { set_coefs_sse<NBR_COEFS>(&_filter[0], coef_arr); }

   void clear_buffers() { clear_stage_memories_sse<NBR_STAGES + 1>(&_filter[0]); }

   // The stage's entries in registers for a block, and back.
   using Registers = StageRegisters<NBR_STAGES>;
   Registers load() const { return Registers(&_filter[0]); }
   void store(const Registers& regs) { regs.store(&_filter[0]); }

   // in_0 is the earlier sample of the pair.
   static float process_sample(Registers& regs, float in_0, float in_1) {
      // V = [xa, xb, L0, L1], L being the last entry's output for the previous pair.
      const __m128 pair = _mm_unpacklo_ps(_mm_set_ss(in_0), _mm_set_ss(in_1));
      const __m128 x = _mm_movelh_ps(pair, regs.mem[NBR_STAGES]);
      const __m128 y = regs.process(x);
      const __m128 sum = _mm_add_ss(_mm_shuffle_ps(y, y, _MM_SHUFFLE(2, 2, 2, 2)),
                                    _mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 3, 3, 3)));
      return _mm_cvtss_f32(_mm_mul_ss(sum, _mm_set_ss(0.5f)));
   }

#ifdef __AVX2__
   // Two channels' stages (this one and second) side by side, and back.
   using PairRegisters = StagePairRegisters<NBR_STAGES>;
   PairRegisters load_pair(const Downsampler2xSse& second) const {
      return PairRegisters(&_filter[0], &second._filter[0]);
   }
   void store_pair(Downsampler2xSse& second, const PairRegisters& regs) {
      regs.store(&_filter[0], &second._filter[0]);
   }

   // process_sample for two channels: each half of pair holds its channel's in_0 and in_1 in
   // lanes 0 and 1; each half of the result holds its channel's output in every lane.
   static __m256 process_pair(PairRegisters& regs, __m256 pair) {
      const __m256 y = regs.process(_mm256_shuffle_ps(pair, regs.mem[NBR_STAGES], _MM_SHUFFLE(1, 0, 1, 0)));
      const __m256 sum = _mm256_add_ps(_mm256_shuffle_ps(y, y, _MM_SHUFFLE(2, 2, 2, 2)),
                                       _mm256_shuffle_ps(y, y, _MM_SHUFFLE(3, 3, 3, 3)));
      return _mm256_mul_ps(sum, _mm256_set1_ps(0.5f));
   }
#endif

private:
   Array<StageDataSse, NBR_STAGES + 1> _filter;
};

} // namespace hiir
