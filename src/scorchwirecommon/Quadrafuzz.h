#pragma once
#include "BandShaper.h"
#include "Biquad.h"
#include "CParamSmooth.h"
#include "Oversampler.h"

// Four-band fuzz: the input, scaled by the input and drive levels, is oversampled (8x here),
// split at 147, 587, 2490 and 4980 Hz (for 44.1 kHz; the split follows the host rate) into a
// low-pass, two band-passes and a high-pass, each band is bent by (3 + k) x * 20 deg / (pi + k |x|)
// with k = 150 * its amount, and the sum comes back to the host rate, mixed with the dry input.
class Quadrafuzz {
public:
   static constexpr int kChunk = 64; // host samples per internal chunk
   static constexpr int kMaxRatio = 8;

   // The settings setParameterValue takes: bypass, the four levels, the four band amounts (low,
   // low-mid, high-mid, high) and the oversampling factor; values 0..1, other indexes ignored.
   enum Setting : unsigned int {
      kBypass = 0,
      kInputLevel = 1,
      kBandsOutLevel = 2,
      kDryLevel = 3,
      kBandDriveLevel = 4,
      kFirstBandAmount = 5,
      kOversampling = 9,
   };

   Quadrafuzz();
   void setParameterValue(unsigned int index, float value);
   void process(float* in, float* out, unsigned int n);
   // Both channels in place, each exactly as its own process call would run it; at 8x the two
   // channels' band filters run side by side so their recursions overlap.
   static void processStereo(Quadrafuzz& left, Quadrafuzz& right, float* leftBuf, float* rightBuf,
                             unsigned int n);
   void setupFilters(unsigned int factor);
   // Forgets the band filters' and the oversampler's memory: the next call sets them up afresh.
   void clearState() { filterRate = 0; }

   // A level: its raw value and its gain 10^((50 x - 40) / 20), -40 dB ... +10 dB.
   struct Level {
      float value = 0.0f;
      float gain = 0.0f;
   };

   bool bypass = false;
   int oversampling = 8;
   Level levels[4];             // input, bands out, dry, drive into bands
   float bandAmounts[4] = {};   // low, low-mid, high-mid, high
   BandShaper shapers[4];       // each band's curve, set from its amount
   unsigned int filterRate = 0; // factor the band filters are set up for
   WebCore::Biquad bands[4];    // low-pass, band-pass, band-pass, high-pass
   DSP::Oversampler<2, 32> oversampler2x;
   DSP::Oversampler<4, 64> oversampler4x;
   DSP::Oversampler<8, 64> oversampler8x;
   double sampleRate = 44100.0;
   CParamSmooth inputSmoother{4.0f, 44100.0f}; // advanced once per process call

private:
   // The levels of one process call: the smoothed input gain, the drive into the bands (input
   // gain times drive level), the bands' output level and the dry level.
   struct CallLevels {
      float inputGain, drive, wet, dry;
   };

   template <typename OS>
   void runWithOversampler(OS& os, unsigned int factor, float* in, float* out, unsigned int n);
   // Sets the band filters up if the factor changed and advances the input smoother once.
   CallLevels beginCall(unsigned int factor);
   // One chunk of m <= kChunk host samples, driven, into upsampled.
   template <typename OS> void upsampleChunk(OS& os, const float* in, unsigned int m, const CallLevels& l);
   // Bends each band's len samples and sums the four bands back into upsampled.
   void shapeAndSumBands(unsigned int len);
   // upsampled back to m host samples, mixed with the dry input into out (which may be in).
   template <typename OS>
   void downsampleChunk(OS& os, const float* in, float* out, unsigned int m, const CallLevels& l);

   float scaled[kChunk];
   float upsampled[kChunk * kMaxRatio];
   float bandBuffers[4][kChunk * kMaxRatio];
};
