/*
 * Runs a four-band fuzz over blocks of host samples. Settings arrive through setParameterValue,
 * which turns levels into gains and picks an oversampling factor. Each process call then picks the
 * matching oversampler, sets up the band filters when the factor changed, and advances the input
 * smoother once. Each chunk of at most kChunk samples is driven and upsampled, split by four
 * biquads, shaped and summed back into upsampled, then downsampled and mixed with the scaled dry
 * input.
 */
#include "Quadrafuzz.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double kBandQ = 0.7071067811865476; // in dB for the low- and high-pass
} // namespace

Quadrafuzz::Quadrafuzz() {
   // Input, bands-out and drive levels at 0.8 give 0 dB (gain 1), the dry level at 0 gives -40 dB
   // (0.01), and 1.0 for oversampling selects 8x.
   static constexpr float kDefaults[10] = {0.0f, 0.8f, 0.8f, 0.0f, 0.8f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f};
   for (unsigned int i = 0; i < 10; ++i)
      setParameterValue(i, kDefaults[i]);
}

void Quadrafuzz::setParameterValue(unsigned int index, float value) {
   if (index == kBypass) {
      bypass = value > 0.5f;
   } else if (index < kFirstBandAmount) {
      // Indexes 1 to 4 map to levels[0..3]; a value of 0 gives gain 0.01, and 1 gives about 3.16.
      Level& level = levels[index - kInputLevel];
      level.value = value;
      level.gain = powf(10.0f, (50.0f * value - 40.0f) * 0.05f);
   } else if (index < kOversampling) {
      bandAmounts[index - kFirstBandAmount] = value;
      shapers[index - kFirstBandAmount].setAmount(value);
   } else if (index == kOversampling) {
      // Truncation picks the factor: 0.5 gives 1 (2x), 0.9 gives 2 (4x) and 1.0 gives 3 (8x); any
      // other result keeps the current factor.
      switch (static_cast<int>(3.0f * value)) {
      case 0:
         oversampling = 1;
         break;
      case 1:
         oversampling = 2;
         break;
      case 2:
         oversampling = 4;
         break;
      case 3:
         oversampling = 8;
         break;
      default:
         break;
      }
   }
}

void Quadrafuzz::setupFilters(unsigned int factor) {
   // Band edges become a fraction of the oversampled rate's Nyquist frequency: at 44100 Hz and 8x,
   // 147 Hz becomes 147/176400, about 0.00083.
   const double x = 1.0 / (factor * sampleRate * 0.5);
   bands[0].setLowpassParams(147.0 * x, kBandQ);
   bands[1].setBandpassParams(587.0 * x, kBandQ);
   bands[2].setBandpassParams(2490.0 * x, kBandQ);
   bands[3].setHighpassParams(4980.0 * x, kBandQ);
   for (auto& band : bands)
      band.reset();
   // Only the oversampler of this factor is cleared; factor 1 clears none.
   switch (factor) {
   case 2:
      oversampler2x.reset();
      break;
   case 4:
      oversampler4x.reset();
      break;
   case 8:
      oversampler8x.reset();
      break;
   default:
      break;
   }
}

void Quadrafuzz::process(float* in, float* out, unsigned int n) {
   switch (oversampling) {
   case 1: {
      DSP::NoOversampler none;
      runWithOversampler(none, 1, in, out, n);
      break;
   }
   case 2:
      runWithOversampler(oversampler2x, 2, in, out, n);
      break;
   case 4:
      runWithOversampler(oversampler4x, 4, in, out, n);
      break;
   case 8:
      runWithOversampler(oversampler8x, 8, in, out, n);
      break;
   default:
      break;
   }
}

void Quadrafuzz::processStereo(Quadrafuzz& left, Quadrafuzz& right, float* leftBuf, float* rightBuf,
                               unsigned int n) {
   // Unless both channels run at 8x and neither is bypassed, each channel goes through its own
   // process call in place.
   if (left.oversampling != 8 || right.oversampling != 8 || left.bypass || right.bypass) {
      left.process(leftBuf, leftBuf, n);
      right.process(rightBuf, rightBuf, n);
      return;
   }
   constexpr int R = 8;
   const CallLevels leftLevels = left.beginCall(R);
   const CallLevels rightLevels = right.beginCall(R);
   float* const leftBands[4] = {left.bandBuffers[0], left.bandBuffers[1], left.bandBuffers[2],
                                left.bandBuffers[3]};
   float* const rightBands[4] = {right.bandBuffers[0], right.bandBuffers[1], right.bandBuffers[2],
                                 right.bandBuffers[3]};
   for (unsigned int start = 0; start < n; start += kChunk) {
      // The last chunk is the remainder: n = 150 runs as 64, 64 and 22.
      const unsigned int m = n - start < static_cast<unsigned int>(kChunk) ? n - start : kChunk;
      left.upsampleChunk(left.oversampler8x, leftBuf + start, m, leftLevels);
      right.upsampleChunk(right.oversampler8x, rightBuf + start, m, rightLevels);
      WebCore::Biquad::processFourStereo(left.bands, right.bands, left.upsampled, right.upsampled, leftBands,
                                         rightBands, m * R);
      left.shapeAndSumBands(m * R);
      right.shapeAndSumBands(m * R);
      // Passing the same buffer as in and out works because each output reads its dry sample just
      // before writing it.
      left.downsampleChunk(left.oversampler8x, leftBuf + start, leftBuf + start, m, leftLevels);
      right.downsampleChunk(right.oversampler8x, rightBuf + start, rightBuf + start, m, rightLevels);
   }
}

Quadrafuzz::CallLevels Quadrafuzz::beginCall(unsigned int factor) {
   // A filterRate of 0, as clearState leaves it, never matches a factor, so setup is forced.
   if (filterRate != factor) {
      setupFilters(factor);
      filterRate = factor;
   }
   // Smoothed once per call, the input gain stays fixed across the whole block.
   const float g1 = inputSmoother.process(levels[0].gain);
   return {g1, levels[3].gain * g1, levels[1].gain, levels[2].gain};
}

template <typename OS>
void Quadrafuzz::upsampleChunk(OS& os, const float* in, unsigned int m, const CallLevels& l) {
   for (unsigned int i = 0; i < m; ++i)
      scaled[i] = in[i] * l.drive;
   os.upsample(scaled, upsampled, static_cast<int>(m));
}

void Quadrafuzz::shapeAndSumBands(unsigned int len) {
   const float* const bandInputs[4] = {bandBuffers[0], bandBuffers[1], bandBuffers[2], bandBuffers[3]};
   BandShaper::shapeAndSum(shapers, bandInputs, upsampled, len);
}

template <typename OS>
void Quadrafuzz::downsampleChunk(OS& os, const float* in, float* out, unsigned int m, const CallLevels& l) {
   float downsampled[kChunk];
   os.downsample(upsampled, downsampled, static_cast<int>(m));
   for (unsigned int i = 0; i < m; ++i)
      out[i] = downsampled[i] * l.wet + in[i] * l.inputGain * l.dry;
}

template <typename OS>
void Quadrafuzz::runWithOversampler(OS& os, unsigned int factor, float* in, float* out, unsigned int n) {
   constexpr int R = OS::ratio;
   if (bypass) {
      // Bypass skips the filters and the oversampler, so they keep their memory from before the
      // bypass.
      if (out != in)
         std::memmove(out, in, sizeof(float) * n);
      return;
   }
   const CallLevels l = beginCall(factor);
   float* const bandOutputs[4] = {bandBuffers[0], bandBuffers[1], bandBuffers[2], bandBuffers[3]};
   for (unsigned int start = 0; start < n; start += kChunk) {
      const unsigned int m = n - start < static_cast<unsigned int>(kChunk) ? n - start : kChunk;
      upsampleChunk(os, in + start, m, l);
      WebCore::Biquad::processFour(bands, upsampled, bandOutputs, m * R);
      shapeAndSumBands(m * R);
      downsampleChunk(os, in + start, out + start, m, l);
   }
}
