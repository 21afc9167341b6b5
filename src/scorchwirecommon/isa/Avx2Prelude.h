#pragma once
// Included before the engine's sources are wrapped in namespace scorchwire_avx2: every system
// header they use, so that their own includes of these find them done and stay outside the
// namespace, and the engine interface, which both builds share.
#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ScorchwireEngine.h"

// The standard containers the engine sizes outside the audio path come from the SSE2 build (see
// ScorchwireEngine.cpp): an AVX2 copy of their code could be linked in for SSE2 callers.
extern template class std::vector<float>;
extern template class std::vector<double>;
