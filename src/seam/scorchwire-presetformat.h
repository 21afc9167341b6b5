#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// VST3 preset container as written and read (little-endian):
//   "VST3", int32 version 1, 32-digit class id, int64 offset of the chunk list,
//   component chunk (the state chunk), controller chunk (int32 3 and 28 zero bytes),
//   "List", int32 entry count, entries of id (4 bytes), int64 offset, int64 size.
namespace vst3preset {
constexpr char kHeaderId[] = "VST3";
constexpr int32_t kHeaderVersion = 1;
// The hexadecimal form of the 16 bytes "VSTscwrScorchwir".
constexpr char kClassId[] = "5653547363777253636F726368776972";
constexpr int64_t kComponentOffset = 48;
constexpr int64_t kControllerChunkSize = 32;
constexpr int32_t kControllerChunkTag = 3;
constexpr char kListId[] = "List";
constexpr char kComponentId[] = "Comp";
constexpr char kControllerId[] = "Cont";
// The file name ending of VST3 presets, also the file dialogs' extension (no dot).
constexpr char kFileEnding[] = "vstpreset";
} // namespace vst3preset

// What both sides need to open, close and recognise preset files.
namespace presetfile {
// A C file handle closed when it goes out of scope, on every way out of a reader or writer.
struct FileCloser {
   void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Whether text ends with ending, compared byte for byte (so case-sensitively).
bool endsWith(const std::string& text, const char* ending);
// Whether a path ends with "vstpreset", case-sensitively and with or without a dot before it: how a
// path is sent to the VST3 reader, and whether a save name still needs the ending.
bool hasVst3PresetEnding(const std::string& path);
// Whether a folder entry's name is that of a preset file: it ends with ".vstpreset" or ".fxp",
// case-sensitively.
bool isPresetFileName(const std::string& name);

// What reading a file as one of our presets found, without applying anything.
enum class Outcome {
   Unreadable, // not a regular file that could be opened (osError tells why when the system did)
   NotOurs,    // another format, or another plug-in's preset
   Ours,       // our container: chunks holds each state chunk it carries that lies wholly in the file
};
struct Reading {
   Outcome outcome = Outcome::Unreadable;
   int osError = 0;
   std::vector<std::vector<uint8_t>> chunks;
};

// printf-like: the VST3 reader reports each step it reads through it (the instance's diagnostic
// lines); null reads silently.
using StepPrinter = void (*)(const char* format, ...);

// A VST3 preset: header, our class id, then the chunk list. Every read is checked, a list entry
// pointing outside the file is skipped and nothing larger than the file is allocated.
Reading readVst3Preset(const std::string& path, StepPrinter print);
// A VST 2 program or bank file of the opaque-chunk kinds with our plug-in id; a chunk size that is
// negative or runs past the end of the file leaves chunks empty.
Reading readVst2Preset(const std::string& path);
} // namespace presetfile

// The file name of a path without its directories ("/" or "\") and without the part from its last
// ".": "a/b/Lead.vstpreset" gives "Lead"; a name without "." stays whole.
std::string getBaseName(const std::string& path);
// Each of " * / : < > ? \ | becomes a space, in place.
void removeForbiddenChar(std::string& text);
