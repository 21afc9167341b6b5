#include "Compressor.h"

#include <cmath>

namespace {
// Integer scale of each setting; setting 5 is a switch (above 0.5 is on).
constexpr int kScales[5] = {128, 128, 16, 128, 128};

// std::fmax of two magnitudes (NaN only if both are), inline instead of a library call.
float largerOf(float a, float b) {
   return a > b || std::isnan(b) ? a : b;
}
} // namespace

void Compressor::init(int rate) {
   sampleRate = rate;
   gain = 1.0f;
   setParameter(1, 0.25f);
   setParameter(2, 1.0f);
   setParameter(3, 0.25f);
   setParameter(4, 0.5f);
   amountSmoother.init(2.0f, static_cast<float>(rate));
}

void Compressor::setParameter(int index, float value) {
   if (index < 0 || index >= kNumSettings)
      return;
   values[index] = value;
   if (index == 5)
      settings[index] = value > 0.5f ? 1 : 0;
   else
      settings[index] = static_cast<int>(value * static_cast<float>(kScales[index]));
}

// The smoother and the limiter gain run in locals, stored back once per block: kept in the object
// they would be reloaded after every write to the buffers, which might alias them. The attack or
// release step is chosen without a branch, since the gain crosses its target unpredictably while
// limiting.
void Compressor::work(float* left, float* right, int n) {
   // With the ratio at its only setting there is no slope above the threshold: peaks land on it.
   const bool limiting = settings[2] != 0;
   const double threshold = settings[1] * 0.0078125;
   const double attackStep = 1.0 / ((settings[3] + 1) * static_cast<double>(sampleRate) * 0.001);
   const double releaseStep = 1.0 / ((settings[4] + 1) * static_cast<double>(sampleRate) * 0.001);
   CParamSmooth smoother = amountSmoother;
   float limiterGain = gain;
   int amountSetting = settings[0];

   for (int i = 0; i < n; ++i) {
      amountSetting = static_cast<int>(smoother.process(values[0]) * 128.0f);
      const float makeUp = static_cast<float>(amountSetting) * 0.015625f + 1.0f;
      const float l = left[i] * makeUp;
      const float r = right[i] * makeUp;
      if (!limiting) {
         left[i] = l;
         right[i] = r;
         continue;
      }

      const double peak = largerOf(std::fabs(l), std::fabs(r));
      const double target = peak <= threshold ? 1.0 : threshold / peak;
      const double g = limiterGain;
      const double step = g > target ? attackStep : releaseStep;
      limiterGain = static_cast<float>(g + (target - g) * step);
      left[i] = l * limiterGain;
      right[i] = r * limiterGain;
   }
   amountSmoother = smoother;
   gain = limiterGain;
   settings[0] = amountSetting;
}
