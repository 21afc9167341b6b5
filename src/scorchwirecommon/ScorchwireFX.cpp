#include "ScorchwireFX.h"

#include "DenormalGuard.h"

#include <algorithm>
#include <cmath>

namespace {
// Which list entry a stored value selects, as the pre-filter and distortion stages compute it.
int preFilterTypeOf(float v) {
   return static_cast<int>(roundf(4.0f * v));
}
int distoTypeOf(float v) {
   return static_cast<int>(std::round(static_cast<double>(v) * 8.0));
}

// DRIVE, DistPrm2 and the four band amounts reach the distortion types through the pending bits.
constexpr uint32_t kDistoParamBits =
    EngineShared::bitOf(kDrive) | EngineShared::bitOf(kDistortionParam2) |
    EngineShared::bitOf(kQuadrafuzzLow) | EngineShared::bitOf(kQuadrafuzzLowMid) |
    EngineShared::bitOf(kQuadrafuzzHighMid) | EngineShared::bitOf(kQuadrafuzzHigh);

void markDistoParamPending(EngineShared& shared, ParamId id) {
   if (EngineShared::bitOf(id) & kDistoParamBits)
      shared.distoParamsPending.fetch_or(EngineShared::bitOf(id), std::memory_order_release);
}
} // namespace

ScorchwireFX::ScorchwireFX() {
   for (int id = 0; id < kParamCount; ++id)
      shared.params[id].store(static_cast<float>(initialValueOf(static_cast<ParamId>(id))),
                              std::memory_order_relaxed);
   // The distortion types take their two settings from the stored initial values.
   setParameter(kDistortionParam2, initialValueOf(kDistortionParam2));
   setParameter(kDrive, initialValueOf(kDrive));
   applyPendingDistoParams();
}

ScorchwireFX::~ScorchwireFX() = default;

// Settings made while processing was stopped reach the distortion types before their rate set-up,
// which gives Brutal Bill its lowest high-pass until DistPrm2 is set again.
void ScorchwireFX::resume(double rate, int maxBlock) {
   applyPendingDistoParams();
   blockSize = maxBlock;
   sampleRate = rate;
   resumeFilters();
   resumeCrossfades();
   resumeDisto();
   resumeCompressor();
}

void ScorchwireFX::process(float** in, float** out, int n) {
   const DenormalGuard denormalGuard;
   startPendingCrossfades();
   processPreFilter(in, out, n);
   const bool poisonedDistoInput = recoverPreFilter(out, n);
   processDisto(out, n);
   recoverDisto(out, n, poisonedDistoInput);
   processCompressor(out, n);
   recoverCompressor(out, n);
   processPostFilter(out, n);
   recoverPostFilter(out, n);
   processCrossfade(out, n);
   feedScope(out, n);
   feedMeter(out, n);
}

// Values arriving from hosts, files or the editor may be corrupt: a non-finite value is ignored
// and a finite one is clamped to 0..1, so no stage is ever fed NaN or an out-of-range setting.
// Runs on either thread: it only stores the value and marks a switch or a fan-out, which the
// audio thread acts on at its next block (switches) or distortion chunk (fan-out).
void ScorchwireFX::setParameter(int index, double value) {
   if (!isParamId(index) || !std::isfinite(value))
      return;
   const auto id = static_cast<ParamId>(index);
   value = std::clamp(value, 0.0, 1.0);
   const float v = static_cast<float>(value);
   const float stored = storedParam(id);
   shared.params[id].store(v, std::memory_order_relaxed);

   switch (id) {
   case kPreFilterType:
      if (preFilterTypeOf(v) != preFilterTypeOf(stored))
         shared.preFilterFadePending.store(true, std::memory_order_relaxed);
      break;
   case kDistortionType:
      if (distoTypeOf(v) != distoTypeOf(stored))
         shared.distoFadePending.store(true, std::memory_order_relaxed);
      break;
   case kPunch:
      if ((value == 0.0) != (stored == 0.0f))
         shared.compressorFadePending.store(true, std::memory_order_relaxed);
      break;
   default:
      markDistoParamPending(shared, id);
      break;
   }
}

double ScorchwireFX::getParameter(int index) const {
   if (!isParamId(index))
      return 0.0;
   return static_cast<double>(storedParam(static_cast<ParamId>(index)));
}

// The amount replaces the parameter's previous one and stays until the host sends another (a host
// ends a modulation with 0): activation and state loads keep it, as they keep the host's own
// modulation state. Only the smoothly following parameters take one, so no modulation ever
// switches a stage or starts a crossfade; a non-finite amount is ignored like a non-finite value.
void ScorchwireFX::setModulation(int index, double amount) {
   if (!isParamId(index) || !isModulatable(static_cast<ParamId>(index)) || !std::isfinite(amount))
      return;
   const auto id = static_cast<ParamId>(index);
   modulation[id] = amount;
   markDistoParamPending(shared, id);
}

ScorchwireEngine* newScorchwireFX() {
   return new ScorchwireFX();
}

// Notes are accepted and have no effect on the sound.
void ScorchwireFX::noteOn(int, int, int) {}
void ScorchwireFX::noteOff(int, int, int) {}
