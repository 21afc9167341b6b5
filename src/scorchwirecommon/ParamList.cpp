#include "ParamList.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace {

// How the host lists each parameter. Names stand alone (not every host shows the module); the
// modules follow the signal path, and the four parameters no host should offer have their own.
struct Listing {
   ParamId id;
   const char* name;
   const char* module;
   bool hidden;
};
constexpr Listing kListings[] = {
    {kPreFilterCutoff, "Pre-filter Cutoff", "Pre-filter", false},
    {kPreFilterResonance, "Pre-filter Resonance", "Pre-filter", false},
    {kPreFilterEnvelope, "Pre-filter Envelope", "Pre-filter", false},
    {kPreFilterType, "Pre-filter Type", "Pre-filter", false},
    {kDistortionType, "Distortion Type", "Distortion", false},
    {kDrive, "Drive", "Distortion", false},
    {kDistortionParam2, "Distortion Param 2", "Distortion", false},
    {kAbsorption, "Absorption", "Output", false},
    {kPunch, "Punch", "Output", false},
    {kQuadrafuzzLow, "Quadrafuzz Low", "Quadrafuzz", false},
    {kQuadrafuzzLowMid, "Quadrafuzz Low Mid", "Quadrafuzz", false},
    {kQuadrafuzzHighMid, "Quadrafuzz High Mid", "Quadrafuzz", false},
    {kQuadrafuzzHigh, "Quadrafuzz High", "Quadrafuzz", false},
    {kReserved13, "Reserved 13", "Reserved", true},
    {kReserved14, "Reserved 14", "Reserved", true},
    {kReserved15, "Reserved 15", "Reserved", true},
    {kSettingsTab, "Settings Tab", "Editor", true},
};
static_assert(std::size(kListings) == kParamCount, "every parameter is listed");

std::string_view trimmed(std::string_view text) {
   const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
   while (!text.empty() && isSpace(text.front()))
      text.remove_prefix(1);
   while (!text.empty() && isSpace(text.back()))
      text.remove_suffix(1);
   return text;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
   if (a.size() != b.size())
      return false;
   for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
         return false;
   return true;
}

// A whole text read as a number the way the display writes one (the C library's, in the same
// locale); false for anything else.
bool parseNumber(std::string_view text, double& number) {
   if (text.empty())
      return false;
   const std::string whole(text);
   char* end = nullptr;
   number = std::strtod(whole.c_str(), &end);
   return end == whole.c_str() + whole.size();
}

} // namespace

void Param::addString(std::string text) {
   items.push_back(std::move(text));
   numValues = static_cast<int>(items.size());
   type = ParameterType::List;
}

// Multiplying by numValues - 1 (4 or 8) is exact in single precision, so this is the engine's own
// choice of filter or distortion type for the value.
int Param::entryOf(float value) const {
   // Range-checked as a float first: converting a NaN or a huge value to int is undefined.
   const float entry = roundf(value * static_cast<float>(numValues - 1));
   if (!(entry >= 0.0f && entry < static_cast<float>(items.size())))
      return -1;
   return static_cast<int>(entry);
}

double Param::valueOfEntry(int entry) const {
   return numValues > 1 ? static_cast<double>(entry) / (numValues - 1) : 0.0;
}

std::string Param::getDisplay(float value) const {
   if (type == ParameterType::List) {
      const int entry = entryOf(value);
      return entry < 0 ? "err" : items[static_cast<size_t>(entry)];
   }
   char text[64];
   std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
   return text;
}

bool Param::valueOfText(const std::string& text, double& value) const {
   const std::string_view typed = trimmed(text);
   if (type == ParameterType::List) {
      for (size_t i = 0; i < items.size(); ++i)
         if (equalIgnoringCase(typed, items[i])) {
            value = valueOfEntry(static_cast<int>(i));
            return true;
         }
   }
   double number = 0.0;
   // Outside 0..1 no value shows the text (NaN fails both comparisons).
   if (!parseNumber(typed, number) || !(number >= 0.0 && number <= 1.0))
      return false;
   value = type == ParameterType::List ? valueOfEntry(entryOf(static_cast<float>(number))) : number;
   return true;
}

ParamList::ParamList() {
   for (const Listing& listing : kListings) {
      Param& param = params[listing.id];
      param.name = listing.name;
      param.module = listing.module;
      param.hidden = listing.hidden;
      param.defaultValue = initialValueOf(listing.id);
   }
   for (const char* item : {"No Filter", "LP24", "HP24", "BP24", "DoubleLP"})
      params[kPreFilterType].addString(item);
   for (const char* item : {"Overdrive", "Clip Inferno", "Hot Valve", "Ultracrunch", "Bit Reducer",
                            "TurboFuzz", "RageClip", "Brutal Bill", "Quadrafuzz"})
      params[kDistortionType].addString(item);
}

const Param* ParamList::getParameter(int index) const {
   if (!isParamId(index))
      return nullptr;
   return &params[index];
}
