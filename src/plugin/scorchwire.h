#pragma once
#include "ParamList.h"
#include "ScorchwireEngine.h"
#include "scorchwire-editor-interface.h"
#include "scorchwire-messages.h"
#include "scorchwire-presetformat.h"
#include "scorchwire-runloop.h"
#include "scorchwire-wrapper.h"

#include <clap/clap.h>
#include <clap/helpers/plugin.hh>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

using ScorchwirePluginBase = clap::helpers::Plugin<clap::helpers::MisbehaviourHandler::Terminate,
                                                   clap::helpers::CheckingLevel::Maximal>;

// The plug-in instance: binds the host's CLAP calls to the effect engine and the parameter table.
// It reaches its editor through EditorInterface, answers the editor through InstanceInterface and
// carries the toolkit's run loop on its host through RunLoopRegistrar.
// Cross-thread state: refreshUIRequested, editorValuesRequested, refreshLogPending, dataCopyForUI, the three
// editor queues, editor, and the engine's parameter atomics and feeds.
class Scorchwire : public ScorchwirePluginBase, public InstanceInterface, public RunLoopRegistrar {
public:
   static const clap_plugin_descriptor_t desc;

   explicit Scorchwire(const clap_host_t* host);
   ~Scorchwire() override;

   // ---- editor (main thread, scorchwire-gui.cpp) ----
   // Takes ownership of a newly opened editor (closing one still attached); detachEditor closes the
   // open editor and deletes it. The GUI callbacks and the destructor go through these two.
   void attachEditor(std::unique_ptr<EditorInterface> newEditor) noexcept;
   void detachEditor() noexcept;
   // The queues, shared flags and flush request an editor is created with.
   EditorLink editorLink() noexcept;

   // One synchronous message from the editor (see scorchwire-messaging.cpp for the commands).
   bool processMessage(MessageType type, const char* command, float floatValue, int64_t intValue,
                       const void* data) noexcept override;
   // The editor's tick: the scope and the meters of an open editor get what the engine fed them.
   void onTimer() noexcept;
   void updateOscilloscope() noexcept;
   void processMasterVumeter() noexcept;

   // The engine's value of a parameter id (isParamId), else 0.0.
   double getParameter(int32_t index) const noexcept override;
   // The settings page's road: straight into the engine, echoed back to the editor, and the host is
   // asked to rescan values. Ids outside the parameters change nothing.
   void setParameterAutomated(int32_t index, double value) noexcept override;
   // The editor reads and types values in the host's texts (paramsValueToText, paramsTextToValue).
   bool valueToText(int32_t index, double value, char* text, uint32_t size) noexcept override;
   bool textToValue(int32_t index, const char* text, double& value) noexcept override;
   // Asks the host to flush parameters (when it offers the parameters extension).
   void editorParamsFlush() noexcept;
   // The editor's view size choice goes to the host's window (scorchwire-gui.cpp).
   bool requestResize(uint32_t width, uint32_t height) noexcept override;
   EditorMemory& editorMemory() noexcept override { return memoryForEditors; }

   // Reads a VST3 preset file into the engine and the open editor; true when a component chunk was
   // applied (scorchwire-presets.cpp).
   bool loadVst3Preset(const std::string& path) noexcept;

   // ---- RunLoopRegistrar: the toolkit's host registrations (main thread, scorchwire-gui.cpp) ----
   bool registerTimer(uint32_t periodMs, clap_id& timerId) noexcept override;
   bool unregisterTimer(clap_id timerId) noexcept override;
   bool registerPosixFd(int fd) noexcept override;
   bool unregisterPosixFd(int fd) noexcept override;

protected:
   // ---- core ----
   bool activate(double sampleRate, uint32_t minFrameCount, uint32_t maxFrameCount) noexcept override;
   bool startProcessing() noexcept override;
   void stopProcessing() noexcept override;
   clap_process_status process(const clap_process_t* process) noexcept override;
   // The host's answer to requestCallback (scorchwire-gui.cpp).
   void onMainThread() noexcept override;

   // ---- state ----
   bool implementsState() const noexcept override { return true; }
   bool stateSave(const clap_ostream_t* stream) noexcept override;
   bool stateLoad(const clap_istream_t* stream) noexcept override;

   // ---- audio ports ----
   bool implementsAudioPorts() const noexcept override { return true; }
   uint32_t audioPortsCount(bool isInput) const noexcept override;
   bool audioPortsInfo(uint32_t index, bool isInput, clap_audio_port_info_t* info) const noexcept override;

   // ---- params ----
   bool implementsParams() const noexcept override { return true; }
   uint32_t paramsCount() const noexcept override;
   bool paramsInfo(uint32_t paramIndex, clap_param_info_t* info) const noexcept override;
   bool paramsValue(clap_id paramId, double* value) noexcept override;
   bool paramsValueToText(clap_id paramId, double value, char* display, uint32_t size) noexcept override;
   bool paramsTextToValue(clap_id paramId, const char* display, double* value) noexcept override;
   void paramsFlush(const clap_input_events_t* in, const clap_output_events_t* out) noexcept override;
   bool isValidParamId(clap_id paramId) const noexcept override;

   // ---- note ports ----
   bool implementsNotePorts() const noexcept override { return true; }
   uint32_t notePortsCount(bool isInput) const noexcept override;
   bool notePortsInfo(uint32_t index, bool isInput, clap_note_port_info_t* info) const noexcept override;

   // ---- timer support ----
   bool implementsTimerSupport() const noexcept override;
   void onTimer(clap_id timerId) noexcept override;

   // ---- posix fd support ----
   bool implementsPosixFdSupport() const noexcept override;
   void onPosixFd(int fd, clap_posix_fd_flags_t flags) noexcept override;

   // ---- gui (scorchwire-gui.cpp) ----
   bool implementsGui() const noexcept override { return true; }
   enum class HostRunLoop { Complete, Missing, Partial };
   HostRunLoop hostRunLoop(bool report) noexcept;
   bool guiIsApiSupported(const char* api, bool isFloating) noexcept override;
   bool guiCreate(const char* api, bool isFloating) noexcept override;
   void guiDestroy() noexcept override;
   bool guiSetScale(double scale) noexcept override;
   bool guiGetSize(uint32_t* width, uint32_t* height) noexcept override;
   bool guiCanResize() const noexcept override { return true; }
   bool guiGetResizeHints(clap_gui_resize_hints_t* hints) noexcept override;
   bool guiAdjustSize(uint32_t* width, uint32_t* height) noexcept override;
   bool guiSetSize(uint32_t width, uint32_t height) noexcept override;
   bool guiSetParent(const clap_window_t* window) noexcept override;

   // ---- voice info ----
   bool implementsVoiceInfo() const noexcept override { return true; }
   bool voiceInfoGet(clap_voice_info_t* info) noexcept override;

   // ---- preset load (scorchwire-presets.cpp) ----
   // A preset file found by preset discovery, applied as the editor's "Load preset" applies it; the
   // host hears that it loaded, or why not (nothing changes then).
   bool implementsPresetLoad() const noexcept override { return true; }
   bool presetLoadFromLocation(uint32_t locationKind, const char* location,
                               const char* loadKey) noexcept override;

   // ---- remote controls (scorchwire-remotecontrols.cpp) ----
   bool implementsRemoteControls() const noexcept override { return true; }
   uint32_t remoteControlsCount() const noexcept override;
   bool remoteControlsGet(uint32_t pageIndex, clap_remote_controls_page_t* page) const noexcept override;

private:
   // Host input events to the engine: notes, MIDI notes and parameter values (process and flush).
   void dispatchInputEvents(const clap_input_events_t* in) noexcept;
   // Editor gestures and values to the engine and out to the host; then the refresh a state load
   // asked for, once an editor is open (process and flush).
   void handleEventsFromUIQueue(const clap_output_events_t* out) noexcept;

   // ---- synchronous commands (scorchwire-messaging.cpp) ----
   // One row of the command table: the message type and command name it answers, and its handler,
   // which takes the message's integer argument and byte block and returns the answer.
   struct Command {
      MessageType type;
      const char* name;
      bool (Scorchwire::*handle)(int64_t intValue, const void* data);
   };
   static const Command commands[];
   bool showPresetName(int64_t, const void*);
   bool sendPresetIndex(int64_t, const void*);
   bool keepPresetIndex(int64_t index, const void*);
   bool sendStateChunk(int64_t, const void*);
   bool refreshScopeAndMeters(int64_t, const void*);
   bool acceptWithoutEffect(int64_t, const void*);
   bool refuseWithoutEffect(int64_t, const void*);
   bool renamePreset(int64_t size, const void* name);
   bool loadVst3PresetFile(int64_t size, const void* path);
   bool takeVst2Chunk(int64_t size, const void* chunk);

   // The open editor's controls follow values loaded behind its back (kReserved13 has no control).
   void showLoadedValuesInEditor(EditorInterface& openEditor) noexcept;
   bool applyVst2Chunk(const void* data, int64_t size) noexcept;
   // loadVst3Preset's work: what the file held when nothing could be applied, else nothing.
   std::optional<presetfile::Reading> applyVst3PresetFile(const std::string& path) noexcept;
   // A preset file of either kind applied as the editor applies it, the host told its project changed;
   // what the file held when nothing could be applied, else nothing.
   std::optional<presetfile::Reading> applyPresetFile(const std::string& path) noexcept;
   // A newly opened editor's controls are brought up to date with the engine's values.
   void postValuesToOpenedEditor() noexcept;
   // Every parameter's engine value as an echo on the queue (the caller is the queue's producer).
   void postAllValues(ToUIQueue& queue) noexcept;
   // The refresh a state load asked for, pushed from the main thread; false when none was asked for.
   bool pushRequestedRefreshFromMainThread() noexcept;
   // Log lines of the audio path, written later on the main thread.
   void writeDeferredLogLines() noexcept;

   // Set by a successful state load: the next drain of the editor queue, or the next main-thread
   // callback while the host does not process, pushes every value to the editor and logs it.
   std::atomic<bool> refreshUIRequested{false};
   // Set when an editor opens while the host processes: the next drain pushes every value, silently.
   std::atomic<bool> editorValuesRequested{false};
   DataCopyForUI dataCopyForUI;
   ToUIQueue toUIQueue{kQueueInitialSize};
   ToUIQueue mainThreadEchoQueue{kQueueInitialSize};
   FromUIQueue fromUIQueue{kQueueInitialSize};
   // The open editor, null while none is open; set and cleared on the main thread, read by the audio
   // thread only to decide whether to post (never dereferenced there), so relaxed suffices.
   std::atomic<EditorInterface*> editor{nullptr};
   std::unique_ptr<ScorchwireEngine> engine;
   std::unique_ptr<ParamList> paramList;

   // The largest block the current activation allows (at most INT32_MAX). Written by activate
   // while no block runs, read by process.
   uint32_t maxFramesPerBlock = 0;

   // Set by the drain when it pushed a refresh; the main thread writes the log line.
   std::atomic<bool> refreshLogPending{false};
   // The undo history and A/B slots, kept while the editor is closed (main thread).
   EditorMemory memoryForEditors;
   // Scope samples on their way to the editor (main thread).
   std::array<char, ScorchwireEngine::kScopeRingSize> scopeBuffer{};
};
