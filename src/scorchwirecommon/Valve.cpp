#include "Valve.h"

#include "FastExp.h"

#include <algorithm>
#include <cmath>

void Valve::setSamplerate(int sr) {
   const int rate = oversample ? 4 * sr : sr;
   driveSmoother.init(4.0f, static_cast<float>(rate));
   mixSmoother.init(20.0f, static_cast<float>(rate));
}

void Valve::process(float* buf, int n) {
   const float d = driveSmoother.process(drive);
   wetLevel = static_cast<float>(
       1.0 - (std::log(static_cast<float>(d * 100.0) + 1.0) * 0.75 / 2.302585092994046) * 0.5);
   const double gainIncrement = static_cast<float>(d * 32.0 + 3.0) * 0.010000000000000009;
   for (int start = 0; start < n; start += kPass)
      processPass(buf + start, std::min(kPass, n - start), gainIncrement);
}

// Three passes over the block: the gliding gain and the mix smoother, which depend on their last
// values; all exponentials of the block at once (no glide or level change makes them costlier);
// then the curve.
void Valve::processPass(float* buf, int n, double gainIncrement) {
   constexpr double kDecibelToExponent = 0.05 * 2.302585092994046; // 10^(g/20) = e^(g * this)
   double* gainExp = exponents[0];
   double* twoO = exponents[1];
   double* quarterX = exponents[2];
   const float target = mix;
   for (int i = 0; i < n; ++i) {
      mixLevels[i] = mixSmoother.process(target);
      gain = 0.99 * previousGain + gainIncrement;
      previousGain = gain;
      gainExp[i] = gain * kDecibelToExponent;
   }
   fastExp(gainExp, n);
   for (int i = 0; i < n; ++i) {
      const double x = buf[i];
      twoO[i] = 2.0 * (x * gainExp[i]);
      quarterX[i] = -0.25 * x;
   }
   fastExp(twoO, n);
   fastExp(quarterX, n);
   for (int i = 0; i < n; ++i) {
      const float x = buf[i];
      const float s = mixLevels[i];
      const double curveScale = 0.7692307692307692 / (0.25 / gainExp[i] + 1.0);
      // exp(-x/4) tanh(o) / (1.3 (1 + 0.25/h)) with h = 10^(gain/20), o = x h, tanh(o) = 1 - 2 /
      // (exp(2o) + 1): no overflow for large o, where tanh saturates cleanly.
      const double tanhO = 1.0 - 2.0 / (twoO[i] + 1.0);
      // The curve grows as exp(-x/4) for negative x and would leave the float range below about
      // -350; it is held at +-1e15, far beyond any level it reaches from audio.
      const double r = std::clamp(quarterX[i] * tanhO * curveScale, -1e15, 1e15);
      buf[i] = static_cast<float>(r) * (s * wetLevel) + (1.0f - s) * x;
   }
}
