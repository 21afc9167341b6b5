#pragma once
#include <cstddef>

// Whether a block is a state chunk that ScorchwireEngine::setChunk takes whole (see
// ScorchwireEngineChunk.cpp): what preset indexing asks of a file without an engine to apply it to.
bool isStateChunk(const void* data, size_t size);
