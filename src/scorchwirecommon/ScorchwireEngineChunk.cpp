#include "ScorchwireEngine.h"
#include "StateChunk.h"

#include "ParamIds.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The state chunk, little-endian:
//   int32 version (1), int32 count n (kParamCount),
//   n doubles (parameter values in id order), int8 name length N (0..127), N name bytes.
namespace {

constexpr int32_t kChunkVersion = 1;
constexpr size_t kHeaderSize = 8; // version and count
constexpr int kMaxNameLength = 127;

void insert_bytes(std::vector<uint8_t>& out, const void* data, size_t size) {
   const auto* bytes = static_cast<const uint8_t*>(data);
   out.insert(out.end(), bytes, bytes + size);
}
void insert_int(std::vector<uint8_t>& out, int32_t value) {
   insert_bytes(out, &value, sizeof(value));
}
void insert_double(std::vector<uint8_t>& out, double value) {
   insert_bytes(out, &value, sizeof(value));
}
void insert_string(std::vector<uint8_t>& out, const std::string& text) {
   insert_bytes(out, text.data(), text.size());
}

int32_t read_int(const uint8_t* at) {
   int32_t value;
   std::memcpy(&value, at, sizeof(value));
   return value;
}
double read_double(const uint8_t* at) {
   double value;
   std::memcpy(&value, at, sizeof(value));
   return value;
}

// Where a chunk's parts lie, as its count places them: min(count, kParamCount) values (none for a
// count under 1), then the name-length byte.
struct ChunkLayout {
   int valueCount;
   size_t nameOffset;
};

ChunkLayout layoutOf(int32_t count) {
   const int valueCount = std::clamp<int32_t>(count, 0, kParamCount);
   return {valueCount, kHeaderSize + 8 * static_cast<size_t>(valueCount)};
}

// A chunk of ours holds version 1, every value its count announces and, when the name-length byte is
// there, every name byte that byte announces. A block without the name-length byte keeps the name;
// bytes after the name are not looked at.
bool isChunkOfOurs(const uint8_t* bytes, size_t size) {
   if (size < kHeaderSize || read_int(bytes) != kChunkVersion)
      return false;
   const ChunkLayout layout = layoutOf(read_int(bytes + 4));
   if (layout.nameOffset >= size)
      return layout.nameOffset == size;
   const auto nameLength = static_cast<int8_t>(bytes[layout.nameOffset]);
   return nameLength <= 0 || layout.nameOffset + 1 + static_cast<size_t>(nameLength) <= size;
}

} // namespace

int ScorchwireEngine::getChunk(void** data, bool) {
   std::vector<uint8_t> chunk;
   insert_int(chunk, kChunkVersion);
   insert_int(chunk, kParamCount);
   for (int id = 0; id < kParamCount; ++id)
      insert_double(chunk, getParameter(id));
   if (presetName.size() > kMaxNameLength)
      presetName.resize(kMaxNameLength);
   chunk.push_back(static_cast<uint8_t>(presetName.size()));
   if (!presetName.empty())
      insert_string(chunk, presetName);

   void* block = std::malloc(chunk.size());
   if (!block) {
      *data = nullptr;
      return 0;
   }
   std::memcpy(block, chunk.data(), chunk.size());
   *data = block;
   return static_cast<int>(chunk.size());
}

bool isStateChunk(const void* data, size_t size) {
   return data && isChunkOfOurs(static_cast<const uint8_t*>(data), size);
}

// Applies a chunk only whole: a block that isChunkOfOurs refuses changes nothing and fails.
int ScorchwireEngine::setChunk(const void* data, int size, bool) {
   if (!data || size < 0)
      return 0;
   const auto* bytes = static_cast<const uint8_t*>(data);
   const size_t length = static_cast<size_t>(size);
   if (!isChunkOfOurs(bytes, length))
      return 0;

   const ChunkLayout layout = layoutOf(read_int(bytes + 4));
   // The name is taken before any value changes, so that a failed allocation changes nothing.
   std::string name = presetName;
   if (layout.nameOffset < length) {
      const auto nameLength = static_cast<int8_t>(bytes[layout.nameOffset]);
      if (nameLength > 0) {
         const auto* text = bytes + layout.nameOffset + 1;
         const auto* textEnd = std::find(text, text + nameLength, uint8_t{0});
         // A zero byte ends the text; the remaining positions stay zero bytes.
         name.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(textEnd - text));
         name.resize(static_cast<size_t>(nameLength), '\0');
      }
   }
   for (int id = 0; id < layout.valueCount; ++id)
      setParameter(id, read_double(bytes + kHeaderSize + 8 * static_cast<size_t>(id)));
   presetName = std::move(name);
   return 1;
}
