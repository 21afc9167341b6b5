#pragma once
#include "duzudoru/HalfBandChannels.h"
#include "duzudoru/hiir/Downsampler2xSse.h"

namespace ohm::studio::genlib {

// Brings mono blocks at four times the host rate back down through two 2x half-band stages
// (4x to 2x with 3 coefficients, 2x to host rate with 8), one independent state per channel.
class Downsampler4x
    : public HalfBandChannels<hiir::Downsampler2xSse<NBR_COEF_12>, hiir::Downsampler2xSse<NBR_COEF_24>> {
public:
   // Reads 4 * nbr_spl samples from in_ptr and writes nbr_spl samples to out_ptr.
   void process_block_1ch(int chn_index, float* out_ptr, const float* in_ptr, long nbr_spl);
   // Channels 0 and 1 at once, each exactly as its own process_block_1ch call.
   void process_block_2ch(float* out_0, float* out_1, const float* in_0, const float* in_1, long nbr_spl);

private:
   using Stage12 = hiir::Downsampler2xSse<NBR_COEF_12>;
   using Stage24 = hiir::Downsampler2xSse<NBR_COEF_24>;
};

} // namespace ohm::studio::genlib
