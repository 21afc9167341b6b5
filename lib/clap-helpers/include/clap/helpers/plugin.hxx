/*
 * Defines what plugin.hh declares: the static extension tables, the constructor that wires the
 * core trampolines, the rule checks and one trampoline for each host entry point. Each trampoline
 * follows the same path: from() recovers the instance from plugin_data, the ensure helpers check
 * initialization, thread and lifecycle state, and only then is the virtual operation called. The
 * flags _wasInitialized, _isActive and _isProcessing are written only by the init, activate,
 * deactivate, start_processing and stop_processing trampolines, and every other check reads them.
 * Parameter flushes go through detail::ParamEventsView, which shows the plug-in a filtered view of
 * the host's event list.
 */
#pragma once
// Definitions of clap::helpers::Plugin; included by plugin.hh.

namespace clap::helpers {

namespace detail {

// The events a parameter flush hands to the plug-in: only parameter values and modulations of the
// core event space, as whole events. A view over the host's list; it neither copies nor allocates, and
// a cursor makes the usual in-order walk linear.
class ParamEventsView {
public:
   // Counts the accepted events once, up front, so size() takes constant time. ctx holds this
   // object's address, so the list from list() is usable only while this view lives, which in
   // clapParamsFlush is the span of the paramsFlush call.
   explicit ParamEventsView(const clap_input_events_t* in) noexcept : _in(in) {
      _list.ctx = this;
      // Captureless lambdas convert to the plain function pointers the C struct holds; the view's
      // state is reached through ctx.
      _list.size = [](const clap_input_events_t* list) noexcept {
         return static_cast<const ParamEventsView*>(list->ctx)->_count;
      };
      // Casts to a non-const view because get() moves the cursor.
      _list.get = [](const clap_input_events_t* list, uint32_t index) noexcept {
         return static_cast<ParamEventsView*>(list->ctx)->get(index);
      };
      // A host list without a size callback counts as empty: _count stays 0 and every get()
      // returns null.
      _hostSize = _in->size ? _in->size(_in) : 0;
      // Example: a host list of [note on, param value, param mod, param value] gives _hostSize 4
      // and _count 3.
      for (uint32_t i = 0; i < _hostSize; ++i)
         if (accepted(hostEvent(i)))
            ++_count;
   }

   const clap_input_events_t* list() const noexcept { return &_list; }

private:
   // Also rejects events whose declared size is smaller than their full struct, so the plug-in can
   // read every field of any event it is handed.
   static bool accepted(const clap_event_header_t* e) noexcept {
      if (!e || e->space_id != CLAP_CORE_EVENT_SPACE_ID)
         return false;
      if (e->type == CLAP_EVENT_PARAM_VALUE)
         return e->size >= sizeof(clap_event_param_value_t);
      if (e->type == CLAP_EVENT_PARAM_MOD)
         return e->size >= sizeof(clap_event_param_mod_t);
      return false;
   }
   // Null when the host list has no get callback; accepted() rejects null, so such entries are
   // skipped.
   const clap_event_header_t* hostEvent(uint32_t i) const noexcept {
      return _in->get ? _in->get(_in, i) : nullptr;
   }

   // Walks the host list from the cursor, not from the start. Trace with [note, value, mod,
   // value]: get(0) stops at host 1 with the cursor at (0, 1). get(1) re-reads host 1, raises
   // _cursorIndex to 1 and stops at host 2. get(2) stops at host 3. Asking for the same index
   // again returns at once, and an in-order walk costs one pass in total.
   const clap_event_header_t* get(uint32_t index) noexcept {
      // Out-of-range indexes return null without moving the cursor.
      if (index >= _count)
         return nullptr;
      // The cursor only moves forward, so a lower index than the cursor's restarts the scan from
      // the first host event.
      if (index < _cursorIndex) // walking backwards: start over
         _cursorIndex = 0, _cursorHostIndex = 0;
      for (; _cursorHostIndex < _hostSize; ++_cursorHostIndex) {
         const clap_event_header_t* e = hostEvent(_cursorHostIndex);
         if (!accepted(e))
            continue;
         if (_cursorIndex == index)
            return e;
         ++_cursorIndex;
      }
      // Reached only when the scan finds fewer accepted events than the constructor counted.
      return nullptr;
   }

   // The host's list; the view does not own it and only reads through it.
   const clap_input_events_t* _in;
   // The filtered list handed to the plug-in; size and get are set in the constructor.
   clap_input_events_t _list{};
   // Host list size taken once at construction; later scans never go past it.
   uint32_t _hostSize = 0;
   uint32_t _count = 0;
   uint32_t _cursorIndex = 0;     // index (among accepted events) of the event at _cursorHostIndex
   uint32_t _cursorHostIndex = 0; // position in the host's list
};

} // namespace detail

// One table per template instantiation, shared by every instance. The trampolines recover the
// instance from their clap_plugin_t argument, so the tables hold no per-instance data.
// Initializers are positional and must follow the field order of each CLAP struct.
template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_state_t Plugin<h, l>::_pluginState = {&Plugin::clapStateSave, &Plugin::clapStateLoad};

template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_audio_ports_t Plugin<h, l>::_pluginAudioPorts = {&Plugin::clapAudioPortsCount,
                                                                   &Plugin::clapAudioPortsInfo};

// Positional order: count, get_info, get_value, value_to_text, text_to_value, flush.
template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_params_t Plugin<h, l>::_pluginParams = {
    &Plugin::clapParamsCount,       &Plugin::clapParamsInfo,        &Plugin::clapParamsValue,
    &Plugin::clapParamsValueToText, &Plugin::clapParamsTextToValue, &Plugin::clapParamsFlush};

template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_note_ports_t Plugin<h, l>::_pluginNotePorts = {&Plugin::clapNotePortsCount,
                                                                 &Plugin::clapNotePortsInfo};

template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_timer_support_t Plugin<h, l>::_pluginTimerSupport = {&Plugin::clapOnTimer};

template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_posix_fd_support_t Plugin<h, l>::_pluginPosixFdSupport = {&Plugin::clapOnPosixFd};

// Fifteen positional entries; adding or moving a trampoline here shifts every later function the
// host calls.
template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_gui_t Plugin<h, l>::_pluginGui = {&Plugin::clapGuiIsApiSupported,
                                                    &Plugin::clapGuiGetPreferredApi,
                                                    &Plugin::clapGuiCreate,
                                                    &Plugin::clapGuiDestroy,
                                                    &Plugin::clapGuiSetScale,
                                                    &Plugin::clapGuiGetSize,
                                                    &Plugin::clapGuiCanResize,
                                                    &Plugin::clapGuiGetResizeHints,
                                                    &Plugin::clapGuiAdjustSize,
                                                    &Plugin::clapGuiSetSize,
                                                    &Plugin::clapGuiSetParent,
                                                    &Plugin::clapGuiSetTransient,
                                                    &Plugin::clapGuiSuggestTitle,
                                                    &Plugin::clapGuiShow,
                                                    &Plugin::clapGuiHide};

template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_voice_info_t Plugin<h, l>::_pluginVoiceInfo = {&Plugin::clapVoiceInfoGet};

// clapGetExtension returns this one table under both the current and the compatibility preset-load
// id.
template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_preset_load_t Plugin<h, l>::_pluginPresetLoad = {&Plugin::clapPresetLoadFromLocation};

// Returned under both the current and the compatibility remote-controls id.
template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_remote_controls_t Plugin<h, l>::_pluginRemoteControls = {&Plugin::clapRemoteControlsCount,
                                                                           &Plugin::clapRemoteControlsGet};

// Only the core functions are set here; extension tables are reached through get_extension.
// Extension look-up waits for clapInit, so the HostProxy gets only the host pointer now. Copying
// is deleted because plugin_data points at this very object.
template <MisbehaviourHandler h, CheckingLevel l>
Plugin<h, l>::Plugin(const clap_plugin_descriptor_t* desc, const clap_host_t* host) noexcept : _host(host) {
   // desc is stored as given; it is not copied.
   _plugin.desc = desc;
   // The link from() follows back to this object from every host call.
   _plugin.plugin_data = this;
   _plugin.init = &Plugin::clapInit;
   _plugin.destroy = &Plugin::clapDestroy;
   _plugin.activate = &Plugin::clapActivate;
   _plugin.deactivate = &Plugin::clapDeactivate;
   _plugin.start_processing = &Plugin::clapStartProcessing;
   _plugin.stop_processing = &Plugin::clapStopProcessing;
   _plugin.reset = &Plugin::clapReset;
   _plugin.process = &Plugin::clapProcess;
   _plugin.get_extension = &Plugin::clapGetExtension;
   _plugin.on_main_thread = &Plugin::clapOnMainThread;
}

// ---- rule checks ----

template <MisbehaviourHandler h, CheckingLevel l>
Plugin<h, l>& Plugin<h, l>::from(const clap_plugin_t* plugin) noexcept {
   // The cast below assumes plugin_data was set by this instantiation's constructor.
   if (!plugin || !plugin->plugin_data) {
      // No instance to report through: this host cannot be served at all.
      std::fputs("A CLAP host called a plug-in function without a valid clap_plugin pointer\n", stderr);
      std::terminate();
   }
   return *static_cast<Plugin*>(plugin->plugin_data);
}

// Returns false on a broken rule, so callers can chain checks with || and return at the first
// failure. Example: "Host called clap_plugin.activate() while the plug-in is already active". The
// message is cut to fit 320 bytes.
template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::ensure(bool rule, const char* function, const char* what) const noexcept {
   if (rule)
      return true;
   char message[320];
   std::snprintf(message, sizeof(message), "Host called %s() %s", function, what);
   // With MisbehaviourHandler::Terminate this call ends the process and false is never returned.
   _host.hostMisbehaving(message);
   return false;
}

// Compiled out at CheckingLevel::None, where every call is treated as coming after init.
template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::ensureInitialized(const char* function) const noexcept {
   if constexpr (l == CheckingLevel::None)
      return true;
   return ensure(_wasInitialized.load(std::memory_order_relaxed), function, "before clap_plugin.init()");
}

// Only CheckingLevel::Maximal asks about threads. The host proxy answers true when the host has no
// thread-check extension, so then this check always passes.
template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::ensureMainThread(const char* function) const noexcept {
   if constexpr (l != CheckingLevel::Maximal)
      return true;
   return ensure(_host.isMainThread(), function, "from a thread other than the main thread");
}

// The same as the main-thread check but for the audio-thread role; any OS thread the host calls
// the audio thread passes.
template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::ensureAudioThread(const char* function) const noexcept {
   if constexpr (l != CheckingLevel::Maximal)
      return true;
   return ensure(_host.isAudioThread(), function, "from a thread other than the audio thread");
}

// ---- core ----

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapInit(const clap_plugin_t* plugin) noexcept {
   // _host.init() also runs on a second init call, so the host's extensions are looked up again
   // before "twice" is reported.
   auto& self = from(plugin);
   // The host's extensions become reachable here, so the thread check can only be made after the
   // look-up.
   self._host.init();
   // At CheckingLevel::Minimal this compiles to true.
   if (!self.ensureMainThread("clap_plugin.init"))
      return false;
   // A second init is refused and the first one's state stays as it was.
   if constexpr (l != CheckingLevel::None)
      if (!self.ensure(!self._wasInitialized.load(std::memory_order_relaxed), "clap_plugin.init", "twice"))
         return false;
   // Set before the derived init runs, so host calls the plug-in triggers from inside init pass
   // ensureInitialized. A failed init also leaves the flag set, so a retry is reported as "twice".
   self._wasInitialized.store(true, std::memory_order_relaxed);
   return self.init();
}

// Destroy always deletes, even when a check fails: the thread check's result is ignored.
template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapDestroy(const clap_plugin_t* plugin) noexcept {
   auto& self = from(plugin);
   self.ensureMainThread("clap_plugin.destroy");
   if constexpr (l != CheckingLevel::None) {
      // At CheckingLevel::None this check and the clean-up below are compiled out.
      if (!self.ensure(!self.isActive(), "clap_plugin.destroy", "while the plug-in is active")) {
         // Carrying on: leave the instance as a deactivation would.
         if (self.isProcessing())
            self.stopProcessing();
         // The flags are not cleared here because the object is deleted next.
         self.deactivate();
      }
   }
   // The virtual destructor makes this delete the most-derived object, so an instance must have
   // been created with new as that type. After this the clap_plugin_t pointer no longer refers to
   // a live object.
   delete &self;
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapActivate(const clap_plugin_t* plugin, double sampleRate, uint32_t minFrameCount,
                                uint32_t maxFrameCount) noexcept {
   auto& self = from(plugin);
   // A static name keeps one literal for all the checks' messages.
   static const char* const fn = "clap_plugin.activate";
   // Fails if init has not happened or, at Maximal, if the call is not on the main thread.
   if (!self.ensureMainThreadCall(fn))
      return false;
   if constexpr (l != CheckingLevel::None) {
      // Only the first broken rule is reported. isfinite rejects NaN and infinity; infinity would
      // pass > 0 on its own. Example: 48000 Hz with min 1 and max 512 passes; min 0 fails; min 512
      // with max 256 fails.
      if (!self.ensure(!self.isActive(), fn, "while the plug-in is already active") ||
          !self.ensure(std::isfinite(sampleRate) && sampleRate > 0.0, fn,
                       "with a sample rate that is not positive") ||
          !self.ensure(minFrameCount >= 1, fn, "with a minimum frame count of 0") ||
          !self.ensure(maxFrameCount >= minFrameCount, fn, "with a maximum frame count below the minimum"))
         return false;
   }
   // If the derived activate fails, the plug-in stays inactive and _sampleRate keeps its earlier
   // value.
   if (!self.activate(sampleRate, minFrameCount, maxFrameCount))
      return false;
   self._sampleRate = sampleRate;
   // Set only after the derived activate returns, so checks made during activate still see the
   // plug-in as inactive.
   self._isActive.store(true, std::memory_order_relaxed);
   return true;
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapDeactivate(const clap_plugin_t* plugin) noexcept {
   // Deactivate, like the other core calls, goes through from() first, which ends the process on a
   // null plugin pointer.
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin.deactivate";
   if (!self.ensureMainThreadCall(fn))
      return;
   if constexpr (l != CheckingLevel::None)
      if (!self.ensure(self.isActive(), fn, "while the plug-in is not active"))
         return;
   // CLAP asks only that the plug-in be active here; a host that never stopped processing has
   // stopped now.
   if (self.isProcessing()) {
      // stopProcessing runs here on the main thread, not on the audio thread as it does from
      // clapStopProcessing.
      self.stopProcessing();
      self._isProcessing.store(false, std::memory_order_relaxed);
   }
   // Runs before the flag is cleared, so isActive() is still true inside the derived deactivate.
   self.deactivate();
   self._isActive.store(false, std::memory_order_relaxed);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapStartProcessing(const clap_plugin_t* plugin) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin.start_processing";
   // start_processing needs the audio-thread role, not the main thread.
   if (!self.ensureInitialized(fn) || !self.ensureAudioThread(fn))
      return false;
   if constexpr (l != CheckingLevel::None)
      if (!self.ensure(self.isActive(), fn, "while the plug-in is not active") ||
          !self.ensure(!self.isProcessing(), fn, "while the plug-in is already processing"))
         return false;
   // On failure the plug-in stays active but not processing, so the host may call start_processing
   // again.
   if (!self.startProcessing())
      return false;
   self._isProcessing.store(true, std::memory_order_relaxed);
   return true;
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapStopProcessing(const clap_plugin_t* plugin) noexcept {
   // stop_processing mirrors start_processing: the audio-thread role, and both the active and
   // processing flags must be set.
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin.stop_processing";
   if (!self.ensureInitialized(fn) || !self.ensureAudioThread(fn))
      return;
   if constexpr (l != CheckingLevel::None)
      if (!self.ensure(self.isActive(), fn, "while the plug-in is not active") ||
          !self.ensure(self.isProcessing(), fn, "while the plug-in is not processing"))
         return;
   // The derived stopProcessing runs while isProcessing() is still true.
   self.stopProcessing();
   self._isProcessing.store(false, std::memory_order_relaxed);
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapReset(const clap_plugin_t* plugin) noexcept {
   // Reset needs only the active state; it is accepted whether or not processing has started.
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin.reset";
   if (!self.ensureInitialized(fn) || !self.ensureAudioThread(fn))
      return;
   if constexpr (l != CheckingLevel::None)
      if (!self.ensure(self.isActive(), fn, "while the plug-in is not active"))
         return;
   self.reset();
}

template <MisbehaviourHandler h, CheckingLevel l>
clap_process_status Plugin<h, l>::clapProcess(const clap_plugin_t* plugin,
                                              const clap_process_t* process) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin.process";
   // Fails before touching the process record if init has not happened or, at Maximal, if the call
   // is off the audio thread.
   if (!self.ensureInitialized(fn) || !self.ensureAudioThread(fn))
      return CLAP_PROCESS_ERROR;
   if constexpr (l != CheckingLevel::None)
      if (!self.ensure(self.isActive(), fn, "while the plug-in is not active") ||
          !self.ensure(self.isProcessing(), fn, "while the plug-in is not processing (no start_processing)"))
         return CLAP_PROCESS_ERROR;
   // Not gated on the checking level: this runs even at None, so the derived process() always gets
   // a record with both event lists.
   if (!self.ensure(process && process->in_events && process->out_events, fn,
                    "without a process record or without its event lists"))
      return CLAP_PROCESS_ERROR;
   return self.process(process);
}

template <MisbehaviourHandler h, CheckingLevel l>
const void* Plugin<h, l>::clapGetExtension(const clap_plugin_t* plugin, const char* id) noexcept {
   // No thread check: any thread may ask for an extension once init has happened.
   auto& self = from(plugin);
   // Callable from any thread, but not before init.
   if (!self.ensureInitialized("clap_plugin.get_extension") || !id)
      return nullptr;
   // Ids must match exactly, byte for byte.
   const auto is = [id](const char* ext) { return std::strcmp(id, ext) == 0; };
   // An id is answered only while the matching implementsX() returns true; otherwise the chain
   // falls through to null, the same as for an unknown id.
   if (is(CLAP_EXT_STATE) && self.implementsState())
      return &_pluginState;
   if (is(CLAP_EXT_AUDIO_PORTS) && self.implementsAudioPorts())
      return &_pluginAudioPorts;
   if (is(CLAP_EXT_PARAMS) && self.implementsParams())
      return &_pluginParams;
   if (is(CLAP_EXT_NOTE_PORTS) && self.implementsNotePorts())
      return &_pluginNotePorts;
   if (is(CLAP_EXT_TIMER_SUPPORT) && self.implementsTimerSupport())
      return &_pluginTimerSupport;
   if (is(CLAP_EXT_POSIX_FD_SUPPORT) && self.implementsPosixFdSupport())
      return &_pluginPosixFdSupport;
   if (is(CLAP_EXT_GUI) && self.implementsGui())
      return &_pluginGui;
   if (is(CLAP_EXT_VOICE_INFO) && self.implementsVoiceInfo())
      return &_pluginVoiceInfo;
   // The current id and the compatibility id return the same table.
   if ((is(CLAP_EXT_PRESET_LOAD) || is(CLAP_EXT_PRESET_LOAD_COMPAT)) && self.implementsPresetLoad())
      return &_pluginPresetLoad;
   if ((is(CLAP_EXT_REMOTE_CONTROLS) || is(CLAP_EXT_REMOTE_CONTROLS_COMPAT)) &&
       self.implementsRemoteControls())
      return &_pluginRemoteControls;
   return nullptr;
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapOnMainThread(const clap_plugin_t* plugin) noexcept {
   auto& self = from(plugin);
   // Like every main-thread extension call, this one is dropped when a check fails.
   if (self.ensureMainThreadCall("clap_plugin.on_main_thread"))
      self.onMainThread();
}

// ---- state ----

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapStateSave(const clap_plugin_t* plugin, const clap_ostream_t* stream) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_state.save";
   // Save and load accept any lifecycle state; they need only init, the main thread and a stream
   // with its callback.
   if (!self.ensureMainThreadCall(fn) ||
       !self.ensure(stream && stream->write, fn, "without an output stream"))
      return false;
   return self.stateSave(stream);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapStateLoad(const clap_plugin_t* plugin, const clap_istream_t* stream) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_state.load";
   // A stream without a read callback is refused before the derived load sees it.
   if (!self.ensureMainThreadCall(fn) || !self.ensure(stream && stream->read, fn, "without an input stream"))
      return false;
   return self.stateLoad(stream);
}

// ---- audio ports ----

template <MisbehaviourHandler h, CheckingLevel l>
uint32_t Plugin<h, l>::clapAudioPortsCount(const clap_plugin_t* plugin, bool isInput) noexcept {
   auto& self = from(plugin);
   // Returns 0 when a check fails, so such a host sees no audio ports.
   if (!self.ensureMainThreadCall("clap_plugin_audio_ports.count"))
      return 0;
   return self.audioPortsCount(isInput);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapAudioPortsInfo(const clap_plugin_t* plugin, uint32_t index, bool isInput,
                                      clap_audio_port_info_t* info) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_audio_ports.get";
   if (!self.ensureMainThreadCall(fn) || !self.ensure(info != nullptr, fn, "without an info record"))
      return false;
   // The count is asked again on every call, so the derived audioPortsInfo only sees index <
   // count.
   if (index >= self.audioPortsCount(isInput))
      return false;
   return self.audioPortsInfo(index, isInput, info);
}

// ---- params ----

template <MisbehaviourHandler h, CheckingLevel l>
uint32_t Plugin<h, l>::clapParamsCount(const clap_plugin_t* plugin) noexcept {
   auto& self = from(plugin);
   if (!self.ensureMainThreadCall("clap_plugin_params.count"))
      return 0;
   return self.paramsCount();
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapParamsInfo(const clap_plugin_t* plugin, uint32_t paramIndex,
                                  clap_param_info_t* info) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_params.get_info";
   if (!self.ensureMainThreadCall(fn) || !self.ensure(info != nullptr, fn, "without an info record"))
      return false;
   // Bounds the index the same way; the derived paramsInfo never sees an index past paramsCount().
   if (paramIndex >= self.paramsCount())
      return false;
   return self.paramsInfo(paramIndex, info);
}

// Unknown ids are answered with false, not treated as misbehaviour: a project saved by another
// version of a plug-in may name parameters this one does not have.
template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapParamsValue(const clap_plugin_t* plugin, clap_id paramId, double* value) noexcept {
   // Example: with parameters 10 and 20, asking for 15 returns false without any report.
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_params.get_value";
   if (!self.ensureMainThreadCall(fn) || !self.ensure(value != nullptr, fn, "without a value pointer"))
      return false;
   // The default isValidParamId is a linear scan over paramsInfo, so each call costs one pass over
   // all parameters unless a derived class overrides it.
   if (!self.isValidParamId(paramId))
      return false;
   return self.paramsValue(paramId, value);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapParamsValueToText(const clap_plugin_t* plugin, clap_id paramId, double value,
                                         char* display, uint32_t size) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_params.value_to_text";
   // A zero-sized buffer is refused silently, without a report, before the null check.
   if (!self.ensureMainThreadCall(fn) || size == 0 ||
       !self.ensure(display != nullptr, fn, "without a text buffer"))
      return false;
   if (!self.isValidParamId(paramId))
      return false;
   return self.paramsValueToText(paramId, value, display, size);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapParamsTextToValue(const clap_plugin_t* plugin, clap_id paramId, const char* display,
                                         double* value) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_params.text_to_value";
   if (!self.ensureMainThreadCall(fn) ||
       !self.ensure(display != nullptr && value != nullptr, fn, "without a text or a value pointer"))
      return false;
   // The id check comes after the pointer checks, so an unknown id with valid pointers gives a
   // plain false.
   if (!self.isValidParamId(paramId))
      return false;
   return self.paramsTextToValue(paramId, display, value);
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapParamsFlush(const clap_plugin_t* plugin, const clap_input_events_t* in,
                                   const clap_output_events_t* out) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_params.flush";
   // The thread checks below depend on the lifecycle state, so they come after init.
   if (!self.ensureInitialized(fn))
      return;
   // The allowed thread depends on the state. While processing only the audio thread may flush;
   // while inactive only the main thread may; while active but not processing either one may.
   if constexpr (l == CheckingLevel::Maximal) {
      if (self.isProcessing()) {
         if (!self.ensure(self._host.isAudioThread(), fn,
                          "from a thread other than the audio thread while processing"))
            return;
      } else if (!self.isActive()) {
         if (!self.ensure(self._host.isMainThread(), fn,
                          "from a thread other than the main thread while inactive"))
            return;
      } else if (!self.ensure(self._host.isMainThread() || self._host.isAudioThread(), fn,
                              "from neither the main thread nor the audio thread")) {
         return;
      }
   }
   // Runs at every checking level, like the event-list check in process.
   if (!self.ensure(in && out, fn, "without its input or output event list"))
      return;
   // Lives on the stack for the length of the paramsFlush call only; out is passed to the plug-in
   // unchanged.
   detail::ParamEventsView params(in);
   self.paramsFlush(params.list(), out);
}

// ---- note ports ----

template <MisbehaviourHandler h, CheckingLevel l>
uint32_t Plugin<h, l>::clapNotePortsCount(const clap_plugin_t* plugin, bool isInput) noexcept {
   auto& self = from(plugin);
   if (!self.ensureMainThreadCall("clap_plugin_note_ports.count"))
      return 0;
   return self.notePortsCount(isInput);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapNotePortsInfo(const clap_plugin_t* plugin, uint32_t index, bool isInput,
                                     clap_note_port_info_t* info) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_note_ports.get";
   if (!self.ensureMainThreadCall(fn) || !self.ensure(info != nullptr, fn, "without an info record"))
      return false;
   // Same bounds check as for audio ports.
   if (index >= self.notePortsCount(isInput))
      return false;
   return self.notePortsInfo(index, isInput, info);
}

// ---- timer and posix fd support ----

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapOnTimer(const clap_plugin_t* plugin, clap_id timerId) noexcept {
   auto& self = from(plugin);
   // The timer id is passed on as given; matching it against registered timers is left to onTimer.
   if (self.ensureMainThreadCall("clap_plugin_timer_support.on_timer"))
      self.onTimer(timerId);
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapOnPosixFd(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags) noexcept {
   auto& self = from(plugin);
   // fd and flags are passed through unchecked.
   if (self.ensureMainThreadCall("clap_plugin_posix_fd_support.on_fd"))
      self.onPosixFd(fd, flags);
}

// ---- gui ----

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiIsApiSupported(const clap_plugin_t* plugin, const char* api,
                                         bool isFloating) noexcept {
   auto& self = from(plugin);
   // A null api is refused silently, with no report, unlike the pointer checks that go through
   // ensure().
   if (!self.ensureMainThreadCall("clap_plugin_gui.is_api_supported") || !api)
      return false;
   return self.guiIsApiSupported(api, isFloating);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiGetPreferredApi(const clap_plugin_t* plugin, const char** api,
                                          bool* isFloating) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_gui.get_preferred_api";
   // Both result pointers are required, since guiGetPreferredApi writes through both.
   if (!self.ensureMainThreadCall(fn) || !self.ensure(api && isFloating, fn, "without its result pointers"))
      return false;
   return self.guiGetPreferredApi(api, isFloating);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiCreate(const clap_plugin_t* plugin, const char* api, bool isFloating) noexcept {
   auto& self = from(plugin);
   // A null api is refused silently here too.
   if (!self.ensureMainThreadCall("clap_plugin_gui.create") || !api)
      return false;
   return self.guiCreate(api, isFloating);
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapGuiDestroy(const clap_plugin_t* plugin) noexcept {
   auto& self = from(plugin);
   // Dropped when a check fails, so guiDestroy is then not called.
   if (self.ensureMainThreadCall("clap_plugin_gui.destroy"))
      self.guiDestroy();
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiSetScale(const clap_plugin_t* plugin, double scale) noexcept {
   auto& self = from(plugin);
   if (!self.ensureMainThreadCall("clap_plugin_gui.set_scale"))
      return false;
   return self.guiSetScale(scale);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiGetSize(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_gui.get_size";
   // Both size pointers are checked before the derived guiGetSize writes through them.
   if (!self.ensureMainThreadCall(fn) || !self.ensure(width && height, fn, "without its size pointers"))
      return false;
   return self.guiGetSize(width, height);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiCanResize(const clap_plugin_t* plugin) noexcept {
   auto& self = from(plugin);
   if (!self.ensureMainThreadCall("clap_plugin_gui.can_resize"))
      return false;
   return self.guiCanResize();
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiGetResizeHints(const clap_plugin_t* plugin,
                                         clap_gui_resize_hints_t* hints) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_gui.get_resize_hints";
   if (!self.ensureMainThreadCall(fn) || !self.ensure(hints != nullptr, fn, "without a hints record"))
      return false;
   return self.guiGetResizeHints(hints);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiAdjustSize(const clap_plugin_t* plugin, uint32_t* width,
                                     uint32_t* height) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_gui.adjust_size";
   // The same pointer check as get_size, because guiAdjustSize reads and writes both values.
   if (!self.ensureMainThreadCall(fn) || !self.ensure(width && height, fn, "without its size pointers"))
      return false;
   return self.guiAdjustSize(width, height);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiSetSize(const clap_plugin_t* plugin, uint32_t width, uint32_t height) noexcept {
   auto& self = from(plugin);
   if (!self.ensureMainThreadCall("clap_plugin_gui.set_size"))
      return false;
   return self.guiSetSize(width, height);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiSetParent(const clap_plugin_t* plugin, const clap_window_t* window) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_gui.set_parent";
   // A null window is reported as misbehaviour, not refused silently.
   if (!self.ensureMainThreadCall(fn) || !self.ensure(window != nullptr, fn, "without a window"))
      return false;
   return self.guiSetParent(window);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiSetTransient(const clap_plugin_t* plugin, const clap_window_t* window) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_gui.set_transient";
   if (!self.ensureMainThreadCall(fn) || !self.ensure(window != nullptr, fn, "without a window"))
      return false;
   return self.guiSetTransient(window);
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapGuiSuggestTitle(const clap_plugin_t* plugin, const char* title) noexcept {
   auto& self = from(plugin);
   // A null title is dropped silently and guiSuggestTitle is not called.
   if (self.ensureMainThreadCall("clap_plugin_gui.suggest_title") && title)
      self.guiSuggestTitle(title);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiShow(const clap_plugin_t* plugin) noexcept {
   auto& self = from(plugin);
   if (!self.ensureMainThreadCall("clap_plugin_gui.show"))
      return false;
   return self.guiShow();
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiHide(const clap_plugin_t* plugin) noexcept {
   auto& self = from(plugin);
   if (!self.ensureMainThreadCall("clap_plugin_gui.hide"))
      return false;
   return self.guiHide();
}

// ---- voice info ----

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapVoiceInfoGet(const clap_plugin_t* plugin, clap_voice_info_t* info) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_voice_info.get";
   if (!self.ensureMainThreadCall(fn) || !self.ensure(info != nullptr, fn, "without an info record"))
      return false;
   return self.voiceInfoGet(info);
}

// ---- preset load ----

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapPresetLoadFromLocation(const clap_plugin_t* plugin, uint32_t locationKind,
                                              const char* location, const char* loadKey) noexcept {
   auto& self = from(plugin);
   // location and loadKey are passed on without null checks, so presetLoadFromLocation may receive
   // null for either.
   if (!self.ensureMainThreadCall("clap_plugin_preset_load.from_location"))
      return false;
   return self.presetLoadFromLocation(locationKind, location, loadKey);
}

// ---- remote controls ----

template <MisbehaviourHandler h, CheckingLevel l>
uint32_t Plugin<h, l>::clapRemoteControlsCount(const clap_plugin_t* plugin) noexcept {
   auto& self = from(plugin);
   // Returns 0 when a check fails, so such a host sees no pages.
   if (!self.ensureMainThreadCall("clap_plugin_remote_controls.count"))
      return 0;
   return self.remoteControlsCount();
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapRemoteControlsGet(const clap_plugin_t* plugin, uint32_t pageIndex,
                                         clap_remote_controls_page_t* page) noexcept {
   auto& self = from(plugin);
   static const char* const fn = "clap_plugin_remote_controls.get";
   if (!self.ensureMainThreadCall(fn) || !self.ensure(page != nullptr, fn, "without a page record"))
      return false;
   // pageIndex reaches remoteControlsGet without a check against remoteControlsCount, so the range
   // check is left to the derived class.
   return self.remoteControlsGet(pageIndex, page);
}

} // namespace clap::helpers
