#include "ParamList.h"

#include <cmath>
#include <cstdio>

void Param::addString(std::string text) {
   items.push_back(std::move(text));
   numValues = static_cast<int>(items.size());
   type = ParameterType::List;
}

std::string Param::getDisplay(float value) const {
   if (type == ParameterType::List) {
      // Range-checked as a float first: converting a NaN or a huge value to int is undefined.
      const float entry = roundf(value * static_cast<float>(numValues - 1));
      if (!(entry >= 0.0f && entry < static_cast<float>(items.size())))
         return "err";
      return items[static_cast<size_t>(entry)];
   }
   char text[64];
   std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
   return text;
}

ParamList::ParamList() {
   params[kPreFilterCutoff].name = "PreFltCut";
   params[kPreFilterResonance].name = "PreFltQ";
   params[kPreFilterEnvelope].name = "PreFltEnv";
   params[kPreFilterType].name = "PrefltTyp";
   params[kPreFilterType].setType(ParameterType::List);
   for (const char* item : {"No Filter", "LP24", "HP24", "BP24", "DoubleLP"})
      params[kPreFilterType].addString(item);
   params[kDrive].name = "DRIVE";
   params[kDistortionParam2].name = "DistPrm2";
   params[kAbsorption].name = "Absorption";
}

const Param* ParamList::getParameter(int index) const {
   if (!isParamId(index))
      return nullptr;
   return &params[index];
}
