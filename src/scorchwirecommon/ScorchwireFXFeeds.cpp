#include "ScorchwireFX.h"

#include <atomic>
#include <cmath>

namespace {
// Mono mean scaled to a signed byte. Frames louder than full scale saturate at ±127 instead of
// wrapping around, so the scope shows a clipping signal as clipped; NaN draws as 0.
char scopeSampleOf(float left, float right) {
   const float s = (left + right) * 0.5f * 127.0f;
   if (s >= 127.0f)
      return 127;
   if (s <= -127.0f)
      return -127;
   if (std::isnan(s))
      return 0;
   return static_cast<char>(static_cast<int>(s));
}

float peakOf(const float* x, int n) {
   float peak = 0.0f;
   for (int i = 0; i < n; ++i) {
      const float a = std::fabs(x[i]);
      if (a > peak)
         peak = a;
   }
   return peak;
}
} // namespace

// A full ring drops the rest of the block; the reader's index only moves on the main thread.
void ScorchwireFX::feedScope(float** buffers, int n) {
   const int read = shared.scopeRead.load(std::memory_order_acquire);
   int write = shared.scopeWrite.load(std::memory_order_relaxed);
   for (int i = 0; i < n; ++i) {
      const int next = write + 1 == kScopeRingSize ? 0 : write + 1;
      if (next == read)
         return;
      shared.scopeRing[write] = scopeSampleOf(buffers[0][i], buffers[1][i]);
      write = next;
      shared.scopeWrite.store(write, std::memory_order_release);
   }
}

// Each channel holds its largest peak until the reader has seen it: a held peak raised at version
// v was seen once the reader read v or later (versions compared as distances back from the
// latest, so they may wrap). The peaks are stored between an odd and an even version.
void ScorchwireFX::feedMeter(float** buffers, int n) {
   const uint32_t published = shared.meterVersion.load(std::memory_order_relaxed);
   const uint32_t read = shared.meterReadVersion.load(std::memory_order_relaxed);
   const uint32_t next = published + 2;
   for (int ch = 0; ch < 2; ++ch) {
      const float peak = peakOf(buffers[ch], n);
      const bool seen = published - read <= published - meterRaisedAt[ch];
      if (seen || peak > meterHeld[ch]) {
         meterHeld[ch] = peak;
         meterRaisedAt[ch] = next;
      }
   }
   shared.meterVersion.store(published + 1, std::memory_order_relaxed);
   std::atomic_thread_fence(std::memory_order_release);
   for (int ch = 0; ch < 2; ++ch) {
      shared.meterPeaks[ch].store(meterHeld[ch], std::memory_order_relaxed);
      shared.meterRaisedAt[ch].store(meterRaisedAt[ch], std::memory_order_relaxed);
   }
   shared.meterVersion.store(next, std::memory_order_release);
}

int ScorchwireFX::readScope(char* dest) {
   const int write = shared.scopeWrite.load(std::memory_order_acquire);
   int read = shared.scopeRead.load(std::memory_order_relaxed);
   int count = 0;
   while (read != write) {
      dest[count++] = shared.scopeRing[read];
      read = read + 1 == kScopeRingSize ? 0 : read + 1;
   }
   shared.scopeRead.store(write, std::memory_order_release);
   return count;
}

// Retries while the audio thread is storing (odd version) or stored in between (versions differ).
// A channel whose peak was raised no later than the previous call has nothing new: it reads 0.
void ScorchwireFX::readPeaks(float* peaks) {
   const uint32_t previous = shared.meterReadVersion.load(std::memory_order_relaxed);
   uint32_t before = 0;
   uint32_t after = 0;
   uint32_t raisedAt[2] = {};
   do {
      before = shared.meterVersion.load(std::memory_order_acquire);
      for (int ch = 0; ch < 2; ++ch) {
         peaks[ch] = shared.meterPeaks[ch].load(std::memory_order_relaxed);
         raisedAt[ch] = shared.meterRaisedAt[ch].load(std::memory_order_relaxed);
      }
      std::atomic_thread_fence(std::memory_order_acquire);
      after = shared.meterVersion.load(std::memory_order_relaxed);
   } while (before != after || (before & 1u) != 0);
   for (int ch = 0; ch < 2; ++ch)
      if (before - raisedAt[ch] >= before - previous)
         peaks[ch] = 0.0f;
   shared.meterReadVersion.store(before, std::memory_order_relaxed);
}
