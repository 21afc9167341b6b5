/*
 * Raises a channel's host-rate block to four times the rate. Each input sample goes through the
 * host-to-2x stage, giving two samples, and each of those goes through the 2x-to-4x stage, giving
 * two more, so every input writes four consecutive outputs. Stage states live in locals during the
 * loop and are stored back after it.
 */
#include "duzudoru/Upsampler4x.h"

namespace ohm::studio::genlib {

void Upsampler4x::process_block_1ch(int chn_index, float* out_ptr, const float* in_ptr, long nbr_spl) {
   ChnProc& chn = use_chn(chn_index, out_ptr, in_ptr, nbr_spl);
   auto stage12 = chn._stage_12.load();
   auto stage24 = chn._stage_24.load();
   for (long pos = 0; pos < nbr_spl; ++pos) {
      float u0;
      float u1;
      Stage12::process_sample(stage12, u0, u1, in_ptr[pos]);
      float* out = out_ptr + pos * 4;
      // u0 must go through before u1, since the stage's memory carries from one call to the next.
      Stage24::process_sample(stage24, out[0], out[1], u0);
      Stage24::process_sample(stage24, out[2], out[3], u1);
   }
   chn._stage_12.store(stage12);
   chn._stage_24.store(stage24);
}

// The AVX2 build runs the two channels in the halves of 256-bit vectors, so their chains overlap.
void Upsampler4x::process_block_2ch(float* out_0, float* out_1, const float* in_0, const float* in_1,
                                    long nbr_spl) {
#ifdef __AVX2__
   ChnProc& first = use_chn(0, out_0, in_0, nbr_spl);
   ChnProc& second = use_chn(1, out_1, in_1, nbr_spl);
   auto stage12 = first._stage_12.load_pair(second._stage_12);
   auto stage24 = first._stage_24.load_pair(second._stage_24);
   for (long pos = 0; pos < nbr_spl; ++pos) {
      // Each half holds one channel's input sample in all four lanes.
      const __m256 in = _mm256_set_m128(_mm_set1_ps(in_1[pos]), _mm_set1_ps(in_0[pos]));
      const __m256 u = Stage12::process_pair(stage12, in);
      const __m256 a = Stage24::process_pair(stage24, _mm256_shuffle_ps(u, u, _MM_SHUFFLE(3, 3, 3, 3)));
      const __m256 b = Stage24::process_pair(stage24, _mm256_shuffle_ps(u, u, _MM_SHUFFLE(2, 2, 2, 2)));
      // Each half's lanes become a3, a2, b3, b2: that channel's four outputs, stored in this
      // order.
      const __m256 out = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 3, 2, 3));
      _mm_storeu_ps(out_0 + pos * 4, _mm256_castps256_ps128(out));
      _mm_storeu_ps(out_1 + pos * 4, _mm256_extractf128_ps(out, 1));
   }
   first._stage_12.store_pair(second._stage_12, stage12);
   first._stage_24.store_pair(second._stage_24, stage24);
#else
   process_block_1ch(0, out_0, in_0, nbr_spl);
   process_block_1ch(1, out_1, in_1, nbr_spl);
#endif
}

} // namespace ohm::studio::genlib
