#include "Fuzz.h"

#include "DoublePair.h"
#include "tranytab.h"

namespace {

// Input network: P_j = ((A_j rho + B_j) rho + C_j) R + E_j, P_0 the divisor.
constexpr double A[6] = {-6.250673553311089e-05,  6.227999973871504e-05,  0.00012138357938059679,
                         -0.00012093757772708877, -5.887910288327219e-05, 5.865983702416001e-05};
constexpr double B[6] = {5.859678684923507e-05,  -5.8311165531848e-05,   -0.00011370056159487569,
                         0.00011313678537064472, 5.5106033781426906e-05, -5.4827878874583016e-05};
constexpr double C[6] = {3.913371463140153e-06, -3.96540299899099e-06, -7.689652585264858e-06,
                         7.794140641466314e-06, 3.776281122124685e-06, -3.828737642475307e-06};
constexpr double E[6] = {2.44402781742033e-09, 1.22201390871017e-08, 2.44402781742033e-08,
                         2.44402781742033e-08, 1.22201390871017e-08, 2.44402781742033e-09};
// Q_j = ((F_j beta + G_j) rho + H_j beta + I_j) rho R + J_j beta + K_j.
constexpr double F[6] = {7.487049654421276e-15,  -1.1694114803485515e-14, -6.5599690107140644e-15,
                         1.4974099308842536e-14, -9.270806437071966e-16,  -3.2799845053570437e-15};
constexpr double G[6] = {-7.487049654421276e-15,  1.1694114803485515e-14, 6.5599690107140644e-15,
                         -1.4974099308842536e-14, 9.270806437071966e-16,  3.2799845053570437e-15};
constexpr double H[6] = {4.982431811236389e-13, -4.940361159745746e-13, -1.0049004925454043e-12,
                         9.964863622472758e-13, 5.066573114217674e-13,  -5.024502462727031e-13};
constexpr double I[6] = {-4.982431811236389e-13, 4.940361159745746e-13,  1.0049004925454043e-12,
                         -9.964863622472758e-13, -5.066573114217674e-13, 5.024502462727031e-13};
constexpr double J[6] = {-2.2303869580222512e-08, 2.2301546335914067e-08,  4.460773916044485e-08,
                         -4.460309267182796e-08,  -2.2303869580222512e-08, 2.2301546335914067e-08};
constexpr double K[6] = {2.2303869580222512e-08, -2.2301546335914067e-08, -4.460773916044485e-08,
                         4.460309267182796e-08,  2.2303869580222512e-08,  -2.2301546335914067e-08};

constexpr double kGlide = 0.007000000000000006; // 1 - 0.993: the step of the potentiometer glides
constexpr double kFirstStageGain = 1809227167.3649201;
constexpr double kLaterStageGain = 0.9302847925323914;
constexpr double kBias = 3.571981;
constexpr double kQuiescentPlate = 117.70440740740739;

} // namespace

void Fuzz::init() {
   sampleRate = 44100;
   rate = 44100.0;
   clearState();
}

void Fuzz::clearState() {
   rho = beta = 0.0;
   x1 = x2 = x3 = x4 = x5 = 0.0;
   sp = 0.0;
   for (auto& st : stages)
      st = TriodeStage{};
}

namespace {

// The value of a lane type, a plain double or one per lane.
double laneOf(double v, int) {
   return v;
}
double laneOf(DoublePair v, int lane) {
   return lane == 0 ? v.lane0() : v.lane1();
}

// The circuit's memories for a run of one channel (T = double) or two side by side (DoublePair),
// read from the Fuzz objects at the start of a block and written back at its end.
template <typename T> struct Circuit {
   static constexpr int kLanes = sizeof(T) / sizeof(double);
   struct Stage {
      T k, o1, o2, c, z1, z1p, ep;
   };
   T rho, beta, x1, x2, x3, x4, x5, sp;
   Stage st[3];

   static constexpr double Fuzz::*kFields[] = {&Fuzz::rho, &Fuzz::beta, &Fuzz::x1, &Fuzz::x2,
                                               &Fuzz::x3,  &Fuzz::x4,   &Fuzz::x5, &Fuzz::sp};
   static constexpr double Fuzz::TriodeStage::*kStageFields[] = {
       &Fuzz::TriodeStage::k,  &Fuzz::TriodeStage::o1,  &Fuzz::TriodeStage::o2, &Fuzz::TriodeStage::c,
       &Fuzz::TriodeStage::z1, &Fuzz::TriodeStage::z1p, &Fuzz::TriodeStage::ep};
   T* fields() { return &rho; }
   T* stageFields(int s) { return &st[s].k; }

   static T gather(Fuzz* const* f, auto get) {
      if constexpr (kLanes == 1)
         return get(*f[0]);
      else
         return DoublePair::of(get(*f[0]), get(*f[1]));
   }

   explicit Circuit(Fuzz* const* f) {
      for (int m = 0; m < 8; ++m)
         fields()[m] = gather(f, [m](Fuzz& z) { return z.*kFields[m]; });
      for (int s = 0; s < 3; ++s)
         for (int m = 0; m < 7; ++m)
            stageFields(s)[m] = gather(f, [s, m](Fuzz& z) { return z.stages[s].*kStageFields[m]; });
   }

   void store(Fuzz* const* f) {
      for (int lane = 0; lane < kLanes; ++lane) {
         for (int m = 0; m < 8; ++m)
            f[lane]->*kFields[m] = laneOf(fields()[m], lane);
         for (int s = 0; s < 3; ++s)
            for (int m = 0; m < 7; ++m)
               f[lane]->stages[s].*kStageFields[m] = laneOf(stageFields(s)[m], lane);
      }
   }
};

// The plate curve for one lane.
double plate(double g) {
   return tranytab[2]->lookup(g);
}

// The plate curve for both lanes at once, each lane exactly the table's own lookup: the same
// interpolation, extrapolation and holds, without leaving the vector registers.
[[gnu::always_inline]] inline DoublePair plate(DoublePair g) {
   const TubeTable& t = *tranytab[2];
   const __m128d f =
       ((g - DoublePair(static_cast<double>(t.xmin))) * DoublePair(static_cast<double>(t.scale))).v;
   const __m128d below = _mm_cmpngt_pd(f, _mm_set1_pd(-1.0)); // NaN included
   const __m128d above = _mm_cmpge_pd(f, _mm_set1_pd(static_cast<double>(t.count - 1)));
   // Lanes that hold an end value interpolate at 0 instead, so every index stays in the table.
   const __m128d inside = _mm_andnot_pd(_mm_or_pd(below, above), f);
   const __m128i i = _mm_cvttpd_epi32(inside);
   const __m128d frac = _mm_sub_pd(inside, _mm_cvtepi32_pd(i));
   const int i0 = _mm_cvtsi128_si32(i);
   const int i1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 1));
   const __m128d pair0 =
       _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&t.values[i0]))));
   const __m128d pair1 =
       _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&t.values[i1]))));
   const __m128d lo = _mm_unpacklo_pd(pair0, pair1);
   const __m128d hi = _mm_unpackhi_pd(pair0, pair1);
   const __m128d mixed = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(_mm_set1_pd(1.0), frac), lo), _mm_mul_pd(frac, hi));
   const __m128d first = _mm_set1_pd(static_cast<double>(t.values[0]));
   const __m128d last = _mm_set1_pd(static_cast<double>(t.values[t.count - 1]));
   const __m128d held = _mm_or_pd(_mm_and_pd(above, last), _mm_andnot_pd(above, mixed));
   return _mm_or_pd(_mm_and_pd(below, first), _mm_andnot_pd(below, held));
}

// One triode stage for input in (previous input inPrev); returns the new coupled output and
// advances every memory of the stage except ep.
template <typename T>
[[gnu::always_inline]] inline T processStage(typename Circuit<T>::Stage& st, T in, T inPrev, T inputGain) {
   const T kn = (inPrev + in) * inputGain - T(0.8605695850647829) * st.k;
   const T a = kn - (T(1.8405051250752198) * st.o1 + T(0.8612942439318627) * st.o2);
   const T cn = (st.z1p + st.z1) * T(0.0001644092801061577) + st.c * T(0.9878215348069512);
   const T g = ((st.o1 + st.o1 + a + st.o2) * T(0.9254498422517706) + cn) - T(kBias);
   const T z = plate(g) - T(kQuiescentPlate);
   const T e = (T(452.8207471230518) * z + T(-452.8207471230518) * st.z1) * T(5.5087829629836966e-05) +
               T(0.9955929736296131) * st.ep;
   st.o2 = st.o1;
   st.o1 = a;
   st.k = kn;
   st.c = cn;
   st.z1p = st.z1;
   st.z1 = z;
   return e;
}

// Whether every lane of a equals the same lane of b.
bool sameInEveryLane(double a, double b) {
   return a == b;
}
bool sameInEveryLane(DoublePair a, DoublePair b) {
   return _mm_movemask_pd(_mm_cmpeq_pd(a.v, b.v)) == 3;
}

// The input network's coefficients, kept for the potentiometer positions they were computed for.
template <typename T> struct Network {
   T rho, beta;
   T P[6];
   T Q[6];
   // The terms of Q that depend on beta alone: F beta + G, H beta and J beta.
   T FbetaG[6], Hbeta[6], Jbeta[6];

   void compute(T newRho, T newBeta, T R) {
      setBeta(newBeta);
      setRho(newRho, R);
   }

   // The glides settle on a fixed point within about 5000 samples; from then on the coefficients
   // stay as they are. DRIVE moves rho alone, so its automation leaves beta's terms standing.
   void follow(T newRho, T newBeta, T R) {
      const bool betaMoved = !sameInEveryLane(newBeta, beta);
      if (betaMoved)
         setBeta(newBeta);
      if (betaMoved || !sameInEveryLane(newRho, rho))
         setRho(newRho, R);
   }

private:
   void setBeta(T newBeta) {
      beta = newBeta;
      for (int j = 0; j < 6; ++j) {
         FbetaG[j] = T(F[j]) * beta + T(G[j]);
         Hbeta[j] = T(H[j]) * beta;
         Jbeta[j] = T(J[j]) * beta;
      }
   }
   void setRho(T newRho, T R) {
      rho = newRho;
      for (int j = 0; j < 6; ++j) {
         P[j] = ((T(A[j]) * rho + T(B[j])) * rho + T(C[j])) * R + T(E[j]);
         Q[j] = ((FbetaG[j] * rho + Hbeta[j]) + T(I[j])) * rho * R + Jbeta[j] + T(K[j]);
      }
   }
};

// Samples per pass: the input network runs over a stretch, then the three stages over its output,
// so each loop's chains overlap with themselves and its memories stay in registers.
constexpr int kPassLength = 64;

// The input network for samples [from, from + len): its output into s.
template <typename T>
void networkPass(Circuit<T>& c, Network<T>& net, T dA, T dB, T R, float* const* buf, int from, int len,
                 T* s) {
   for (int i = 0; i < len; ++i) {
      T x;
      if constexpr (Circuit<T>::kLanes == 1)
         x = buf[0][from + i];
      else
         x = DoublePair::of(buf[0][from + i], buf[1][from + i]);
      c.rho = T(0.993) * c.rho + dA;
      c.beta = T(0.993) * c.beta + dB;
      net.follow(c.rho, c.beta, R);
      const T* P = net.P;
      const T* Q = net.Q;
      const T q0 = x - ((((P[2] * c.x2 + P[1] * c.x1) + P[3] * c.x3) + P[4] * c.x4) + P[5] * c.x5) / P[0];
      const T y = Q[5] * c.x5 + (Q[4] * c.x4 + (Q[3] * c.x3 + ((Q[0] * q0 + Q[1] * c.x1) + Q[2] * c.x2)));
      s[i] = y / P[0];
      c.x5 = c.x4;
      c.x4 = c.x3;
      c.x3 = c.x2;
      c.x2 = c.x1;
      c.x1 = q0;
   }
}

// The three triode stages over the network's output s, into samples [from, from + len).
template <typename T> void stagesPass(Circuit<T>& c, const T* s, float* const* buf, int from, int len) {
   for (int i = 0; i < len; ++i) {
      const T e1 = processStage<T>(c.st[0], s[i], c.sp, T(kFirstStageGain));
      const T e2 = processStage<T>(c.st[1], e1, c.st[0].ep, T(kLaterStageGain));
      const T e3 = processStage<T>(c.st[2], e2, c.st[1].ep, T(kLaterStageGain));
      for (int lane = 0; lane < Circuit<T>::kLanes; ++lane)
         buf[lane][from + i] = static_cast<float>(laneOf(e3, lane));
      c.sp = s[i];
      c.st[0].ep = e1;
      c.st[1].ep = e2;
      c.st[2].ep = e3;
   }
}

template <typename T> void run(Fuzz* const* f, float* const* buf, int n) {
   Circuit<T> c(f);
   const T dA = Circuit<T>::gather(f, [](Fuzz& z) { return (1.0 - z.drive) * kGlide; });
   const T dB = Circuit<T>::gather(f, [](Fuzz& z) { return (1.0 - z.tone) * kGlide; });
   const T R = Circuit<T>::gather(f, [](Fuzz& z) { return z.rate; });
   Network<T> net;
   net.compute(c.rho, c.beta, R);
   T s[kPassLength];
   for (int from = 0; from < n; from += kPassLength) {
      const int len = n - from < kPassLength ? n - from : kPassLength;
      networkPass(c, net, dA, dB, R, buf, from, len, s);
      stagesPass(c, s, buf, from, len);
   }
   c.store(f);
}

} // namespace

void Fuzz::process(float* buf, int n) {
   Fuzz* const f[1] = {this};
   float* const b[1] = {buf};
   run<double>(f, b, n);
}

void Fuzz::processPair(Fuzz& first, Fuzz& second, float* firstBuf, float* secondBuf, int n) {
   Fuzz* const f[2] = {&first, &second};
   float* const b[2] = {firstBuf, secondBuf};
   run<DoublePair>(f, b, n);
}
