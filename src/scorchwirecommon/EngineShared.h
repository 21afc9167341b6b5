#pragma once
#include "ParamIds.h"

#include <atomic>
#include <cstdint>

// Everything the engine shares between the host's main thread and its audio thread; no other engine
// member is touched by both while processing runs. Both threads set parameters (host events and
// editor changes on the audio thread; editor automation, state and presets on the main thread);
// the audio thread alone writes the meter peaks and the scope ring, the main thread alone moves the
// scope's read index and acknowledges the meter. No lock anywhere: every value is one lock-free atomic.
struct EngineShared {
   static constexpr int kScopeRingSize = 16384;

   static constexpr uint32_t bitOf(ParamId id) { return 1u << static_cast<uint32_t>(id); }

   // The seventeen parameter values as stored floats. Relaxed: each is a whole 32-bit value that
   // publishes nothing else; the filters and the compressor read them directly.
   std::atomic<float> params[kParamCount] = {};

   // One bit per parameter id: DRIVE, DistPrm2 and the four band values set since the audio thread
   // last passed them on to the distortion types. Set with release after the value is stored and
   // taken with acquire, so the value read after taking a bit is at least the one that set it.
   std::atomic<uint32_t> distoParamsPending{0};

   // Type and PUNCH switches marked by setParameter and started by the next block. Relaxed: a flag
   // guards no other memory; taking it with exchange loses no switch marked in between.
   std::atomic<bool> distoFadePending{false};
   std::atomic<bool> preFilterFadePending{false};
   std::atomic<bool> compressorFadePending{false};

   // Meter feed: each channel's largest peak since the main thread last read it, single writer
   // each. The audio thread writes meterPeaks, meterRaisedAt (the version at which each peak was
   // last raised) and meterVersion: odd while it stores the others, then the next even number with
   // release. The main thread reads them between two equal even versions (acquire, fence) and
   // writes the version it read to meterReadVersion, relaxed: that guards no memory. The audio
   // thread starts a channel afresh once the reader has read a version at or after the one that
   // raised its peak, so no peak is dropped unread; the reader takes a peak only when it was raised
   // after its previous read, so none shows twice. Blocks published between the reader's read and
   // the audio thread's next look at meterReadVersion fold into the peak just shown when they stay
   // below it.
   std::atomic<float> meterPeaks[2] = {};
   std::atomic<uint32_t> meterRaisedAt[2] = {};
   std::atomic<uint32_t> meterVersion{0};
   std::atomic<uint32_t> meterReadVersion{0};

   // Scope feed, single writer each: the audio thread writes the ring and scopeWrite, the main
   // thread scopeRead. Stores are release, loads of the other side's values acquire, so a ring byte
   // is complete before its index is seen and copied before its slot is reused.
   char scopeRing[kScopeRingSize] = {};
   std::atomic<int> scopeWrite{0};
   std::atomic<int> scopeRead{0};
};
