#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "CHighLifeFilter.h"
#include "CParamSmooth.h"
#include "Compressor.h"
#include "Crossfader2.h"
#include "EngineShared.h"
#include "EnvelopeFollower.h"
#include "LadderFilter.h"
#include "NoiseGenerator.h"
#include "ParamIds.h"
#include "ScorchwireEngine.h"

// distortion stage
#include "BitReduzer.h"
#include "Clipper12.h"
#include "Cruncher.h"
#include "Fuzz.h"
#include "Overdrive.h"
#include "Quadrafuzz.h"
#include "RageClipState.h"
#include "SinRemapper.h"
#include "Valve.h"
#include "duzudoru/Downsampler4x.h"
#include "duzudoru/Upsampler4x.h"

// The effect engine: parameter values, every processing stage and the meter/scope feeds. What
// crosses threads lives in `shared` (EngineShared.h); every other member belongs to the thread that
// processes, or to the main thread while the host keeps processing stopped (construction, resume).
class ScorchwireFX final : public ScorchwireEngine {
public:
   ScorchwireFX();
   ~ScorchwireFX() override;
   ScorchwireFX(const ScorchwireFX&) = delete;
   ScorchwireFX& operator=(const ScorchwireFX&) = delete;

   void resume(double sampleRate, int blockSize) override;
   void process(float** in, float** out, int n) override;

   // Any thread: stores the value and marks what it switches or fans out (see ScorchwireFX.cpp).
   void setParameter(int index, double value) override;
   double getParameter(int index) const override;
   void setModulation(int index, double amount) override;

   void startProcessMIDI() override {}
   void noteOn(int key, int velocity, int offset) override;
   void noteOff(int key, int velocity, int offset) override;
   void endProcessMIDI() override {}

   // channel counts
   int numOutputs = 2;
   int numInputs = 2;

   double sampleRate = 44100.0;
   int blockSize = 256;

   // last sample output, after the crossfade stage; a switch's crossfade starts from it
   float lastOutputLeft = 0.0f;
   float lastOutputRight = 0.0f;

   EngineShared shared;
   // The stored value of a parameter: what the host, the editor and the saved state see.
   float storedParam(ParamId id) const { return shared.params[id].load(std::memory_order_relaxed); }
   // The value the stages follow: the stored value plus its modulation, kept within 0..1. Without
   // modulation it is the stored value itself. Read where the modulation is written: by the thread
   // that processes, or in resume while nothing processes.
   float param(ParamId id) const {
      const float stored = storedParam(id);
      const double amount = modulation[id];
      if (amount == 0.0)
         return stored;
      return static_cast<float>(std::clamp(static_cast<double>(stored) + amount, 0.0, 1.0));
   }
   // The host's modulation amount of each parameter, 0 where none: the processing thread's own.
   double modulation[kParamCount] = {};

   // ---- pre- and post-filter stages (ScorchwireFXFilters.cpp) ----
   void processPreFilter(float** in, float** out, int n);
   void processPostFilter(float** buffers, int n);
   void resumeFilters();

   // one noise sequence for all four CHighLifeFilter objects, drawn in call order
   NoiseGenerator filterNoise;
   CHighLifeFilter preFilterLeft{filterNoise};
   CHighLifeFilter preFilterRight{filterNoise};
   CHighLifeCoefficients preFilterCoefficients; // shared by both channels
   CParamSmooth cutoffSmoother{4.0f, 44100.0f};
   CParamSmooth resonanceSmoother{4.0f, 44100.0f};
   EnvelopeFollower envelopeFollower; // fed from the left input only
   daisysp::LadderFilter ladderLeft;
   daisysp::LadderFilter ladderRight;
   CHighLifeFilter postFilterLeft{filterNoise};
   CHighLifeFilter postFilterRight{filterNoise};
   CHighLifeCoefficients postFilterCoefficients;
   CParamSmooth postFilterSmoother{4.0f, 44100.0f};

   // ---- distortion stage (ScorchwireFXDisto.cpp) ----
   // Types by index: Overdrive, Clip Inferno, Hot Valve, Ultracrunch, Bit Reducer, TurboFuzz,
   // RageClip, Brutal Bill, Quadrafuzz. Two processors of each, one per channel.
   static constexpr int kDistoChunk = 64;
   void processDisto(float** buffers, int nbr_spl);
   void processInternalDisto(float** buffers, int nbr_spl);
   void processClipInfernoPair(float** buffers, int nbr_spl);
   void processRageClip(RageClipState& st, float* buf, int n);
   void processBrutalBill(SinRemapper& st, float* buf, int n);
   // Passes DRIVE, DistPrm2 and the band values set since the last call on to the nine types: on the
   // audio thread at every chunk, and while no block runs in the constructor and in resume.
   void applyPendingDistoParams();
   void setDistoParam1(float value);
   void setDistoParam2(float value);
   void setQuadrafuzzParam(int index, float value);
   void resumeDisto();

   Overdrive overdrive[2];
   Clipper12 clipper12[2];
   Valve valve[2];
   Cruncher cruncher[2];
   BitReduzer bitReduzer[2];
   Fuzz fuzz[2];
   RageClipState rageClip[2];
   SinRemapper sinRemapper[2];
   Quadrafuzz quadrafuzz[2];

   // The 4x oversampler pair shared by every oversampled type and both channels, with the work
   // buffer for one 64-sample chunk; configured for two channels at construction. Both channels
   // go through it at once, the second buffer holding the right channel.
   struct DistoOversampling {
      DistoOversampling() {
         upsampler.set_nbr_chn(2);
         downsampler.set_nbr_chn(2);
      }
      ohm::studio::genlib::Upsampler4x upsampler;
      ohm::studio::genlib::Downsampler4x downsampler;
      alignas(16) float work[4 * kDistoChunk] = {};
      alignas(16) float workRight[4 * kDistoChunk] = {};
   };
   DistoOversampling distoOversampling;

   // ---- compressor and switch crossfade (ScorchwireFXMix.cpp) ----
   // One crossfade for every switch: type, pre-filter type and PUNCH on/off.
   Crossfader2 switchFade;
   Compressor compressor;
   void startPendingCrossfades();
   void processCompressor(float** buffers, int n);
   void processCrossfade(float** buffers, int n);
   void resumeCrossfades();
   void resumeCompressor();

   // ---- recovery from non-finite signal (ScorchwireFXRecovery.cpp) ----
   // Each runs after its stage and clears that stage's memory when the block left it non-finite.
   // recoverPreFilter tells whether its output block was non-finite: some distortion types turn
   // such input into finite output while their memory keeps it, so recoverDisto is told.
   bool recoverPreFilter(float** buffers, int n);
   void recoverDisto(float** buffers, int n, bool poisonedInput);
   void recoverCompressor(float** buffers, int n);
   void recoverPostFilter(float** buffers, int n);

   // ---- meter and scope feeds (ScorchwireFXFeeds.cpp), through the ring and peaks in `shared` ----
   static constexpr int kScopeRingSize = EngineShared::kScopeRingSize;
   void feedScope(float** buffers, int n);
   void feedMeter(float** buffers, int n);
   // audio thread: each channel's largest peak since the reader saw it, and the version raising it
   float meterHeld[2] = {};
   uint32_t meterRaisedAt[2] = {};
   // Main thread: copies the scope samples written since the last call into dest (room for
   // kScopeRingSize - 1 bytes) and returns their count, 0 when nothing new arrived.
   int readScope(char* dest) override;
   // Main thread: each channel's largest peak since the previous call, left then right; a peak
   // shows in exactly one call.
   void readPeaks(float* peaks) override;
};
static_assert(ScorchwireFX::kScopeRingSize == ScorchwireEngine::kScopeRingSize);

// A new ScorchwireFX of this build, for makeScorchwireEngine.
ScorchwireEngine* newScorchwireFX();
