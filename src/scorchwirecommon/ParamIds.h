#pragma once
#include <cstdint>

// The seventeen parameters by name. An id is at once the CLAP parameter id, the value's position in
// the state chunk, the editor control's tag and the id of an editor queue record: saved projects and
// presets fix the numbers 0..16 for good.
enum ParamId : int32_t {
   kPreFilterCutoff = 0,
   kPreFilterResonance = 1,
   kPreFilterEnvelope = 2,
   kPreFilterType = 3,
   kDistortionType = 4,
   kDrive = 5,
   kDistortionParam2 = 6,
   kAbsorption = 7,
   kPunch = 8,
   kQuadrafuzzLow = 9,
   kQuadrafuzzLowMid = 10,
   kQuadrafuzzHighMid = 11,
   kQuadrafuzzHigh = 12,
   // Stored, saved and reported; nothing reads them.
   kReserved13 = 13,
   kReserved14 = 14,
   kReserved15 = 15,
   // The settings page's last shown tab.
   kSettingsTab = 16,
};

constexpr int32_t kParamCount = 17;

// The four Quadrafuzz band amounts, in band order.
constexpr ParamId kQuadrafuzzBands[4] = {kQuadrafuzzLow, kQuadrafuzzLowMid, kQuadrafuzzHighMid,
                                         kQuadrafuzzHigh};

constexpr bool isParamId(int64_t id) {
   return id >= 0 && id < kParamCount;
}

// The value a parameter holds in a new engine, which is also the default the host is told: the
// pre-filter cutoff, DistPrm2 and the four bands start centred, everything else at 0.
constexpr double initialValueOf(ParamId id) {
   switch (id) {
   case kPreFilterCutoff:
   case kDistortionParam2:
   case kQuadrafuzzLow:
   case kQuadrafuzzLowMid:
   case kQuadrafuzzHighMid:
   case kQuadrafuzzHigh:
      return 0.5;
   default:
      return 0.0;
   }
}

// The continuous parameters whose sound follows a change smoothly take the host's modulation; the two
// type selectors, which switch stages through a crossfade, and the hidden ones, which drive nothing, do not.
constexpr bool isModulatable(ParamId id) {
   switch (id) {
   case kPreFilterCutoff:
   case kPreFilterResonance:
   case kPreFilterEnvelope:
   case kDrive:
   case kDistortionParam2:
   case kAbsorption:
   case kPunch:
   case kQuadrafuzzLow:
   case kQuadrafuzzLowMid:
   case kQuadrafuzzHighMid:
   case kQuadrafuzzHigh:
      return true;
   default:
      return false;
   }
}
