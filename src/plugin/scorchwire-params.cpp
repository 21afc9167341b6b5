#include "ParamIds.h"
#include "scorchwire.h"

#include <cstring>
#include <string>

// ---- params ----

uint32_t Scorchwire::paramsCount() const noexcept {
   return static_cast<uint32_t>(kParamCount);
}

bool Scorchwire::isValidParamId(clap_id paramId) const noexcept {
   return isParamId(paramId);
}

// Every parameter is a continuous 0..1 value, lists included; all but the hidden ones are
// automatable, and those whose sound follows a change smoothly are modulatable as well.
bool Scorchwire::paramsInfo(uint32_t paramIndex, clap_param_info_t* info) const noexcept {
   const Param* param =
       isParamId(paramIndex) ? paramList->getParameter(static_cast<int>(paramIndex)) : nullptr;
   if (!param)
      return false;
   *info = {};
   info->id = paramIndex;
   info->flags = param->hidden ? CLAP_PARAM_IS_HIDDEN : CLAP_PARAM_IS_AUTOMATABLE;
   if (isModulatable(static_cast<ParamId>(paramIndex)))
      info->flags |= CLAP_PARAM_IS_MODULATABLE;
   info->cookie = nullptr;
   std::strncpy(info->name, param->name.c_str(), sizeof(info->name) - 1);
   std::strncpy(info->module, param->module.c_str(), sizeof(info->module) - 1);
   info->min_value = 0.0;
   info->max_value = 1.0;
   info->default_value = param->defaultValue;
   return true;
}

bool Scorchwire::paramsValue(clap_id paramId, double* value) noexcept {
   *value = isParamId(paramId) ? engine->getParameter(static_cast<int>(paramId)) : 0.0;
   return true;
}

// The display text of the value at single precision, then the label, cut to fit the buffer.
bool Scorchwire::paramsValueToText(clap_id paramId, double value, char* display, uint32_t size) noexcept {
   const Param* param = isParamId(paramId) ? paramList->getParameter(static_cast<int>(paramId)) : nullptr;
   if (!param || size == 0)
      return false;
   try {
      const std::string text = param->getDisplay(static_cast<float>(value)) + param->label;
      std::strncpy(display, text.c_str(), size);
      display[size - 1] = '\0';
   } catch (...) {
      return false;
   }
   return true;
}

// A list entry's name or a number as the display writes it (see Param::valueOfText).
bool Scorchwire::paramsTextToValue(clap_id paramId, const char* display, double* value) noexcept {
   const Param* param = isParamId(paramId) ? paramList->getParameter(static_cast<int>(paramId)) : nullptr;
   if (!param || !display || !value)
      return false;
   try {
      double parsed = 0.0;
      if (!param->valueOfText(display, parsed))
         return false;
      *value = parsed;
   } catch (...) {
      return false;
   }
   return true;
}

void Scorchwire::paramsFlush(const clap_input_events_t* in, const clap_output_events_t* out) noexcept {
   engine->startProcessMIDI();
   dispatchInputEvents(in);
   engine->endProcessMIDI();
   handleEventsFromUIQueue(out);
}

// ---- parameters from the editor (main thread) ----

bool Scorchwire::valueToText(int32_t index, double value, char* text, uint32_t size) noexcept {
   return index >= 0 && paramsValueToText(static_cast<clap_id>(index), value, text, size);
}

bool Scorchwire::textToValue(int32_t index, const char* text, double& value) noexcept {
   return index >= 0 && paramsTextToValue(static_cast<clap_id>(index), text, &value);
}

double Scorchwire::getParameter(int32_t index) const noexcept {
   return isParamId(index) ? engine->getParameter(index) : 0.0;
}

// The echo goes to the main thread's own queue: toUIQueue may be in the audio thread's hands. A
// changed value is a change to the saved state the host did not make: it is told.
void Scorchwire::setParameterAutomated(int32_t index, double value) noexcept {
   if (!isParamId(index))
      return;
   const double before = getParameter(index);
   engine->setParameter(index, value);
   mainThreadEchoQueue.try_enqueue(ToUI{ToUI::ValueEcho, static_cast<uint32_t>(index), getParameter(index)});
   _host.paramsRescan(CLAP_PARAM_RESCAN_VALUES);
   if (getParameter(index) != before)
      _host.stateMarkDirty();
}

void Scorchwire::editorParamsFlush() noexcept {
   if (_host.canUseParams())
      _host.paramsRequestFlush();
}
