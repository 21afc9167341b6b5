#include "Valve.h"

#include "FastExp.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDecibelToExponent = 0.05 * 2.302585092994046; // 10^(g/20) = e^(g * this)

// The curve grows as exp(-x/4) for negative x and would leave the float range below about -350;
// it is held at +-1e15, far beyond any level it reaches from audio, and a NaN passes. A pass of
// its own in vector min and max: as a comparison in the curve's loop it kept that loop scalar.
void holdCurve(double* values, int n) {
   using namespace fast_exp;
   constexpr double kHold = 1e15;
   int i = 0;
   // min and max return their second operand when either is NaN.
   for (; i + kWidth <= n; i += kWidth)
      store(values + i, maxOf(splat(-kHold), minOf(splat(kHold), load(values + i))));
   for (; i < n; ++i)
      values[i] = std::max(std::min(values[i], kHold), -kHold);
}

} // namespace

void Valve::setSamplerate(int sr) {
   const int rate = oversample ? 4 * sr : sr;
   driveSmoother.init(4.0f, static_cast<float>(rate));
   mixSmoother.init(20.0f, static_cast<float>(rate));
}

double Valve::beginCall() {
   const float d = driveSmoother.process(drive);
   wetLevel = static_cast<float>(
       1.0 - (std::log(static_cast<float>(d * 100.0) + 1.0) * 0.75 / 2.302585092994046) * 0.5);
   return static_cast<float>(d * 32.0 + 3.0) * 0.010000000000000009;
}

void Valve::process(float* buf, int n) {
   const double gainIncrement = beginCall();
   for (int start = 0; start < n; start += kPass) {
      const int m = std::min(kPass, n - start);
      glide(m, gainIncrement);
      shape(buf + start, m);
   }
}

void Valve::processPair(Valve& first, Valve& second, float* firstBuf, float* secondBuf, int n) {
   const double firstIncrement = first.beginCall();
   const double secondIncrement = second.beginCall();
   for (int start = 0; start < n; start += kPass) {
      const int m = std::min(kPass, n - start);
      glidePair(first, second, m, firstIncrement, secondIncrement);
      first.shape(firstBuf + start, m);
      second.shape(secondBuf + start, m);
   }
}

// The gliding gain and the mix smoother, which depend on their last values, over a pass. The glide
// runs in a local: through the member it would be stored and reloaded at every sample.
void Valve::glide(int n, double gainIncrement) {
   const float target = mix;
   double g = previousGain;
   for (int i = 0; i < n; ++i) {
      mixLevels[i] = mixSmoother.process(target);
      g = 0.99 * g + gainIncrement;
      exponents[0][i] = g * kDecibelToExponent;
   }
   gain = g;
   previousGain = g;
}

// glide for two channels in one loop, so that their four recursions overlap.
void Valve::glidePair(Valve& first, Valve& second, int n, double firstIncrement, double secondIncrement) {
   const float firstTarget = first.mix;
   const float secondTarget = second.mix;
   CParamSmooth firstMix = first.mixSmoother;
   CParamSmooth secondMix = second.mixSmoother;
   double g0 = first.previousGain;
   double g1 = second.previousGain;
   for (int i = 0; i < n; ++i) {
      first.mixLevels[i] = firstMix.process(firstTarget);
      second.mixLevels[i] = secondMix.process(secondTarget);
      g0 = 0.99 * g0 + firstIncrement;
      g1 = 0.99 * g1 + secondIncrement;
      first.exponents[0][i] = g0 * kDecibelToExponent;
      second.exponents[0][i] = g1 * kDecibelToExponent;
   }
   first.mixSmoother = firstMix;
   second.mixSmoother = secondMix;
   first.gain = first.previousGain = g0;
   second.gain = second.previousGain = g1;
}

// All exponentials of the pass at once (no glide or level change makes them costlier); the curve,
// held to its range; then the mix with the dry input.
void Valve::shape(float* buf, int n) {
   double* gainExp = exponents[0];
   double* twoO = exponents[1];
   double* quarterX = exponents[2];
   fastExp(gainExp, n);
   for (int i = 0; i < n; ++i) {
      const double x = buf[i];
      twoO[i] = 2.0 * (x * gainExp[i]);
      quarterX[i] = -0.25 * x;
   }
   fastExp(twoO, n);
   fastExp(quarterX, n);
   double* curve = quarterX;
   for (int i = 0; i < n; ++i) {
      const double curveScale = 0.7692307692307692 / (0.25 / gainExp[i] + 1.0);
      // exp(-x/4) tanh(o) / (1.3 (1 + 0.25/h)) with h = 10^(gain/20), o = x h, tanh(o) = 1 - 2 /
      // (exp(2o) + 1): no overflow for large o, where tanh saturates cleanly.
      const double tanhO = 1.0 - 2.0 / (twoO[i] + 1.0);
      curve[i] = quarterX[i] * tanhO * curveScale;
   }
   holdCurve(curve, n);
   for (int i = 0; i < n; ++i) {
      const float x = buf[i];
      const float s = mixLevels[i];
      buf[i] = static_cast<float>(curve[i]) * (s * wetLevel) + (1.0f - s) * x;
   }
}
