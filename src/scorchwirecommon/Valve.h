#pragma once
#include "CParamSmooth.h"

// Asymmetric tube curve r = tanh(o) * exp(-x/4) / (1.3 * (1 + 0.25/h)) with o = x * h, the gain h
// gliding towards 32 * drive + 3 dB; the curve leans towards negative inputs. The shaped signal,
// scaled down by 0.375 * log10(100 * drive + 1), is mixed with the dry input by mix (DistPrm2).
// Runs at 4x.
class Valve {
public:
   void setSamplerate(int sr);
   void process(float* buf, int n);
   // first.process(firstBuf, n) and second.process(secondBuf, n) with exactly the same results, the
   // two channels' glides computed side by side.
   static void processPair(Valve& first, Valve& second, float* firstBuf, float* secondBuf, int n);

   bool oversample = true;
   float wetLevel = 1.0f;
   float drive = 0.0f; // DRIVE
   float mix = 0.5f;   // DistPrm2
   double gain = 0.0;  // smoothed gain in dB
   double previousGain = 0.0;
   CParamSmooth driveSmoother{4.0f, 44100.0f}; // advanced once per call
   CParamSmooth mixSmoother{4.0f, 44100.0f};   // advanced once per sample

private:
   // A call works in passes of up to kPass samples; the work space holds the exponents of the gain,
   // of 2o and of -x/4, each replaced by its exponential (see Valve.cpp).
   static constexpr int kPass = 256;
   // Advances the drive smoother and sets the wet level; returns the gain glide's increment.
   double beginCall();
   void glide(int n, double gainIncrement);
   static void glidePair(Valve& first, Valve& second, int n, double firstIncrement, double secondIncrement);
   void shape(float* buf, int n);
   alignas(32) double exponents[3][kPass];
   float mixLevels[kPass];
};
