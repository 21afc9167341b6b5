#pragma once
#include "NoiseGenerator.h"

#include <limits>

// Resonant four-pole filter: each pole is y = (x + x_prev) * p - k * y_prev with
// p = f + 0.8 f (1 - f), k = 2p - 1, for a normalised cutoff f (1.0 = open), and the fourth pole
// fed back by up to 0.89 x resonance. Mode 1 is the low-pass output, mode 2 the high-pass
// (input after feedback minus low-pass). A tiny positive noise (below 2.2e-5) enters every call.
class CHighLifeFilter {
public:
   explicit CHighLifeFilter(NoiseGenerator& noiseSource) : noise(&noiseSource) {}

   // The three coefficients of a cutoff and resonance, the same for every filter given them.
   struct Coefficients {
      float feedback, p, k;
   };
   static Coefficients coefficientsFor(float cutoff, float resonance);

   float work(float in, float cutoff, float resonance, int mode) {
      return workWith(in, coefficientsFor(cutoff, resonance), mode);
   }
   // work with coefficients computed once for several filters or kept while the setting holds.
   float workWith(float in, const Coefficients& c, int mode);
   void clear_filter();

   float feedback = 0.0f;
   float p = 0.0f;
   float k = 0.0f;
   float b0 = 0.0f;
   float b1 = 0.0f;
   float b2 = 0.0f;
   float b3 = 0.0f;
   float b4 = 0.0f;

private:
   NoiseGenerator* noise;
};

// The coefficients of the last cutoff and resonance asked for, recomputed only when either changes:
// a settled smoother asks for the same setting sample after sample.
class CHighLifeCoefficients {
public:
   const CHighLifeFilter::Coefficients& at(float cutoff, float resonance) {
      if (cutoff != lastCutoff || resonance != lastResonance) {
         lastCutoff = cutoff;
         lastResonance = resonance;
         current = CHighLifeFilter::coefficientsFor(cutoff, resonance);
      }
      return current;
   }

private:
   float lastCutoff = std::numeric_limits<float>::quiet_NaN();
   float lastResonance = std::numeric_limits<float>::quiet_NaN();
   CHighLifeFilter::Coefficients current{};
};
