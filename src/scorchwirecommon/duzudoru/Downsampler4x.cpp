/*
 * Turns a channel's 4x-rate block into host-rate samples: for each output, the 2x-to-4x stage
 * reduces two pairs of inputs to two 2x samples, and the host-rate stage reduces those two to one.
 * The stage states are copied into locals for the loop and stored back after it, so each filter's
 * memory carries over from block to block.
 */
#include "duzudoru/Downsampler4x.h"

namespace ohm::studio::genlib {

void Downsampler4x::process_block_1ch(int chn_index, float* out_ptr, const float* in_ptr, long nbr_spl) {
   ChnProc& chn = use_chn(chn_index, out_ptr, in_ptr, nbr_spl);
   auto stage24 = chn._stage_24.load();
   auto stage12 = chn._stage_12.load();
   for (long pos = 0; pos < nbr_spl; ++pos) {
      const float* in = in_ptr + pos * 4;
      // Even comes before odd because the stage's memory carries from one call to the next, so
      // swapping the two calls changes the output.
      const float even = Stage24::process_sample(stage24, in[0], in[1]);
      const float odd = Stage24::process_sample(stage24, in[2], in[3]);
      out_ptr[pos] = Stage12::process_sample(stage12, even, odd);
   }
   chn._stage_24.store(stage24);
   chn._stage_12.store(stage12);
}

// The AVX2 build runs the two channels in the halves of 256-bit vectors, so their chains overlap.
void Downsampler4x::process_block_2ch(float* out_0, float* out_1, const float* in_0, const float* in_1,
                                      long nbr_spl) {
#ifdef __AVX2__
   ChnProc& first = use_chn(0, out_0, in_0, nbr_spl);
   ChnProc& second = use_chn(1, out_1, in_1, nbr_spl);
   auto stage24 = first._stage_24.load_pair(second._stage_24);
   auto stage12 = first._stage_12.load_pair(second._stage_12);
   for (long pos = 0; pos < nbr_spl; ++pos) {
      // Each half: its channel's four samples in order.
      const __m256 in = _mm256_set_m128(_mm_loadu_ps(in_1 + pos * 4), _mm_loadu_ps(in_0 + pos * 4));
      const __m256 even = Stage24::process_pair(stage24, in);
      // The shuffle moves each half's samples 2 and 3 into lanes 0 and 1, where the first call saw
      // samples 0 and 1.
      const __m256 odd = Stage24::process_pair(stage24, _mm256_shuffle_ps(in, in, _MM_SHUFFLE(3, 2, 3, 2)));
      // Unpacking puts each half's even and odd results side by side in lanes 0 and 1.
      const __m256 out = Stage12::process_pair(stage12, _mm256_unpacklo_ps(even, odd));
      out_0[pos] = _mm256_cvtss_f32(out);
      out_1[pos] = _mm_cvtss_f32(_mm256_extractf128_ps(out, 1));
   }
   first._stage_24.store_pair(second._stage_24, stage24);
   first._stage_12.store_pair(second._stage_12, stage12);
#else
   process_block_1ch(0, out_0, in_0, nbr_spl);
   process_block_1ch(1, out_1, in_1, nbr_spl);
#endif
}

} // namespace ohm::studio::genlib
