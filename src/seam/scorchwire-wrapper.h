#pragma once
#include "scorchwire-editormemory.h"
#include "scorchwire-messages.h"

#include <cstdint>
#include <string>

// What the editor may ask of its instance (main thread); the instance implements it. The editor goes
// through PluginWrapper, never through this directly.
class InstanceInterface {
public:
   // The engine's value of a parameter id, else 0.0.
   virtual double getParameter(int32_t index) const noexcept = 0;
   // A value from the settings page; ids outside the parameters change nothing.
   virtual void setParameterAutomated(int32_t index, double value) noexcept = 0;
   // The host's text for a value of a parameter id (display and label, cut to size bytes with the
   // terminating zero); false for other ids.
   virtual bool valueToText(int32_t index, double value, char* text, uint32_t size) noexcept = 0;
   // The value a text stands for by the host's rules; false when it stands for none.
   virtual bool textToValue(int32_t index, const char* text, double& value) noexcept = 0;
   // One synchronous message; its answer stays with the instance.
   virtual bool processMessage(MessageType type, const char* command, float floatValue, int64_t intValue,
                               const void* data) noexcept = 0;
   // Asks the host for a new window size; the host answers with set_size when it grants it. False
   // when the host cannot resize or refuses.
   virtual bool requestResize(uint32_t width, uint32_t height) noexcept = 0;
   // The undo history and A/B slots the instance keeps for its editors.
   virtual EditorMemory& editorMemory() noexcept = 0;

protected:
   ~InstanceInterface() = default;
};

// The editor's synchronous channel to its instance (main thread). Messages are answered by the
// instance's processMessage; the answers are not passed back.
class PluginWrapper {
public:
   explicit PluginWrapper(InstanceInterface* instance) : instance(instance) {}

   // 0.0 without an instance.
   double getParameter(int32_t index) const;
   // The value is rounded to single precision first; false without an instance.
   bool setParameterAutomated(int32_t index, double value);
   std::string getHostName() const { return {}; }
   // The texts the host shows and accepts for a parameter's values: empty / false without an instance
   // or for an id that is none.
   std::string valueToText(int32_t index, double value) const;
   bool textToValue(int32_t index, const std::string& text, double& value) const;
   // False without an instance.
   bool requestResize(uint32_t width, uint32_t height);
   // The instance's memory for its editors; null without an instance.
   EditorMemory* editorMemory() { return instance ? &instance->editorMemory() : nullptr; }

   void sendBinaryMessage(const char* command, const void* data, int64_t size);
   void sendIntMessage(const char* command, int64_t value);
   void sendFloatMessage(const char* command, float value);
   void sendStringMessage(const char* command, const std::string& text);

private:
   InstanceInterface* instance;
};
