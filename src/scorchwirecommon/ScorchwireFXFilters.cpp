#include "ScorchwireFX.h"

#include <cmath>

namespace {
float clampUnit(float v, float low) {
   return v < low ? low : (v > 1.0f ? 1.0f : v);
}

constexpr int kLadderLowPass = 0;
constexpr int kLadderBandPass = 2;

// Both ladders in one mode, at a cutoff given as a fraction of the Nyquist frequency (plus 5 Hz),
// on one stereo sample. The frequency's coefficients are recomputed only when the frequency moves:
// they depend on nothing else, and a settled cutoff smoother repeats the same value.
void processLadders(daisysp::LadderFilter& ladderLeft, daisysp::LadderFilter& ladderRight, int mode,
                    float cutoff, double sampleRate, float res, float& left, float& right) {
   const float hz = static_cast<float>(cutoff * sampleRate * 0.5 + 5.0);
   for (auto* ladder : {&ladderLeft, &ladderRight}) {
      ladder->mode = mode;
      if (ladder->cutoff != hz)
         ladder->SetFreq(hz);
      ladder->SetRes(res);
   }
   daisysp::LadderFilter::ProcessPair(ladderLeft, ladderRight, left, right);
}
} // namespace

// Pre-filter: cutoff from the square of the cutoff parameter plus the left input's envelope scaled
// by the envelope parameter, smoothed over 60 ms; resonance smoothed over 20 ms. Type (fixed for
// the block): 0 none, 1 ladder low-pass, 2 four-pole high-pass, 3 ladder band-pass, 4 four-pole
// low-pass into the ladder low-pass; anything else none.
void ScorchwireFX::processPreFilter(float** in, float** out, int n) {
   const int type = static_cast<int>(roundf(4.0f * param(kPreFilterType)));
   for (int i = 0; i < n; ++i) {
      envelopeFollower.process(in[0][i]);
      const float c = static_cast<float>(param(kPreFilterCutoff) * 0.99);
      float q = resonanceSmoother.process(param(kPreFilterResonance));
      const float w = clampUnit(
          static_cast<float>(0.2 * envelopeFollower.envelope * param(kPreFilterEnvelope) * 6.0 + c * c),
          0.1f);
      const float fc = cutoffSmoother.process(w);
      q = clampUnit(q, 0.1f);

      float left = in[0][i];
      float right = in[1][i];
      switch (type) {
      case 1:
         processLadders(ladderLeft, ladderRight, kLadderLowPass, fc, sampleRate, static_cast<float>(q * 0.9),
                        left, right);
         break;
      case 2: {
         const auto& coefficients =
             preFilterCoefficients.at(static_cast<float>(fc * 0.8), static_cast<float>(q * 0.9));
         left = preFilterLeft.workWith(left, coefficients, 2);
         right = preFilterRight.workWith(right, coefficients, 2);
         break;
      }
      case 3:
         processLadders(ladderLeft, ladderRight, kLadderBandPass, static_cast<float>(fc * 0.4), sampleRate,
                        static_cast<float>(q * 0.9), left, right);
         break;
      case 4: {
         const auto& coefficients = preFilterCoefficients.at(fc, static_cast<float>(0.1 * q));
         left = preFilterLeft.workWith(left, coefficients, 1);
         right = preFilterRight.workWith(right, coefficients, 1);
         processLadders(ladderLeft, ladderRight, kLadderLowPass, fc, sampleRate, static_cast<float>(q * 0.8),
                        left, right);
         break;
      }
      default:
         break;
      }
      out[0][i] = left;
      out[1][i] = right;
   }
}

// Post-filter: a four-pole low-pass whose cutoff is the square of (1 - absorption), smoothed
// over 100 ms and kept within 0.1 to 1.0; 0.0 leaves it open.
void ScorchwireFX::processPostFilter(float** buffers, int n) {
   float* left = buffers[0];
   float* right = buffers[1];
   for (int i = 0; i < n; ++i) {
      const float a = postFilterSmoother.process(1.0f - param(kAbsorption));
      const auto& coefficients = postFilterCoefficients.at(clampUnit(a * a, 0.1f), 0.0f);
      left[i] = postFilterLeft.workWith(left[i], coefficients, 1);
      right[i] = postFilterRight.workWith(right[i], coefficients, 1);
   }
}

// Smoothers restart from 0, so after activation the cutoffs open from their lowest setting.
void ScorchwireFX::resumeFilters() {
   const float rate = static_cast<float>(sampleRate);
   resonanceSmoother.init(20.0f, rate);
   postFilterSmoother.init(100.0f, rate);
   cutoffSmoother.init(60.0f, rate);
   for (auto* ladder : {&ladderLeft, &ladderRight}) {
      ladder->Init(rate);
      ladder->SetInputDrive(2.0f);
   }
   postFilterLeft.clear_filter();
   postFilterRight.clear_filter();
   envelopeFollower.setup(10.0, 250.0, static_cast<int>(sampleRate));
}
