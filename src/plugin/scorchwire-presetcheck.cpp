#include "scorchwire-presetcheck.h"

#include "StateChunk.h"

#include <system_error>

bool holdsLoadableState(const presetfile::Reading& reading) {
   for (const std::vector<uint8_t>& chunk : reading.chunks)
      if (isStateChunk(chunk.data(), chunk.size()))
         return true;
   return false;
}

// Hosts show the message beside the file they asked about, so it does not repeat the path.
// std::error_code's message, unlike strerror, may be asked from any thread.
std::string refusalMessage(const presetfile::Reading& reading) {
   switch (reading.outcome) {
   case presetfile::Outcome::Unreadable:
      return "Cannot read the preset file: " +
             (reading.osError ? std::error_code(reading.osError, std::generic_category()).message()
                              : std::string("not a regular file"));
   case presetfile::Outcome::NotOurs:
      return "Not a Scorchwire preset";
   case presetfile::Outcome::Ours:
      break;
   }
   return "Damaged Scorchwire preset: it holds no settings that can be loaded";
}
