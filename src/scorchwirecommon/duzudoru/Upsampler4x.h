#pragma once
#include "duzudoru/HalfBandChannels.h"
#include "duzudoru/hiir/Upsampler2xSse.h"

namespace ohm::studio::genlib {

// Raises mono blocks to four times their rate through two 2x half-band stages (host rate to 2x
// with 8 coefficients, 2x to 4x with 3), one independent filter state per channel.
class Upsampler4x
    : public HalfBandChannels<hiir::Upsampler2xSse<NBR_COEF_12>, hiir::Upsampler2xSse<NBR_COEF_24>> {
public:
   // Reads nbr_spl samples from in_ptr and writes 4 * nbr_spl samples to out_ptr.
   void process_block_1ch(int chn_index, float* out_ptr, const float* in_ptr, long nbr_spl);
   // Channels 0 and 1 at once, each exactly as its own process_block_1ch call.
   void process_block_2ch(float* out_0, float* out_1, const float* in_0, const float* in_1, long nbr_spl);

private:
   using Stage12 = hiir::Upsampler2xSse<NBR_COEF_12>;
   using Stage24 = hiir::Upsampler2xSse<NBR_COEF_24>;
};

} // namespace ohm::studio::genlib
