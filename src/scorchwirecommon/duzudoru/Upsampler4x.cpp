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
      Stage24::process_sample(stage24, out[0], out[1], u0);
      Stage24::process_sample(stage24, out[2], out[3], u1);
   }
   chn._stage_12.store(stage12);
   chn._stage_24.store(stage24);
}

} // namespace ohm::studio::genlib
