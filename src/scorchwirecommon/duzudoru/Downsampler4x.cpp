#include "duzudoru/Downsampler4x.h"

namespace ohm::studio::genlib {

void Downsampler4x::process_block_1ch(int chn_index, float* out_ptr, const float* in_ptr, long nbr_spl) {
   ChnProc& chn = use_chn(chn_index, out_ptr, in_ptr, nbr_spl);
   for (long pos = 0; pos < nbr_spl; ++pos) {
      const float* in = in_ptr + pos * 4;
      const float pair[2] = {chn._stage_24.process_sample(&in[0]), chn._stage_24.process_sample(&in[2])};
      out_ptr[pos] = chn._stage_12.process_sample(pair);
   }
}

} // namespace ohm::studio::genlib
