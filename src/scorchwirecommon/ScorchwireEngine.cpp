#include "ScorchwireEngine.h"

#include <vector>

// The one copy of the containers both builds use (see isa/Avx2Prelude.h).
template class std::vector<float>;
template class std::vector<double>;

// Each build's constructor of its ScorchwireFX, defined in ScorchwireFX.cpp.
ScorchwireEngine* newScorchwireFX();
namespace scorchwire_avx2 {
ScorchwireEngine* newScorchwireFX();
}

ScorchwireEngine::ScorchwireEngine() = default;
ScorchwireEngine::~ScorchwireEngine() = default;

EngineIsa bestEngineIsa() {
   __builtin_cpu_init();
   const bool avx2Fma = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
   return avx2Fma ? EngineIsa::Avx2Fma : EngineIsa::Sse2;
}

std::unique_ptr<ScorchwireEngine> makeScorchwireEngine(EngineIsa isa) {
   if (isa == EngineIsa::Avx2Fma && bestEngineIsa() == EngineIsa::Avx2Fma)
      return std::unique_ptr<ScorchwireEngine>(scorchwire_avx2::newScorchwireFX());
   return std::unique_ptr<ScorchwireEngine>(newScorchwireFX());
}
