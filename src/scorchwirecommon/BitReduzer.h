#pragma once
#include <cstdint>

// Sample-and-hold rate reduction: every reduceRate-th sample is held (DRIVE 0..1 gives 1..25),
// mixed with the dry input by dryWet (DistPrm2). The hold pattern runs on across blocks.
class BitReduzer {
public:
   void setReduceRate(float p) { reduceRate = static_cast<int>(static_cast<float>(p * 24.0 + 1.0)); }
   void setDryWet(float q) { dryWet = q; }
   void process(float* buf, int n);
   // Drops the held sample; the hold pattern runs on.
   void clearState() { heldSample = 0.0f; }

   // 64 bits so that the count cannot overflow in any realistic session.
   int64_t counter = 0;
   int reduceRate = 1;
   float heldSample = 0.0f;
   float dryWet = 0.5f;
};
