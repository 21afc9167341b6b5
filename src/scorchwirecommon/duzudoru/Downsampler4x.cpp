#include "duzudoru/Downsampler4x.h"

namespace ohm::studio::genlib {

void Downsampler4x::process_block_1ch(int chn_index, float* out_ptr, const float* in_ptr, long nbr_spl) {
   ChnProc& chn = use_chn(chn_index, out_ptr, in_ptr, nbr_spl);
   auto stage24 = chn._stage_24.load();
   auto stage12 = chn._stage_12.load();
   for (long pos = 0; pos < nbr_spl; ++pos) {
      const float* in = in_ptr + pos * 4;
      const float even = Stage24::process_sample(stage24, in[0], in[1]);
      const float odd = Stage24::process_sample(stage24, in[2], in[3]);
      out_ptr[pos] = Stage12::process_sample(stage12, even, odd);
   }
   chn._stage_24.store(stage24);
   chn._stage_12.store(stage12);
}

} // namespace ohm::studio::genlib
