#include "scorchwire-presetformat.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace presetfile {

bool endsWith(const std::string& text, const char* ending) {
   const size_t n = std::strlen(ending);
   return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

bool hasVst3PresetEnding(const std::string& path) {
   return endsWith(path, vst3preset::kFileEnding);
}

bool isPresetFileName(const std::string& name) {
   return endsWith(name, ".vstpreset") || endsWith(name, ".fxp");
}

} // namespace presetfile

std::string getBaseName(const std::string& path) {
   const size_t separator = path.find_last_of("/\\");
   std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
   const size_t dot = name.rfind('.');
   if (dot != std::string::npos)
      name.resize(dot);
   return name;
}

void removeForbiddenChar(std::string& text) {
   for (char& c : text)
      if (std::strchr("\"*/:<>?\\|", c) && c != '\0')
         c = ' ';
}

namespace {

using presetfile::Outcome;
using presetfile::Reading;
using presetfile::StepPrinter;

template <typename T> bool readValue(std::FILE* file, T& value) {
   return std::fread(&value, sizeof(value), 1, file) == 1;
}

// Four bytes as a text: a zero byte ends it. False when fewer than four could be read.
bool readId(std::FILE* file, char (&id)[5]) {
   std::memset(id, 0, sizeof(id));
   return std::fread(id, 1, 4, file) == 4;
}

// The low 32 bits of a 64-bit field, read as a signed number (how the list's fields are printed).
int32_t low32(int64_t value) {
   return static_cast<int32_t>(value);
}

// Opens a regular file for reading with its size; anything else (missing, a folder, a pipe) is
// Unreadable, with the system's reason where it gave one.
presetfile::File openRegularFile(const std::string& path, int64_t& size, Reading& reading) {
   presetfile::File file(std::fopen(path.c_str(), "rb"));
   if (!file) {
      reading.osError = errno;
      return nullptr;
   }
   struct stat status;
   if (::fstat(::fileno(file.get()), &status) != 0) {
      reading.osError = errno;
      return nullptr;
   }
   if (!S_ISREG(status.st_mode)) {
      reading.osError = S_ISDIR(status.st_mode) ? EISDIR : 0;
      return nullptr;
   }
   size = status.st_size;
   return file;
}

struct ChunkEntry {
   char id[5];
   int64_t offset;
   int64_t size;
};

// Reads the chunk list, reporting each field; a list cut short ends with the last whole entry.
std::vector<ChunkEntry> readChunkList(std::FILE* file, StepPrinter print) {
   std::vector<ChunkEntry> entries;
   char listId[5];
   int32_t count = 0;
   if (!readId(file, listId))
      return entries;
   if (print)
      print("ChUnK List : %s \n", listId);
   if (!readValue(file, count))
      return entries;
   if (print)
      print("entry count = %d \n", count);
   for (int32_t i = 0; i < count; ++i) {
      if (print)
         print("index=%d \n", i);
      ChunkEntry entry;
      if (!readId(file, entry.id))
         break;
      if (print)
         print("chunk id = %s \n", entry.id);
      if (!readValue(file, entry.offset))
         break;
      if (print)
         print("offset to chunk data = %d \n", low32(entry.offset));
      if (!readValue(file, entry.size))
         break;
      if (print)
         print("chunk size = %d\n", low32(entry.size));
      entries.push_back(entry);
   }
   return entries;
}

// The bytes of a chunk that lies wholly inside the file and fits an int size; empty otherwise.
std::vector<uint8_t> readChunk(std::FILE* file, int64_t fileSize, const ChunkEntry& entry) {
   if (entry.offset < 0 || entry.size <= 0 || entry.offset > fileSize ||
       entry.size > fileSize - entry.offset || entry.size > INT32_MAX)
      return {};
   std::vector<uint8_t> bytes(static_cast<size_t>(entry.size));
   if (::fseeko(file, entry.offset, SEEK_SET) != 0 ||
       std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
      return {};
   return bytes;
}

constexpr char kVst2PluginId[] = "scwr";
// The program name of a program file, the reserved area of a bank file.
constexpr long kProgramSkip = 28;
constexpr long kBankSkip = 128;

// Four bytes of a VST 2 file; false when fewer could be read.
bool readFour(std::FILE* file, uint8_t (&bytes)[4]) {
   return std::fread(bytes, 1, 4, file) == 4;
}
int32_t bigEndian(const uint8_t (&bytes)[4]) {
   return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                               static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]));
}
bool is(const uint8_t (&bytes)[4], const char* text) {
   return std::memcmp(bytes, text, 4) == 0;
}

} // namespace

namespace presetfile {

Reading readVst3Preset(const std::string& path, StepPrinter print) {
   Reading reading;
   int64_t fileSize = 0;
   const File file = openRegularFile(path, fileSize, reading);
   if (!file)
      return reading;

   reading.outcome = Outcome::NotOurs;
   char headerId[5];
   readId(file.get(), headerId);
   if (print)
      print("header ID = %s \n", headerId);
   if (std::strcmp(headerId, vst3preset::kHeaderId) != 0)
      return reading;
   int32_t version;
   char classId[32];
   if (!readValue(file.get(), version) ||
       std::fread(classId, 1, sizeof(classId), file.get()) != sizeof(classId) ||
       std::memcmp(classId, vst3preset::kClassId, sizeof(classId)) != 0)
      return reading;

   reading.outcome = Outcome::Ours;
   int64_t listOffset;
   if (!readValue(file.get(), listOffset) || listOffset < 0 ||
       ::fseeko(file.get(), listOffset, SEEK_SET) != 0)
      return reading;
   // The controller chunk carries nothing of ours; other ids are not ours either.
   for (const ChunkEntry& entry : readChunkList(file.get(), print))
      if (std::strcmp(entry.id, vst3preset::kComponentId) == 0)
         if (std::vector<uint8_t> chunk = readChunk(file.get(), fileSize, entry); !chunk.empty())
            reading.chunks.push_back(std::move(chunk));
   return reading;
}

// Big-endian fxProgram / fxBank: magic, byte size, kind, format version, plug-in id, plug-in version,
// program count, program name (28) or reserved area (128), chunk size, chunk.
Reading readVst2Preset(const std::string& path) {
   Reading reading;
   int64_t fileSize = 0;
   const File file = openRegularFile(path, fileSize, reading);
   if (!file)
      return reading;
   reading.outcome = Outcome::NotOurs;
   uint8_t magic[4], byteSize[4], kind[4], version[4], pluginId[4], pluginVersion[4], programCount[4];
   if (!readFour(file.get(), magic) || !readFour(file.get(), byteSize) || !readFour(file.get(), kind))
      return reading;
   long skip;
   if (is(kind, "FBCh"))
      skip = kBankSkip;
   else if (is(kind, "FPCh"))
      skip = kProgramSkip;
   else
      return reading;
   if (!readFour(file.get(), version) || !readFour(file.get(), pluginId) || !is(pluginId, kVst2PluginId))
      return reading;

   reading.outcome = Outcome::Ours;
   uint8_t sizeField[4];
   if (!readFour(file.get(), pluginVersion) || !readFour(file.get(), programCount) ||
       std::fseek(file.get(), skip, SEEK_CUR) != 0 || !readFour(file.get(), sizeField))
      return reading;
   const int32_t chunkSize = bigEndian(sizeField);
   const int64_t position = ::ftello(file.get());
   if (chunkSize < 0 || position < 0 || chunkSize > fileSize - position)
      return reading;
   std::vector<uint8_t> chunk(static_cast<size_t>(chunkSize));
   if (std::fread(chunk.data(), 1, chunk.size(), file.get()) != chunk.size())
      return reading;
   reading.chunks.push_back(std::move(chunk));
   return reading;
}

} // namespace presetfile
