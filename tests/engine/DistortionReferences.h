/*
 * Builds each distortion type as a struct that keeps all of its filter, glide and smoother state
 * between process calls, so a test must feed it the same blocks, in the same order, as the engine.
 * Smoother and HighPass3 are the shared parts. Clip Inferno chains ClipReference and
 * CircuitReference on one buffer. Some smoothers step once per process call and others once per
 * sample, so block sizes change the output of the per-call ones.
 */
#pragma once
// Slow, plain models of the nine distortion types, one channel each, written from their formulas
// step by step in the stated precision (double unless a value is narrowed to float). They share
// no code with the engine beyond data whose own tests pin it down: Clip Inferno's three circuit
// tables (Clipper12Test checks their rows), the 7199P plate table (FuzzTest checks its rows and
// monotony) and, in Quadrafuzz, the FIR oversampler (OversamplerTest checks it against a plain
// interpolator and decimator).
#include "Clipper12.h"
#include "Oversampler.h"
#include "tranytab.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace distortion_references {

// The one-pole parameter smoother in single precision, starting from 0.
struct Smoother {
   // Holds a = exp(-2 pi / (ms x 0.001 x rate)) and b = 1 - a. For 4 ms at 44100 Hz the divisor is
   // 176.4, so a is about 0.965 and b about 0.035. Because z starts at 0, the first step returns
   // target x b.
   float a, b, z = 0.0f;
   Smoother(float ms, float rate) : a(expf(-6.2831855f / (ms * 0.001f * rate))), b(1.0f - a) {}
   float step(float target) {
      z = target * b + z * a;
      return z;
   }
};

// Third-order high-pass: three cascaded one-pole low-passes subtracted in turn, limited to +-1.
struct HighPass3 {
   double s0 = 0, s1 = 0, s2 = 0;
   // Each pole low-passes what the previous subtraction left, so a constant input drives all three
   // residuals to 0. A NaN residual fails both comparisons and comes out as 1.
   double step(double a, double x) {
      s0 = s0 + a * (x - s0);
      double r = x - s0;
      s1 = s1 + a * (r - s1);
      r = r - s1;
      s2 = s2 + a * (r - s2);
      r = r - s2;
      return r < -1 ? -1 : std::min(1.0, r);
   }
};

// Type 0, host rate. Smoothers advance once per call.
struct OverdriveReference {
   float drive, amount;
   Smoother driveSmoother{4.0f, 44100.0f}, amountSmoother{4.0f, 44100.0f};
   double level = 0;

   OverdriveReference(float p, float q) : drive(p), amount(q) {}
   void process(float* buf, int n) {
      // Both smoothers step once per block, so the drive and amount used are constant within a
      // block.
      const double d = driveSmoother.step(drive);
      const double t = amountSmoother.step(amount);
      // c runs from 1 to 20 as d goes from 0 to 1, and l works out to t itself.
      const double c = 19 * d + 1;
      const double h = 100 * t;
      const double l = 0.01 * h;
      const double e = std::pow(10.0, (-0.5 * c) * 0.05) * 0.0010000000000000009;
      for (int i = 0; i < n; ++i) {
         const double g = buf[i];
         // level starts at 0 and settles where level = 0.999 level + e, that is near e / 0.001,
         // about 10^(-c / 40): roughly 0.944 for c = 1.
         level = level * 0.999 + e;
         const double m = std::fabs(l * g);
         // With amount 0, l is 0 and the output is g exactly; an input of 0 always gives 0.
         buf[i] = static_cast<float>(
             g * ((1 - l) + l * (c + m) * level / (g * g * (h * h * 0.0001) + m * (c - 1) + 1)));
      }
   }
};

// Type 1's first stage: a gained high-pass clipped at +-0.8, times 0.25.
struct ClipReference {
   HighPass3 highPass;
   Smoother driveSmoother;
   double rateRatio;

   // The smoother runs at four times the host rate because this stage runs oversampled. rateRatio
   // is 0.25 at 44100 Hz and scales the high-pass coefficient with the rate.
   explicit ClipReference(int sampleRate)
       : driveSmoother(4.0f, 4.0f * static_cast<float>(sampleRate)), rateRatio(44100.0 / (4.0 * sampleRate)) {
   }
   void process(float* buf, int n, float drive) {
      const double a = static_cast<float>(0.025 * 0.25f + 0.0017006749985739589) * rateRatio;
      const float scaled = static_cast<float>(driveSmoother.step(drive) * 100.0);
      // The gain is 32 x drive with a floor of 4, which holds for any smoothed drive under 0.125.
      const float gain = std::max(4.0f, static_cast<float>(scaled * 0.32));
      for (int i = 0; i < n; ++i) {
         float v = static_cast<float>(highPass.step(a, buf[i])) * gain;
         // After the clamp and the quarter, no output exceeds 0.2 in magnitude.
         v = v > 0.8f ? 0.8f : std::max(-0.8f, v);
         buf[i] = v * 0.25f;
      }
   }
};

// Type 1's second stage, the discretised circuit, as one plain loop over the block.
struct CircuitReference {
   double N = 0, K = 0, X1 = 0, X2 = 0, W = 0, O = 0, V = 0, R1 = 0, R2 = 0, U = 0, P = 0;
   Smoother toneSmoother;

   explicit CircuitReference(int sampleRate) : toneSmoother(4.0f, 4.0f * static_cast<float>(sampleRate)) {}
   void process(float* buf, int n, float tone) {
      // Only the glide uses the smoothed tone; the level below takes the raw tone.
      const float s = toneSmoother.step(tone);
      const float level = static_cast<float>(0.45 - 0.2 * tone);
      const double kInc = static_cast<float>(0.3 * s) * 0.007000000000000006;
      const double nInc = 1.0 * 0.007000000000000006;
      const double pInc =
          std::pow(10.0, static_cast<float>(32.0 * level - 20.0) * 0.05) * 0.007000000000000006;
      for (int i = 0; i < n; ++i) {
         const double x = buf[i];
         // N, K and P are glides that start at 0 and move 0.7 % of the way towards their targets
         // each sample. N's increment is fixed, so D depends on N alone and settles once N does.
         N = 0.993 * N + nInc;
         K = 0.993 * K + kInc;
         const double e = 3.91923990498812e-05 * N;
         const double D = (3.91923990498812e-05 - e) * 44100 + 0.0593824228028504;
         const double G = 0.75 * K + 0.5;
         const double H = -9.26800656732889e-10 * G;
         // x0 is the input minus feedback from its own last two values, X1 and X2, and w is built
         // from x0, X1 and X2.
         const double x0 = x - (-0.14108955456562763 * X1 + -0.7697603331553252 * X2) * 1.095880362452828;
         const double w = 0.000829239653576842 * X1 + 0.804528311900251 * x0 + X2 * -0.804528311900251;
         const double rho = (500000 * K + 5700) * 0.0041454;
         // rho follows K, so the coefficients of this one-pole section glide with the tone.
         O = ((1 + rho) * w + W * (1 - rho)) * 0.05350095357567101 + O * 0.9023598644364358;
         const double L = 1.095880362452828 * w;
         const double d1 = O - L;
         const double y1 = Clipper12::diodePair(d1);
         // y1 supplies only the magnitude; the sign is always the opposite of d1, whatever sign
         // diodePair returns.
         const double Vn = L - -0.9999951753867531 * V - std::copysign(std::fabs(y1), -d1);
         const double R1n = (V * -0.91874796376781 + 0.91874796376781 * Vn) * 1.088435160816422 -
                            (-1.6874744750945754 * R1 + 0.8433408300428958 * R2) * 1.1846463462940695;
         const double z = (H * R2 + (G * R1 * 1.85360131346578e-09 + R1n * H)) * 2303912060.7361693;
         const double y2 = Clipper12::gainElement(z);
         // Un feeds back through U, and the output uses the sum of the new and previous U, scaled
         // by the level glide P and divided by D.
         const double Un = y2 - ((e - 3.91923990498812e-05) * 44100 + 0.0593824228028504) * U / D;
         P = 0.993 * P + pInc;
         buf[i] = static_cast<float>((U + Un) * P / D * 0.0593824228028504);
         // State moves only after the output, so every formula above reads the previous sample's
         // values.
         X2 = X1;
         X1 = x0;
         W = w;
         V = Vn;
         R2 = R1;
         R1 = R1n;
         U = Un;
      }
   }
};

// Type 1 at the 4x rate: the clip stage, then the circuit stage on the same buffer.
struct ClipInfernoReference {
   float drive, tone;
   ClipReference clip;
   CircuitReference circuit;

   ClipInfernoReference(float p, float q, int sampleRate)
       : drive(p), tone(q), clip(sampleRate), circuit(sampleRate) {}
   void process(float* buf, int n) {
      // Both stages step their own smoother once per call, the drive first and then the tone.
      clip.process(buf, n, drive);
      circuit.process(buf, n, tone);
   }
};

// Type 2 at the 4x rate: the tube stage exactly as written, four exponentials and a power per sample.
struct ValveReference {
   float drive, mix;
   Smoother driveSmoother, mixSmoother;
   double previousGain = 0;

   ValveReference(float p, float q, int sampleRate)
       : drive(p), mix(q), driveSmoother(4.0f, 4.0f * static_cast<float>(sampleRate)),
         mixSmoother(20.0f, 4.0f * static_cast<float>(sampleRate)) {}
   void process(float* buf, int n) {
      const float d = driveSmoother.step(drive);
      // wet = 1 - 0.375 log10(100 d + 1), so 1 at drive 0 and about 0.248 at drive 1.
      const float wet = static_cast<float>(
          1 - (std::log(static_cast<float>(d * 100.0) + 1) * 0.75 / 2.302585092994046) * 0.5);
      // previousGain glides from 0 towards 32 d + 3, and h is 10 to the power of gain / 20.
      const double gInc = static_cast<float>(d * 32.0 + 3.0) * 0.010000000000000009;
      for (int i = 0; i < n; ++i) {
         const float x = buf[i];
         // Unlike the drive, the mix smoother steps once per sample, and it starts from 0, so
         // early output is mostly dry.
         const float s = mixSmoother.step(mix);
         const double gain = 0.99 * previousGain + gInc;
         const double h = std::pow(10.0, gain * 0.05);
         const double o = x * h;
         const double k = 0.25 / h + 1;
         // At o = 0 the two exponentials in the numerator cancel, so a silent input gives a wet
         // term of 0.
         const double r = (std::exp((-0.25 / h + 1) * o) - std::exp(-o * k)) /
                          ((std::exp(o) + std::exp(-o)) * k) * 0.7692307692307692;
         buf[i] = static_cast<float>(r) * (s * wet) + (1 - s) * x;
         previousGain = gain;
      }
   }
};

// Type 3 at the 4x rate: drive 0.11..0.41 cubed and scaled by 1000; inputs whose gained value
// passes the threshold jump to it, the others pass at their own level; all halved.
struct CruncherReference {
   float drive, threshold;
   // drive spans 0.11 to 0.41 and threshold spans 0.2 to 0.6.
   CruncherReference(float p, float q)
       : drive(static_cast<float>(p * 0.3 + 0.11)), threshold(static_cast<float>(q * 0.4 + 0.2)) {}
   void process(float* buf, int n) const {
      // The cube is taken in float: drive 0.11 gives kk = 1.331.
      const double kk = static_cast<float>(static_cast<float>(drive * drive) * drive) * 1000.0;
      for (int i = 0; i < n; ++i) {
         const double x = buf[i];
         const double a = x * kk;
         // A clipped sample becomes the threshold itself. With threshold 0.2 and x = 0.16, a is
         // 0.213, so the output is 0.2 and then 0.1 after halving.
         const double out = a > threshold ? threshold : (a < -threshold ? -threshold : x);
         buf[i] = static_cast<float>(out * 0.5);
      }
   }
};

// Type 4, host rate: sample and hold every reduceRate samples, mixed with the dry input.
struct BitReducerReference {
   int reduceRate;
   float dryWet;
   long counter = 0;
   float held = 0.0f;
   BitReducerReference(float p, float q)
       : reduceRate(static_cast<int>(static_cast<float>(p * 24 + 1))), dryWet(q) {}
   void process(float* buf, int n) {
      // counter persists across calls, so hold points continue over block boundaries; held starts
      // at 0.
      for (int i = 0; i < n; ++i, ++counter) {
         const float x = buf[i];
         if (counter % reduceRate == 0)
            held = x;
         buf[i] = static_cast<float>((1.0 - dryWet) * x + static_cast<double>(dryWet) * held);
      }
   }
};

// Type 5, host rate: the potentiometer network and three triode stages on the 7199P plate table.
struct FuzzReference {
   static constexpr double A[6] = {-6.250673553311089e-05,  6.227999973871504e-05,  0.00012138357938059679,
                                   -0.00012093757772708877, -5.887910288327219e-05, 5.865983702416001e-05};
   static constexpr double B[6] = {5.859678684923507e-05,  -5.8311165531848e-05,   -0.00011370056159487569,
                                   0.00011313678537064472, 5.5106033781426906e-05, -5.4827878874583016e-05};
   static constexpr double C[6] = {3.913371463140153e-06, -3.96540299899099e-06, -7.689652585264858e-06,
                                   7.794140641466314e-06, 3.776281122124685e-06, -3.828737642475307e-06};
   static constexpr double E[6] = {2.44402781742033e-09, 1.22201390871017e-08, 2.44402781742033e-08,
                                   2.44402781742033e-08, 1.22201390871017e-08, 2.44402781742033e-09};
   static constexpr double F[6] = {7.487049654421276e-15,  -1.1694114803485515e-14, -6.5599690107140644e-15,
                                   1.4974099308842536e-14, -9.270806437071966e-16,  -3.2799845053570437e-15};
   static constexpr double G[6] = {-7.487049654421276e-15,  1.1694114803485515e-14, 6.5599690107140644e-15,
                                   -1.4974099308842536e-14, 9.270806437071966e-16,  3.2799845053570437e-15};
   static constexpr double H[6] = {4.982431811236389e-13, -4.940361159745746e-13, -1.0049004925454043e-12,
                                   9.964863622472758e-13, 5.066573114217674e-13,  -5.024502462727031e-13};
   static constexpr double I[6] = {-4.982431811236389e-13, 4.940361159745746e-13,  1.0049004925454043e-12,
                                   -9.964863622472758e-13, -5.066573114217674e-13, 5.024502462727031e-13};
   static constexpr double J[6] = {-2.2303869580222512e-08, 2.2301546335914067e-08,  4.460773916044485e-08,
                                   -4.460309267182796e-08,  -2.2303869580222512e-08, 2.2301546335914067e-08};
   static constexpr double K[6] = {2.2303869580222512e-08, -2.2301546335914067e-08, -4.460773916044485e-08,
                                   4.460309267182796e-08,  2.2303869580222512e-08,  -2.2301546335914067e-08};

   struct Stage {
      double k = 0, o1 = 0, o2 = 0, c = 0, z1 = 0, z1p = 0, ep = 0;
   };

   float drive, tone;
   double rho = 0, beta = 0, x1 = 0, x2 = 0, x3 = 0, x4 = 0, x5 = 0, sp = 0;
   Stage stages[3];

   // The drive is scaled by 0.92, and the tone maps 0 to 1 onto 0.25 to 1.
   FuzzReference(float p, float q) : drive(0.92f * p), tone(static_cast<float>(0.75 * q + 0.25)) {}

   static double plate(double g) {
      const TubeTable& t = *tranytab[2];
      const double f = (g - static_cast<double>(t.xmin)) * static_cast<double>(t.scale);
      // The cast truncates towards zero, so an f between -1 and 0 gives i = 0 and a negative
      // fraction, which extrapolates from the first two values. Only f at -1 or below returns the
      // first value as it is, and the last entry onwards holds the last value.
      const int i = static_cast<int>(f);
      if (i < 0)
         return t.values[0];
      if (i < t.count - 1)
         return (1 - (f - i)) * t.values[i] + (f - i) * t.values[i + 1];
      return t.values[t.count - 1];
   }

   static double triode(Stage& st, double in, double inPrev, double gain) {
      const double kn = (inPrev + in) * gain - 0.8605695850647829 * st.k;
      const double a = kn - (1.8405051250752198 * st.o1 + 0.8612942439318627 * st.o2);
      const double cn = (st.z1p + st.z1) * 0.0001644092801061577 + st.c * 0.9878215348069512;
      const double g = ((st.o1 + st.o1 + a + st.o2) * 0.9254498422517706 + cn) - 3.571981;
      const double z = plate(g) - 117.70440740740739;
      const double e = (452.8207471230518 * z + (-452.8207471230518) * st.z1) * 5.5087829629836966e-05 +
                       0.9955929736296131 * st.ep;
      // The stage's state shifts only after e is formed, so kn, a, cn and g read last sample's
      // values. z1p keeps the z from two samples back.
      st.o2 = st.o1;
      st.o1 = a;
      st.k = kn;
      st.c = cn;
      st.z1p = st.z1;
      st.z1 = z;
      st.ep = e;
      return e;
   }

   void process(float* buf, int n) {
      // rho and beta glide from 0 towards 1 - drive and 1 - tone at 0.993 per sample.
      const double dA = (1 - drive) * 0.007000000000000006;
      const double dB = (1 - tone) * 0.007000000000000006;
      const double R = 44100;
      for (int i = 0; i < n; ++i) {
         const double x = buf[i];
         rho = 0.993 * rho + dA;
         beta = 0.993 * beta + dB;
         double P[6], Q[6];
         // P and Q are rebuilt every sample from the coefficient rows, because rho and beta move.
         for (int j = 0; j < 6; ++j) {
            P[j] = ((A[j] * rho + B[j]) * rho + C[j]) * R + E[j];
            Q[j] = ((F[j] * beta + G[j]) * rho + H[j] * beta + I[j]) * rho * R + J[j] * beta + K[j];
         }
         // q0 removes the feedback of its last five values, x1 to x5, normalised by P[0]. y
         // filters q0 and those same values.
         const double q0 = x - ((((P[2] * x2 + P[1] * x1) + P[3] * x3) + P[4] * x4) + P[5] * x5) / P[0];
         const double y = Q[5] * x5 + (Q[4] * x4 + (Q[3] * x3 + ((Q[0] * q0 + Q[1] * x1) + Q[2] * x2)));
         const double s = y / P[0];
         // Each stage's previous input is the previous stage's previous output, read before it moves on.
         const double e1Prev = stages[0].ep, e2Prev = stages[1].ep;
         // The first triode takes the network's current and previous outputs, s and sp, with a far
         // larger gain than the later two.
         const double e1 = triode(stages[0], s, sp, 1809227167.3649201);
         const double e2 = triode(stages[1], e1, e1Prev, 0.9302847925323914);
         const double e3 = triode(stages[2], e2, e2Prev, 0.9302847925323914);
         buf[i] = static_cast<float>(e3);
         x5 = x4;
         x4 = x3;
         x3 = x2;
         x2 = x1;
         x1 = q0;
         sp = s;
      }
   }
};

// Type 6 at the 4x rate: high-pass, gain 4..100, the rational soft clip, +-0.8, times 0.25.
struct RageClipReference {
   float drive;
   double hpCoef, rateRatio;
   Smoother driveSmoother;
   HighPass3 highPass;

   RageClipReference(float p, float q, double sampleRate)
       : drive(p), hpCoef(0.025 * q + 0.001700675), rateRatio(44100 / (4 * sampleRate)),
         driveSmoother(40.0f, static_cast<float>(sampleRate)) {}
   static float curve(float v) {
      const double m = std::fabs(v);
      // v squared is narrowed to float before it enters the curve.
      const double v2 = static_cast<float>(v * v);
      const double y =
          ((0.88080249764587 * m + 0.940350192593669) * v2 + (2.42262961841169 * m + 2.39304178773957)) * v /
          (std::fabs(v + 0.876604976262445 * v * m) * (v2 + 2.36431790907668) + 2.39707251423435);
      return static_cast<float>(y);
   }
   void process(float* buf, int n) {
      for (int i = 0; i < n; ++i) {
         const float d = driveSmoother.step(drive);
         // 100 x drive, with a floor of 4 for any smoothed drive under 0.04.
         const float gain = std::max(4.0f, static_cast<float>(100 * d));
         const double h = highPass.step(rateRatio * hpCoef, buf[i]);
         float y = curve(static_cast<float>(h) * gain);
         y = y > 0.8f ? 0.8f : std::max(-0.8f, y);
         buf[i] = y * 0.25f;
      }
   }
};

// Type 7, host rate: the high-passed input as the phase of a sine of 8192 steps per period.
struct BrutalBillReference {
   float drive;
   double hpCoef, rateRatio;
   Smoother driveSmoother;
   HighPass3 highPass;

   BrutalBillReference(float p, float q, double sampleRate)
       : drive(p), hpCoef(0.025f * q + 0.0017006749985739589f), rateRatio(44100 / sampleRate),
         driveSmoother(40.0f, static_cast<float>(sampleRate)) {}
   void process(float* buf, int n) {
      for (int i = 0; i < n; ++i) {
         const float d = driveSmoother.step(drive);
         const float u =
             static_cast<float>(static_cast<float>(256 * d) * static_cast<float>(256 * d) * 0.001953125f) + 1;
         // u = (256 d)^2 / 512 + 1, and the phase scale is u / 8 held between 0.125 and 16. At d =
         // 0.5, u = 33 and the scale is 4.125; at d = 1, u = 129 exceeds 128, so the scale is 16.
         const float phaseScale = u < 1 ? 0.125f : (u > 128 ? 16.0f : 0.125f * u);
         // At d = 1, log10(17) is about 1.23, so the level sits on its floor of 0.2.
         const float level = std::max(0.2f, 1 - log10f(16 * d + 1));
         const float h = static_cast<float>(highPass.step(rateRatio * hpCoef, buf[i]));
         // Masking with 8191 wraps the rounded phase modulo 8192, negatives included: -1 becomes
         // 8191, just short of a full period.
         const int index = static_cast<int>(roundf(((h * phaseScale) * 4096) * 2)) & 8191;
         buf[i] = level * static_cast<float>(std::sin(index * (std::numbers::pi / 1024) * 0.25));
      }
   }
};

// Type 8, host rate: 8x up (input level and drive), four Web Audio biquad bands each bent by
// (3 + k) x 20 deg / (pi + k |x|), summed, 8x down, plus the dry path 40 dB down.
struct QuadrafuzzReference {
   struct Band {
      double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
      // Each coefficient is divided by a0, so step needs no a0 term.
      void set(double b0n, double b1n, double b2n, double a0, double a1n, double a2n) {
         b0 = b0n / a0;
         b1 = b1n / a0;
         b2 = b2n / a0;
         a1 = a1n / a0;
         a2 = a2n / a0;
      }
      void lowPass(double cutoff, double resonance) {
         // The cutoff is a fraction of the Nyquist frequency; the constructor divides hertz by
         // half the 8x rate.
         const double w0 = std::numbers::pi * cutoff;
         const double alpha = 0.5 * std::sin(w0) * std::pow(10.0, -0.05 * resonance);
         const double k = std::cos(w0);
         set((1 - k) / 2, 1 - k, (1 - k) / 2, 1 + alpha, -2 * k, 1 - alpha);
      }
      void highPass(double cutoff, double resonance) {
         const double w0 = std::numbers::pi * cutoff;
         const double alpha = 0.5 * std::sin(w0) * std::pow(10.0, -0.05 * resonance);
         const double k = std::cos(w0);
         set((1 + k) / 2, -(1 + k), (1 + k) / 2, 1 + alpha, -2 * k, 1 - alpha);
      }
      void bandPass(double frequency, double q) {
         const double w0 = std::numbers::pi * frequency;
         const double alpha = std::sin(w0) / (2 * q);
         set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w0), 1 - alpha);
      }
      // The input is float, the arithmetic and stored state are double, and only the returned
      // value is narrowed.
      float step(float x) {
         const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
         x2 = x1;
         x1 = x;
         y2 = y1;
         y1 = y;
         return static_cast<float>(y);
      }
   };

   // The value maps linearly to decibels, 50 v - 40: 0 gives -40 dB (0.01), 0.8 gives 0 dB (1) and
   // 1 gives +10 dB.
   static float levelGain(float value) { return powf(10.0f, (50 * value - 40) * 0.05f); }

   float inputGain, amounts[4];
   Smoother inputSmoother{4.0f, 44100.0f};
   Band bands[4];
   DSP::Oversampler<8, 64> oversampler;

   QuadrafuzzReference(float p, const float bandAmounts[4])
       : inputGain(levelGain(static_cast<float>(0.5 * p + 0.5))) {
      std::copy(bandAmounts, bandAmounts + 4, amounts);
      const double x = 1 / (8 * 44100 * 0.5);
      const double q = 0.7071067811865476;
      bands[0].lowPass(147 * x, q);
      bands[1].bandPass(587 * x, q);
      bands[2].bandPass(2490 * x, q);
      bands[3].highPass(4980 * x, q);
   }
   static float bend(float x, float amount) {
      const float k = static_cast<float>(150.0 * amount);
      const double c = static_cast<float>(3 + k) * 0.3490658654106988;
      // At amount 0, k is 0 and the bend is linear, about 1.047 x / pi, roughly x / 3. As |x|
      // grows with k above 0, the output approaches c / k with the sign of x.
      return static_cast<float>(x * c / static_cast<float>(std::fabs(x) * k + 3.1415927));
   }
   // One call of at most 64 samples, as the dispatcher makes them.
   void process(float* buf, int n) {
      // The input smoother steps once per call at 44100 Hz, whatever the host rate.
      const float g1 = inputSmoother.step(inputGain);
      const float drive = levelGain(0.8f) * g1;
      const float wet = levelGain(0.8f);
      const float dry = levelGain(0.0f);
      for (int i = 0; i < n; ++i) {
         const float scaled = buf[i] * drive;
         float up[8], sum[8];
         // Each sample becomes eight; the oversampler keeps its filter history across samples and
         // calls.
         oversampler.upsample(&scaled, up, 1);
         for (int k = 0; k < 8; ++k) {
            sum[k] = 0.0f;
            for (int b = 0; b < 4; ++b)
               sum[k] += bend(bands[b].step(up[k]), amounts[b]);
         }
         float down;
         oversampler.downsample(sum, &down, 1);
         // buf[i] on the right is still the input, since it is read before the store.
         buf[i] = down * wet + buf[i] * g1 * dry;
      }
   }
};

} // namespace distortion_references
