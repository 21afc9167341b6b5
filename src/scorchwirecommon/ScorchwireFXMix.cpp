#include "ScorchwireFX.h"

#include <cmath>

// Any pending switch restarts the one crossfade from the last sample output, superseding a fade
// still running. The flags are set from either thread; exchange clears a flag without losing a
// switch marked in between, and all three are taken so none is left for a later block.
void ScorchwireFX::startPendingCrossfades() {
   const bool disto = shared.distoFadePending.exchange(false, std::memory_order_relaxed);
   const bool preFilter = shared.preFilterFadePending.exchange(false, std::memory_order_relaxed);
   const bool compressorSwitch = shared.compressorFadePending.exchange(false, std::memory_order_relaxed);
   if (!disto && !preFilter && !compressorSwitch)
      return;
   switchFade.setFadeOutBuffer(lastOutputLeft, lastOutputRight);
   switchFade.start();
}

// PUNCH is bypassed entirely at a stored 0.0; its smoother and limiter gain then wait where they
// were. The switch follows the stored value alone: modulation moves the amount, never the switch.
void ScorchwireFX::processCompressor(float** buffers, int n) {
   compressor.setParameter(0, param(kPunch));
   if (storedParam(kPunch) != 0.0f)
      compressor.work(buffers[0], buffers[1], n);
}

// The crossfade uses its entries 0 to length - 2. The block's final frame is what the next switch
// fades out from; a non-finite one (a poisoned block passing through) counts as silence.
void ScorchwireFX::processCrossfade(float** buffers, int n) {
   float* left = buffers[0];
   float* right = buffers[1];
   for (int i = 0; i < n && switchFade.position < switchFade.length - 1; ++i)
      switchFade.process(left[i], right[i]);
   if (n > 0) {
      lastOutputLeft = std::isfinite(left[n - 1]) ? left[n - 1] : 0.0f;
      lastOutputRight = std::isfinite(right[n - 1]) ? right[n - 1] : 0.0f;
   }
}

// Stops any crossfade in progress.
void ScorchwireFX::resumeCrossfades() {
   switchFade.setSamplerate(static_cast<int>(sampleRate));
}

void ScorchwireFX::resumeCompressor() {
   compressor.init(static_cast<int>(sampleRate));
}
