#include "ScorchwireFX.h"

#include <algorithm>
#include <cmath>

// The distortion stage: 64-sample chunks, the type read at every chunk, four types run through the
// shared 4x oversampler, and the fan-out of DRIVE, DistPrm2 and the Quadrafuzz band parameters.

namespace {

constexpr double kBrutalBillHighPassAtZero = 0.0017006749985739589;

// Runs process(buffer, count) on the channel's block, through the 4x oversampler when the
// processor asks for it.
template <typename Processor, typename Process>
void runMaybeOversampled(ScorchwireFX::DistoOversampling& os, int chn, const Processor& proc, float* buf,
                         int n, Process process) {
   if (!proc.oversample) {
      process(buf, n);
      return;
   }
   os.upsampler.process_block_1ch(chn, os.work, buf, n);
   process(os.work, 4 * n);
   os.downsampler.process_block_1ch(chn, buf, os.work, n);
}

// Both channels up the 4x oversampler together, process(left, right, count) on the oversampled
// blocks, and down together.
template <typename PairProcess>
void runOversampledPair(ScorchwireFX::DistoOversampling& os, float** buffers, int n, PairProcess process) {
   os.upsampler.process_block_2ch(os.work, os.workRight, buffers[0], buffers[1], n);
   process(os.work, os.workRight, 4 * n);
   os.downsampler.process_block_2ch(buffers[0], buffers[1], os.work, os.workRight, n);
}

// Runs process(channel, buffer, count) on both channels' blocks; when both processors oversample,
// the two channels go up and down the 4x oversampler together.
template <typename Processor, typename Process>
void runBothChannels(ScorchwireFX::DistoOversampling& os, const Processor (&procs)[2], float** buffers, int n,
                     Process process) {
   if (procs[0].oversample && procs[1].oversample) {
      runOversampledPair(os, buffers, n, [&](float* left, float* right, int len) {
         process(0, left, len);
         process(1, right, len);
      });
      return;
   }
   for (int c = 0; c < 2; ++c)
      runMaybeOversampled(os, c, procs[c], buffers[c], n, [&](float* buf, int len) { process(c, buf, len); });
}

} // namespace

void ScorchwireFX::processDisto(float** buffers, int nbr_spl) {
   const int chunks = nbr_spl / kDistoChunk;
   const int rest = nbr_spl % kDistoChunk;
   float* chunk[2] = {buffers[0], buffers[1]};
   for (int i = 0; i < chunks; ++i) {
      processInternalDisto(chunk, kDistoChunk);
      chunk[0] += kDistoChunk;
      chunk[1] += kDistoChunk;
   }
   if (rest != 0)
      processInternalDisto(chunk, rest);
}

void ScorchwireFX::processInternalDisto(float** buffers, int nbr_spl) {
   applyPendingDistoParams();
   const double type = std::round(getParameter(kDistortionType) * 8.0);
   if (!(type >= 0.0 && type <= 8.0))
      return;
   if (type == 1.0 && clipper12[0].oversample && clipper12[1].oversample) {
      processClipInfernoPair(buffers, nbr_spl);
      return;
   }
   if (type == 2.0 && valve[0].oversample && valve[1].oversample) {
      runOversampledPair(distoOversampling, buffers, nbr_spl, [&](float* left, float* right, int len) {
         Valve::processPair(valve[0], valve[1], left, right, len);
      });
      return;
   }
   if (type == 5.0) {
      Fuzz::processPair(fuzz[0], fuzz[1], buffers[0], buffers[1], nbr_spl);
      return;
   }
   if (type == 8.0) {
      Quadrafuzz::processStereo(quadrafuzz[0], quadrafuzz[1], buffers[0], buffers[1],
                                static_cast<unsigned int>(nbr_spl));
      return;
   }
   const int n = nbr_spl;
   switch (static_cast<int>(type)) {
   case 0:
      for (int c = 0; c < 2; ++c)
         overdrive[c].process(buffers[c], n);
      break;
   case 1:
      runBothChannels(distoOversampling, clipper12, buffers, n,
                      [&](int c, float* buf, int len) { clipper12[c].process(buf, len); });
      break;
   case 2:
      runBothChannels(distoOversampling, valve, buffers, n,
                      [&](int c, float* buf, int len) { valve[c].process(buf, len); });
      break;
   case 3:
      runBothChannels(distoOversampling, cruncher, buffers, n,
                      [&](int c, float* buf, int len) { cruncher[c].process(buf, len); });
      break;
   case 4:
      for (int c = 0; c < 2; ++c)
         bitReduzer[c].process(buffers[c], n);
      break;
   case 6:
      runBothChannels(distoOversampling, rageClip, buffers, n,
                      [&](int c, float* buf, int len) { processRageClip(rageClip[c], buf, len); });
      break;
   case 7:
      runBothChannels(distoOversampling, sinRemapper, buffers, n,
                      [&](int c, float* buf, int len) { processBrutalBill(sinRemapper[c], buf, len); });
      break;
   default:
      break;
   }
}

// Clip Inferno at 4x on both channels at once. The channels share no state (each has its own
// oversampler channel and Clipper12), so this gives what channel 0 then channel 1 would.
void ScorchwireFX::processClipInfernoPair(float** buffers, int nbr_spl) {
   runOversampledPair(distoOversampling, buffers, nbr_spl, [&](float* left, float* right, int len) {
      Clipper12::processPair(clipper12[0], clipper12[1], left, right, len);
   });
}

// RageClip: high-pass, gain 4..100, rational soft clip towards +-1, hard clip at +-0.8, times 0.25.
void ScorchwireFX::processRageClip(RageClipState& st, float* buf, int n) {
   const double r = st.oversample ? 44100.0 / (4.0 * st.sampleRate) : 44100.0 / st.sampleRate;
   const double a = r * st.hpCoef;
   const float drive = st.drive;
   // Two passes: the smoother and the high-pass, which depend on their last values, then the
   // shaper, which the compiler runs several samples at a time.
   for (int i = 0; i < n; ++i) {
      const float d = st.driveSmoother.process(drive);
      const float gain = std::max(4.0f, 100.0f * d);
      buf[i] = static_cast<float>(IIR_doIIRhigh(st.highPass, a, buf[i])) * gain;
   }
   for (int i = 0; i < n; ++i) {
      const float v = buf[i];
      const double m = std::fabs(v);
      const double v2 = v * v; // the product rounded to float, then widened
      float y = static_cast<float>(
          ((0.88080249764587 * m + 0.940350192593669) * v2 + (2.42262961841169 * m + 2.39304178773957)) * v /
          (std::fabs(v + 0.876604976262445 * v * m) * (v2 + 2.36431790907668) + 2.39707251423435));
      y = y > 0.8f ? 0.8f : std::max(-0.8f, y);
      buf[i] = y * st.outputGain;
   }
}

// Brutal Bill: the high-passed input is the phase of a table sine, scaled by 0.125..16 with drive.
void ScorchwireFX::processBrutalBill(SinRemapper& st, float* buf, int n) {
   const double a = st.rateRatio * st.hpCoef;
   const float drive = st.drive;
   for (int i = 0; i < n; ++i) {
      const float d = st.driveSmoother.process(drive);
      const float scaled = 256.0f * d;
      const float u = scaled * scaled * 0.001953125f + 1.0f;
      st.phaseScale = u < 1.0f ? 0.125f : (u > 128.0f ? 16.0f : 0.125f * u);
      float level = 1.0f - log10f(16.0f * d + 1.0f);
      if (level < 0.2f)
         level = 0.2f;
      const float h = static_cast<float>(IIR_doIIRhigh(st.highPass, a, buf[i]));
      buf[i] = level * st.table[SinRemapper::tableIndex(h * st.phaseScale * 4096.0f * 2.0f)];
   }
}

void ScorchwireFX::applyPendingDistoParams() {
   const uint32_t pending = shared.distoParamsPending.exchange(0, std::memory_order_acquire);
   if (pending == 0)
      return;
   if (pending & EngineShared::bitOf(kDrive))
      setDistoParam1(param(kDrive));
   if (pending & EngineShared::bitOf(kDistortionParam2))
      setDistoParam2(param(kDistortionParam2));
   for (ParamId band : kQuadrafuzzBands)
      if (pending & EngineShared::bitOf(band))
         setQuadrafuzzParam(band, param(band));
}

void ScorchwireFX::setDistoParam1(float value) {
   for (int c = 0; c < 2; ++c) {
      overdrive[c].drive = value;
      clipper12[c].drive = value;
      valve[c].drive = value;
      cruncher[c].setDrive(value);
      bitReduzer[c].setReduceRate(value);
      fuzz[c].drive = 0.92f * value;
      rageClip[c].drive = value;
      sinRemapper[c].drive = value;
      quadrafuzz[c].setParameterValue(Quadrafuzz::kInputLevel, static_cast<float>(0.5 * value + 0.5));
   }
}

void ScorchwireFX::setDistoParam2(float value) {
   for (int c = 0; c < 2; ++c) {
      overdrive[c].amount = value;
      clipper12[c].tone = value;
      valve[c].mix = value;
      cruncher[c].setThreshold(value);
      bitReduzer[c].setDryWet(value);
      fuzz[c].tone = static_cast<float>(0.75 * value + 0.25);
      rageClip[c].hpCoef = 0.025 * value + 0.001700675;
      sinRemapper[c].hpCoef = 0.025f * value + 0.0017006749985739589f;
   }
}

// The engine's band parameters kQuadrafuzzLow..kQuadrafuzzHigh are Quadrafuzz's band amounts in order.
void ScorchwireFX::setQuadrafuzzParam(int index, float value) {
   const auto band = static_cast<unsigned int>(index - kQuadrafuzzLow);
   for (auto& q : quadrafuzz)
      q.setParameterValue(Quadrafuzz::kFirstBandAmount + band, value);
}

void ScorchwireFX::resumeDisto() {
   const double sr = sampleRate;
   const double fs = sr > 0.0 ? sr : 44100.0;
   for (int c = 0; c < 2; ++c) {
      clipper12[c].setSamplerate(static_cast<int>(sr));
      valve[c].setSamplerate(static_cast<int>(sr));
      fuzz[c].init();

      rageClip[c].sampleRate = fs;
      rageClip[c].driveSmoother.init(40.0f, static_cast<float>(fs));
      rageClip[c].clearState();

      sinRemapper[c].hpCoef = kBrutalBillHighPassAtZero;
      sinRemapper[c].driveSmoother.init(40.0f, static_cast<float>(fs));
      sinRemapper[c].rateRatio = 44100.0 / fs;
   }
   distoOversampling.upsampler.clear_buffers();
   distoOversampling.downsampler.clear_buffers();
}
