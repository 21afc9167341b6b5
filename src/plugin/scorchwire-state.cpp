#include "scorchwire.h"

#include <cstdlib>
#include <vector>

namespace {

// A stream that keeps accepting nothing would hold the save forever: give up after this many
// zero-byte writes in a row.
constexpr int kMaxEmptyWrites = 64;
constexpr uint64_t kReadPiece = 256;
// Far more than any chunk (at most 272 bytes when written by the plug-in); a longer stream is not a
// state of ours, and one that never ends is not read forever.
constexpr size_t kMaxStateBytes = 1 << 20;

bool writeAll(const clap_ostream_t* stream, const uint8_t* data, size_t size) {
   size_t written = 0;
   int emptyWrites = 0;
   while (written < size) {
      const int64_t n = stream->write(stream, data + written, size - written);
      if (n < 0 || static_cast<uint64_t>(n) > size - written)
         return false;
      if (n == 0 && ++emptyWrites >= kMaxEmptyWrites)
         return false;
      if (n > 0)
         emptyWrites = 0;
      written += static_cast<size_t>(n);
   }
   return true;
}

// Reads the whole stream into bytes. False on a read error or a stream longer than the cap: then
// there is nothing whole to apply.
bool readAll(const clap_istream_t* stream, std::vector<uint8_t>& bytes) {
   bytes.clear();
   for (;;) {
      const size_t at = bytes.size();
      bytes.resize(at + kReadPiece);
      const int64_t n = stream->read(stream, bytes.data() + at, kReadPiece);
      if (n < 0 || static_cast<uint64_t>(n) > kReadPiece)
         return false;
      bytes.resize(at + static_cast<size_t>(n));
      if (n == 0)
         return true;
      if (bytes.size() > kMaxStateBytes)
         return false;
   }
}

} // namespace

// ---- state ----

bool Scorchwire::stateSave(const clap_ostream_t* stream) noexcept {
   void* chunk = nullptr;
   int size = 0;
   try {
      size = engine->getChunk(&chunk, true);
   } catch (...) {
      return false;
   }
   if (size <= 0 || !chunk)
      return false;
   const bool saved = writeAll(stream, static_cast<const uint8_t*>(chunk), static_cast<size_t>(size));
   std::free(chunk);
   return saved;
}

// All or nothing: the stream is read to its end before the engine sees any of it, and a block that is
// not a chunk of ours changes nothing (values, name, editor).
bool Scorchwire::stateLoad(const clap_istream_t* stream) noexcept {
   try {
      std::vector<uint8_t> bytes;
      if (!readAll(stream, bytes) || !engine->setChunk(bytes.data(), static_cast<int>(bytes.size()), true))
         return false;
   } catch (...) {
      return false;
   }
   refreshUIRequested.store(true);
   // An open editor shows the loaded values from the next main-thread callback on, processing or not.
   if (editor.load(std::memory_order_relaxed))
      _host.requestCallback();
   // The host's own display and automation must follow the new values.
   _host.paramsRescan(CLAP_PARAM_RESCAN_VALUES);
   return true;
}
