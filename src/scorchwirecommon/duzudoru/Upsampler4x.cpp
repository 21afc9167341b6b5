#include "duzudoru/Upsampler4x.h"

namespace ohm::studio::genlib {

void Upsampler4x::process_block_1ch(int chn_index, float* out_ptr, const float* in_ptr, long nbr_spl) {
   ChnProc& chn = use_chn(chn_index, out_ptr, in_ptr, nbr_spl);
   for (long pos = 0; pos < nbr_spl; ++pos) {
      float u0;
      float u1;
      chn._stage_12.process_sample(u0, u1, in_ptr[pos]);
      float* out = out_ptr + pos * 4;
      chn._stage_24.process_sample(out[0], out[1], u0);
      chn._stage_24.process_sample(out[2], out[3], u1);
   }
}

} // namespace ohm::studio::genlib
