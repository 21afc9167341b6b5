/*
 * Forwards each editor request to the instance it was built with. When there is no instance, it
 * answers a neutral value instead: 0.0, empty text or false. The four send methods differ only in
 * which of processMessage's value slots carry the payload, and each drops the instance's answer.
 */
#include "scorchwire-wrapper.h"

double PluginWrapper::getParameter(int32_t index) const {
   return instance ? instance->getParameter(index) : 0.0;
}

bool PluginWrapper::setParameterAutomated(int32_t index, double value) {
   if (!instance)
      return false;
   // Casting to float and back keeps only single precision: 0.1 arrives as 0.100000001490116, the
   // nearest float.
   instance->setParameterAutomated(index, static_cast<double>(static_cast<float>(value)));
   return true;
}

std::string PluginWrapper::valueToText(int32_t index, double value) const {
   // The instance is told the buffer holds 64 bytes, so a longer text is cut there, terminating
   // zero included.
   char text[64];
   if (!instance || !instance->valueToText(index, value, text, sizeof(text)))
      return {};
   return text;
}

bool PluginWrapper::textToValue(int32_t index, const std::string& text, double& value) const {
   return instance && instance->textToValue(index, text.c_str(), value);
}

bool PluginWrapper::requestResize(uint32_t width, uint32_t height) {
   return instance && instance->requestResize(width, height);
}

void PluginWrapper::sendBinaryMessage(const char* command, const void* data, int64_t size) {
   if (instance)
      instance->processMessage(MessageType::BinaryMessage, command, 0.0f, size, data);
}

void PluginWrapper::sendIntMessage(const char* command, int64_t value) {
   if (instance)
      instance->processMessage(MessageType::IntMessage, command, 0.0f, value, nullptr);
}

void PluginWrapper::sendFloatMessage(const char* command, float value) {
   if (instance)
      instance->processMessage(MessageType::FloatMessage, command, value, 0, nullptr);
}

void PluginWrapper::sendStringMessage(const char* command, const std::string& text) {
   if (instance)
      instance->processMessage(MessageType::StringMessage, command, 0.0f, static_cast<int64_t>(text.size()),
                               text.data());
}
