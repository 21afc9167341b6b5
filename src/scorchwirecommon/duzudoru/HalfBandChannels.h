#pragma once
#include "duzudoru/HalfBandDesign.h"
#include "duzudoru/mem/DynArray.h"

#include <cassert>

namespace ohm::studio::genlib {

// The channel bookkeeping shared by the 4x up- and downsampler: each channel owns one half-band
// stage between the host rate and 2x (Stage12, NBR_COEF_12 coefficients) and one between 2x and 4x
// (Stage24, NBR_COEF_24), designed when the channel is added and cleared together.
template <typename Stage12, typename Stage24> class HalfBandChannels {
public:
   HalfBandChannels(const HalfBandChannels&) = delete;
   HalfBandChannels& operator=(const HalfBandChannels&) = delete;

   // Allocates and designs the channels; not for the audio thread.
   void set_nbr_chn(int nbr_chn) {
      assert(nbr_chn > 0);
      if (_chn_arr.size() != nbr_chn)
         _chn_arr.resize(nbr_chn);
      for (int chn = _nbr_chn; chn < nbr_chn; ++chn)
         _chn_arr[chn].config();
      _nbr_chn = nbr_chn;
      clear_buffers();
   }

   void clear_buffers() {
      for (int chn = 0; chn < _nbr_chn; ++chn) {
         _chn_arr[chn]._stage_12.clear_buffers();
         _chn_arr[chn]._stage_24.clear_buffers();
      }
   }

protected:
   HalfBandChannels() = default;
   ~HalfBandChannels() = default;

   class ChnProc {
   public:
      void config() {
         double coef_12[NBR_COEF_12];
         double coef_24[NBR_COEF_24];
         design_half_band(coef_12, NBR_COEF_12, TRANSITION_12);
         design_half_band(coef_24, NBR_COEF_24, TRANSITION_24);
         _stage_12.set_coefs(coef_12);
         _stage_24.set_coefs(coef_24);
      }
      Stage12 _stage_12;
      Stage24 _stage_24;
   };

   // The channel a block call works on, after checking the call's arguments.
   ChnProc& use_chn(int chn_index, [[maybe_unused]] const float* out_ptr,
                    [[maybe_unused]] const float* in_ptr, [[maybe_unused]] long nbr_spl) {
      assert(_nbr_chn > 0);
      assert(chn_index >= 0 && chn_index < _nbr_chn);
      assert(out_ptr != nullptr && in_ptr != nullptr && out_ptr != in_ptr);
      assert(nbr_spl > 0);
      return _chn_arr[chn_index];
   }

private:
   ohm::mem::DynArray<ChnProc, 16> _chn_arr;
   int _nbr_chn = 0;
};

} // namespace ohm::studio::genlib
