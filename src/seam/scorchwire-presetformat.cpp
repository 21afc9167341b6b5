#include "scorchwire-presetformat.h"

#include <cstring>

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
