#pragma once

// TurboFuzz: a discretised fuzz circuit at a fixed 44100 Hz, whatever the host rate. A passive
// input network with two potentiometers (drive and tone, gliding to 1 - setting) feeds three
// triode stages, each a low-pass into the 7199P plate curve with cathode feedback and a coupling
// high-pass. Silence rests every stage on its quiescent point.
class Fuzz {
public:
   Fuzz() = default;
   virtual void process(float* buf, int n);
   // Power-on state; must run before the first process.
   virtual void init();
   // Back to the power-on state of the circuit's memories (potentiometers, nodes, stages).
   void clearState();
   virtual ~Fuzz() = default;

   float drive = 0.5f; // 0.92 * DRIVE
   float tone = 0.9f;  // 0.75 * DistPrm2 + 0.25
   int sampleRate = 44100;
   double rate = 44100.0; // the rate the network coefficients are computed for

   // potentiometer positions
   double rho = 0.0;
   double beta = 0.0;
   // input-node history and the previous network output
   double x1 = 0.0, x2 = 0.0, x3 = 0.0, x4 = 0.0, x5 = 0.0;
   double sp = 0.0;

   struct TriodeStage {
      double k = 0.0, o1 = 0.0, o2 = 0.0; // input low-pass
      double c = 0.0;                     // cathode feedback
      double z1 = 0.0, z1p = 0.0;         // last two plate outputs around the quiescent voltage
      double ep = 0.0;                    // last coupled output
   };
   TriodeStage stages[3];

   // first.process(firstBuf, n) and second.process(secondBuf, n), computed side by side in SIMD
   // lanes with exactly the same results.
   static void processPair(Fuzz& first, Fuzz& second, float* firstBuf, float* secondBuf, int n);
};
