/*
 * Derives feedback, p and k from cutoff and resonance, then pushes one sample through four chained
 * poles fed back from the last.
 */
#include "CHighLifeFilter.h"

CHighLifeFilter::Coefficients CHighLifeFilter::coefficientsFor(float cutoff, float resonance) {
   // Example: cutoff 0.5 gives q0 0.5, pole 0.7, k 0.4; cutoff 1 gives pole 1 and feedback 0.89 x
   // resonance.
   const float q0 = 1.0f - cutoff;
   const float pole = cutoff + 0.8f * cutoff * q0;
   return {((5.6f * q0 * q0 + (1.0f - q0)) * (0.5f * q0) + 1.0f) * (resonance * 0.89f), pole,
           pole + pole - 1.0f};
}

float CHighLifeFilter::workWith(float in, const Coefficients& c, int mode) {
   const float r = static_cast<float>(noise->next()) * 9.9999998e-15f;
   feedback = c.feedback;
   p = c.p;
   k = c.k;

   const float x = (in + r) - feedback * b4;
   const float n1 = (x + b0) * p - k * b1;
   const float n2 = (n1 + b1) * p - k * b2;
   const float n3 = (n2 + b2) * p - k * b3;
   const float n4 = (n3 + b3) * p - k * b4;
   b0 = x;
   b1 = n1;
   b2 = n2;
   b3 = n3;
   b4 = n4;
   return mode == 2 ? x - n4 : n4;
}

void CHighLifeFilter::clear_filter() {
   feedback = p = k = 0.0f;
   b0 = b1 = b2 = b3 = b4 = 0.0f;
}
