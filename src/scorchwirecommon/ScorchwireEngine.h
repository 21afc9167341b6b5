#pragma once
#include <cstdint>
#include <memory>
#include <string>

// What the instance sees of the engine. The engine is built twice, for SSE2 and for AVX2 with FMA
// (the second build wrapped in namespace scorchwire_avx2); makeScorchwireEngine picks one per
// instance from the CPU, so no AVX2 instruction runs before the check.
class ScorchwireEngine {
public:
   static constexpr int kScopeRingSize = 16384;

   ScorchwireEngine();
   virtual ~ScorchwireEngine();
   ScorchwireEngine(const ScorchwireEngine&) = delete;
   ScorchwireEngine& operator=(const ScorchwireEngine&) = delete;

   virtual void resume(double sampleRate, int blockSize) = 0;
   virtual void process(float** in, float** out, int n) = 0;

   // Any thread: stores the value and marks what it switches or fans out.
   virtual void setParameter(int index, double value) = 0;
   virtual double getParameter(int index) const = 0;
   // The thread that processes (or flushes while processing is stopped): the host's modulation of a
   // parameter, which the stages add to its stored value.
   virtual void setModulation(int index, double amount) = 0;

   virtual void startProcessMIDI() = 0;
   virtual void noteOn(int key, int velocity, int offset) = 0;
   virtual void noteOff(int key, int velocity, int offset) = 0;
   virtual void endProcessMIDI() = 0;

   // State chunk (see ScorchwireEngineChunk.cpp), through getParameter and setParameter: getChunk
   // hands out a block the caller releases with std::free and returns its size; setChunk applies a
   // chunk of ours whole and returns 1, or changes nothing and returns 0 for any other block.
   int getChunk(void** data, bool isPreset);
   int setChunk(const void* data, int size, bool isPreset);

   // Main thread: the scope samples written since the last call (room for kScopeRingSize - 1
   // bytes), returning their count; each channel's largest peak since the previous call.
   virtual int readScope(char* dest) = 0;
   virtual void readPeaks(float* peaks) = 0;

   // transport snapshot, filled by the instance before every block; no stage reads it
   bool hostPlaying = false;
   bool hostLoopActive = false;
   bool hostPpqValid = true;
   bool hostBarValid = false;
   double hostTempo = 120.0;
   double hostTimeSigNumerator = 4.0;
   double hostTimeSigDenominator = 4.0;
   int64_t hostSamplePos = 0;
   double hostBarStartPos = 0.0;
   double hostPpqPos = 0.0;
   double hostSampleRate = 44100.0;
   double hostLoopStartPos = 0.0;
   double hostLoopEndPos = 0.0;

   // kept for the editor's preset bar; no stage reads them
   std::string presetName = "Default";
   int presetIndex = -1; // no preset chosen yet
};

// The instruction sets the engine is built for.
enum class EngineIsa { Sse2, Avx2Fma };

// The best build this CPU runs: AVX2 with FMA where the CPU has both, SSE2 otherwise.
EngineIsa bestEngineIsa();

// A new engine of the given build; a build the CPU cannot run gives the SSE2 one.
std::unique_ptr<ScorchwireEngine> makeScorchwireEngine(EngineIsa isa = bestEngineIsa());
