#include "ParamIds.h"
#include "scorchwire-log.h"
#include "scorchwire.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace {

// The only parameter without a control in the editor.
constexpr ParamId kParamWithoutControl = kReserved13;

void pushGesture(const clap_output_events_t* out, uint16_t type, clap_id id) noexcept {
   clap_event_param_gesture_t event{};
   event.header = {sizeof(event), 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
   event.param_id = id;
   out->try_push(out, &event.header);
}

void pushValue(const clap_output_events_t* out, clap_id id, double value) noexcept {
   clap_event_param_value_t event{};
   event.header = {sizeof(event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
   event.param_id = id;
   event.cookie = nullptr;
   event.note_id = 0;
   event.port_index = 0;
   event.channel = 0;
   event.key = 0;
   event.value = value;
   out->try_push(out, &event.header);
}

// A byte-block payload as text: its bytes up to the first zero byte.
std::string textOf(const void* data, int64_t size) {
   if (!data || size <= 0)
      return {};
   const auto* bytes = static_cast<const char*>(data);
   return std::string(bytes, std::find(bytes, bytes + size, '\0'));
}

// A request flag taken by one thread only: the first load spares the exchange in the common case.
bool takeRequest(std::atomic<bool>& request) noexcept {
   return request.load() && request.exchange(false);
}

} // namespace

// Runs on the thread that processes or flushes: no allocation, no lock, no I/O. The refresh's log
// line is left to the main thread.
void Scorchwire::handleEventsFromUIQueue(const clap_output_events_t* out) noexcept {
   const bool canPush = out && out->try_push;
   FromUI record;
   while (fromUIQueue.try_dequeue(record)) {
      switch (record.type) {
      case FromUI::GestureBegin:
         if (canPush)
            pushGesture(out, CLAP_EVENT_PARAM_GESTURE_BEGIN, record.id);
         break;
      case FromUI::GestureEnd:
         if (canPush)
            pushGesture(out, CLAP_EVENT_PARAM_GESTURE_END, record.id);
         break;
      case FromUI::ValueChange:
         if (isParamId(record.id))
            engine->setParameter(static_cast<int>(record.id), record.value);
         if (canPush)
            pushValue(out, record.id, record.value);
         // The editor re-reads the distortion type once the engine has taken it.
         if (record.id == kDistortionType)
            toUIQueue.try_enqueue(
                ToUI{ToUI::ValueEcho, kDistortionType, engine->getParameter(kDistortionType)});
         break;
      default:
         break;
      }
   }

   // exchange: a state load that lands while the values are posted asks for another refresh.
   if (!editor.load(std::memory_order_relaxed))
      return;
   const bool loaded = takeRequest(refreshUIRequested);
   const bool opened = takeRequest(editorValuesRequested);
   if (loaded)
      refreshLogPending.store(true, std::memory_order_relaxed);
   if (loaded || opened)
      postAllValues(toUIQueue);
}

void Scorchwire::postAllValues(ToUIQueue& queue) noexcept {
   for (int32_t id = 0; id < kParamCount; ++id)
      queue.try_enqueue(ToUI{ToUI::ValueEcho, static_cast<uint32_t>(id), engine->getParameter(id)});
}

// Main thread, while the host does not process: the refresh a state load asked for goes out on the
// main thread's own queue, and its log line is written at once.
bool Scorchwire::pushRequestedRefreshFromMainThread() noexcept {
   if (!takeRequest(refreshUIRequested))
      return false;
   postAllValues(mainThreadEchoQueue);
   refreshLogPending.store(true, std::memory_order_relaxed);
   writeDeferredLogLines();
   return true;
}

void Scorchwire::writeDeferredLogLines() noexcept {
   if (refreshLogPending.exchange(false, std::memory_order_relaxed))
      SCORCHWIRE_LOG_AS("handleEventsFromUIQueue", "Pushing a refresh of UI values to the editor");
}

void Scorchwire::showLoadedValuesInEditor(EditorInterface& openEditor) noexcept {
   for (int32_t id = 0; id < kParamCount; ++id)
      if (id != kParamWithoutControl)
         openEditor.setParameter(id, getParameter(id));
}

// ---- synchronous messages (main thread) ----

// The command table: a message of the row's type and name runs the row's handler, whose result is
// the answer. Any other message, every float and string message among them, is accepted with no
// effect.
constinit const Scorchwire::Command Scorchwire::commands[] = {
    {MessageType::IntMessage, "getpresetname", &Scorchwire::showPresetName},
    {MessageType::IntMessage, "getcurrentpresetindex", &Scorchwire::sendPresetIndex},
    {MessageType::IntMessage, "savecurrentpresetindex", &Scorchwire::keepPresetIndex},
    {MessageType::IntMessage, "getchunk", &Scorchwire::sendStateChunk},
    {MessageType::IntMessage, "linuxtimer", &Scorchwire::refreshScopeAndMeters},
    {MessageType::IntMessage, "beginedit", &Scorchwire::acceptWithoutEffect},
    {MessageType::IntMessage, "endedit", &Scorchwire::acceptWithoutEffect},
    {MessageType::BinaryMessage, "changepresetname", &Scorchwire::renamePreset},
    {MessageType::BinaryMessage, "loadvst3preset", &Scorchwire::loadVst3PresetFile},
    {MessageType::BinaryMessage, "setchunkvst2", &Scorchwire::takeVst2Chunk},
    // Recognised, though nothing sends them.
    {MessageType::BinaryMessage, "loadpreset", &Scorchwire::refuseWithoutEffect},
    {MessageType::BinaryMessage, "setpresetname", &Scorchwire::acceptWithoutEffect},
};

bool Scorchwire::processMessage(MessageType type, const char* command, float, int64_t intValue,
                                const void* data) noexcept {
   if (!command)
      return true;
   const Command* row = std::find_if(std::begin(commands), std::end(commands), [&](const Command& candidate) {
      return candidate.type == type && std::strcmp(candidate.name, command) == 0;
   });
   if (row == std::end(commands))
      return true;
   try {
      return (this->*row->handle)(intValue, data);
   } catch (...) {
      // Only memory exhaustion throws here; the message then changes what it got to before.
      return false;
   }
}

bool Scorchwire::showPresetName(int64_t, const void*) {
   EditorInterface* openEditor = editor.load(std::memory_order_relaxed);
   if (openEditor && !engine->presetName.empty())
      openEditor->updatePresetName(engine->presetName);
   return true;
}

bool Scorchwire::sendPresetIndex(int64_t, const void*) {
   if (EditorInterface* openEditor = editor.load(std::memory_order_relaxed))
      openEditor->setCurrentPresetIndex(engine->presetIndex);
   return true;
}

bool Scorchwire::keepPresetIndex(int64_t index, const void*) {
   engine->presetIndex = static_cast<int32_t>(index);
   return true;
}

// An empty chunk is refused and the editor keeps the copy it has.
bool Scorchwire::sendStateChunk(int64_t, const void*) {
   void* block = nullptr;
   const int size = engine->getChunk(&block, true);
   const std::unique_ptr<void, decltype(&std::free)> chunk(block, &std::free);
   if (size <= 0 || !chunk)
      return false;
   if (EditorInterface* openEditor = editor.load(std::memory_order_relaxed))
      openEditor->copyComponentChunk(chunk.get(), size);
   return true;
}

bool Scorchwire::refreshScopeAndMeters(int64_t, const void*) {
   onTimer();
   return true;
}

bool Scorchwire::acceptWithoutEffect(int64_t, const void*) {
   return true;
}

bool Scorchwire::refuseWithoutEffect(int64_t, const void*) {
   return false;
}

// The saved state changed behind the host's back: the host is told its project changed.
bool Scorchwire::renamePreset(int64_t size, const void* name) {
   std::string newName = textOf(name, size);
   const bool changed = newName != engine->presetName;
   engine->presetName = std::move(newName);
   if (EditorInterface* openEditor = editor.load(std::memory_order_relaxed))
      openEditor->updatePresetName(engine->presetName);
   if (changed)
      _host.stateMarkDirty();
   return true;
}

bool Scorchwire::loadVst3PresetFile(int64_t size, const void* path) {
   if (!path || size <= 0)
      return false;
   if (!loadVst3Preset(std::string(static_cast<const char*>(path), static_cast<size_t>(size))))
      return false;
   _host.stateMarkDirty();
   return true;
}

bool Scorchwire::takeVst2Chunk(int64_t size, const void* chunk) {
   if (!applyVst2Chunk(chunk, size))
      return false;
   _host.stateMarkDirty();
   return true;
}

// Older presets carry the state chunk: applied whole or not at all, like any state.
bool Scorchwire::applyVst2Chunk(const void* data, int64_t size) noexcept {
   if (size < 0 || size > INT32_MAX || !engine->setChunk(data, static_cast<int>(size), true))
      return false;
   if (EditorInterface* openEditor = editor.load(std::memory_order_relaxed)) {
      showLoadedValuesInEditor(*openEditor);
      if (!engine->presetName.empty())
         openEditor->updatePresetName(engine->presetName);
   }
   _host.paramsRescan(CLAP_PARAM_RESCAN_VALUES);
   return true;
}
