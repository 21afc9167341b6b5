/*
 * Saves and loads preset files for the editor, reaching the instance only through the wrapper's
 * named messages. A save first asks for a fresh state chunk, which arrives in componentChunk by
 * way of copyComponentChunk, then wraps it with vst3PresetBytes. A load picks a reader by the
 * path's ending: VST3 files go to the instance by path, while VST 2 files are read here and their
 * first chunk is forwarded.
 */
#include "scorchwireeditor-presets.h"

#include "scorchwire-presetformat.h"
#include "scorchwire-wrapper.h"
#include "scorchwireeditor-presetwriter.h"

#include <cstdio>
#include <cstring>
#include <memory>

using presetfile::endsWith;
using presetfile::File;

void PresetFiles::copyComponentChunk(const void* data, int32_t size) {
   const auto* bytes = static_cast<const uint8_t*>(data);
   // A null pointer or a size of zero or less leaves an empty chunk, so a later save writes a
   // preset whose component chunk has no bytes.
   if (bytes && size > 0)
      componentChunk.assign(bytes, bytes + size);
   else
      componentChunk.clear();
}

bool PresetFiles::writeVST3Preset(const std::string& path) {
   if (path.empty())
      return false;
   File file(std::fopen(path.c_str(), "wb"));
   if (!file)
      return false;
   // Without a wrapper nothing is fetched, and the chunk last kept is written, which may be empty.
   if (wrapper)
      wrapper->sendIntMessage("getchunk", 1);

   const std::vector<uint8_t> bytes = vst3PresetBytes(componentChunk);

   // A full disk shows at the latest when the buffered rest is written out on closing.
   const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
   return std::fclose(file.release()) == 0 && written;
}

void PresetFiles::loadPreset(const std::string& path) {
   if (path.empty())
      return;
   if (presetfile::hasVst3PresetEnding(path))
      loadVST3Preset(path);
   if (endsWith(path, "fxp") || endsWith(path, "fxb"))
      loadVST2Preset(path, getBaseName(path));
}

void PresetFiles::loadVST3Preset(const std::string& path) {
   if (wrapper)
      wrapper->sendBinaryMessage("loadvst3preset", path.data(), static_cast<int64_t>(path.size()));
}

// The file's chunk goes to the instance only when the whole file could be read.
bool PresetFiles::loadVST2Preset(const std::string& path, const std::string&) {
   if (path.empty())
      return false;
   const presetfile::Reading reading = presetfile::readVst2Preset(path);
   if (reading.chunks.empty() || !wrapper)
      return false;
   const std::vector<uint8_t>& chunk = reading.chunks.front();
   wrapper->sendBinaryMessage("setchunkvst2", chunk.data(), static_cast<int64_t>(chunk.size()));
   return true;
}

std::string withVst3PresetEnding(const std::string& name) {
   return presetfile::hasVst3PresetEnding(name) ? name : name + "." + vst3preset::kFileEnding;
}
