#include "scorchwire-presetformat.h"

#include <cstring>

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
