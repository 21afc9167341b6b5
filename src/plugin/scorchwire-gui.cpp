#include "ParamIds.h"
#include "scorchwire-editor-factory.h"
#include "scorchwire-editor-size.h"
#include "scorchwire-log.h"
#include "scorchwire.h"

#include <cstring>

namespace {

// The toolkit's descriptors are watched for read and error readiness. Not for write readiness: an X
// socket is writable nearly always, so the host would call back without pause.
constexpr clap_posix_fd_flags_t kWatchedFdFlags = CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR;

} // namespace

// ---- timer support ----

bool Scorchwire::implementsTimerSupport() const noexcept {
   SCORCHWIRE_LOG();
   return true;
}

void Scorchwire::onTimer(clap_id timerId) noexcept {
   runLoopOnTimer(timerId);
}

bool Scorchwire::registerTimer(uint32_t periodMs, clap_id& timerId) noexcept {
   return _host.timerSupportRegister(periodMs, &timerId);
}

bool Scorchwire::unregisterTimer(clap_id timerId) noexcept {
   return _host.timerSupportUnregister(timerId);
}

// ---- posix fd support ----

bool Scorchwire::implementsPosixFdSupport() const noexcept {
   SCORCHWIRE_LOG();
   return true;
}

void Scorchwire::onPosixFd(int fd, clap_posix_fd_flags_t) noexcept {
   runLoopOnPosixFd(fd);
}

bool Scorchwire::registerPosixFd(int fd) noexcept {
   return _host.posixFdSupportRegister(fd, kWatchedFdFlags);
}

bool Scorchwire::unregisterPosixFd(int fd) noexcept {
   return _host.posixFdSupportUnregister(fd);
}

// ---- gui ----

// The toolkit lives on the host's timers and descriptors: without both extensions no window is
// offered. An incomplete extension is the host's fault and is reported to it; the host keeps running.
// Whether the host can carry the toolkit's timers and X descriptor. A host offering either
// extension without all of its functions is told so (when report is set).
Scorchwire::HostRunLoop Scorchwire::hostRunLoop(bool report) noexcept {
   const clap_host_timer_support_t* timers = _host.hostTimerSupport();
   if (timers && (!timers->register_timer || !timers->unregister_timer)) {
      if (report)
         _host.log(CLAP_LOG_HOST_MISBEHAVING, "clap_timer_support is partially implemented");
      return HostRunLoop::Partial;
   }
   const clap_host_posix_fd_support_t* fds = _host.hostPosixFdSupport();
   if (fds && (!fds->modify_fd || !fds->register_fd || !fds->unregister_fd)) {
      if (report)
         _host.log(CLAP_LOG_HOST_MISBEHAVING, "clap_posix_fd_support is partially implemented");
      return HostRunLoop::Partial;
   }
   return timers && fds ? HostRunLoop::Complete : HostRunLoop::Missing;
}

// A host with neither a broken timer nor a broken descriptor extension is told that embedded X11 is
// supported. Plug-in scanners (Qtractor's among them) probe with no host extensions at all and
// record the answer for the instances they create later with both; refusing there would hide the
// editor from their users. The editor itself needs both: guiCreate refuses without them.
bool Scorchwire::guiIsApiSupported(const char* api, bool isFloating) noexcept {
   if (isFloating || !api)
      return false;
   if (hostRunLoop(true) == HostRunLoop::Partial)
      return false;
   return std::strcmp(api, CLAP_WINDOW_API_X11) == 0;
}

bool Scorchwire::guiCreate(const char*, bool) noexcept {
   SCORCHWIRE_LOG();
   if (hostRunLoop(false) != HostRunLoop::Complete)
      return false; // nothing could deliver the editor's timers and X events
   try {
      // A second create replaces the editor; the instance stays enrolled once.
      if (editor.load(std::memory_order_relaxed))
         detachEditor();
      std::unique_ptr<EditorInterface> created =
          createEditor(editorLink(), std::make_unique<PluginWrapper>(this), *this);
      if (!created)
         return false;
      attachEditor(std::move(created));
      return true;
   } catch (...) {
      return false;
   }
}

void Scorchwire::guiDestroy() noexcept {
   SCORCHWIRE_LOG();
   detachEditor();
}

// A scale the editor cannot be drawn at (not positive, not finite, beyond a screen's) is refused and
// leaves the size as it was.
bool Scorchwire::guiSetScale(double scale) noexcept {
   SCORCHWIRE_LOG(SCORCHWIRE_VALUE(scale));
   EditorInterface* openEditor = editor.load(std::memory_order_relaxed);
   if (!openEditor)
      return false;
   return openEditor->setUIScale(scale);
}

// The base size at the host's scale times the user's view size.
bool Scorchwire::guiGetSize(uint32_t* width, uint32_t* height) noexcept {
   EditorInterface* openEditor = editor.load(std::memory_order_relaxed);
   if (!openEditor)
      return false;
   const editorsize::Size size = editorsize::atScale(openEditor->getUIScale() * openEditor->getViewSize());
   *width = size.width;
   *height = size.height;
   openEditor->resize();
   return true;
}

// The window keeps the editor's aspect; a host that locks it needs no adjustment round trip.
bool Scorchwire::guiGetResizeHints(clap_gui_resize_hints_t* hints) noexcept {
   hints->can_resize_horizontally = true;
   hints->can_resize_vertically = true;
   hints->preserve_aspect_ratio = true;
   hints->aspect_ratio_width = EditorInterface::kBaseWidth;
   hints->aspect_ratio_height = EditorInterface::kBaseHeight;
   return true;
}

// The range follows the open editor's scale; before an editor exists, that of scale 1. The size
// get_size answers is always accepted unchanged.
bool Scorchwire::guiAdjustSize(uint32_t* width, uint32_t* height) noexcept {
   const EditorInterface* openEditor = editor.load(std::memory_order_relaxed);
   const double scale = openEditor ? openEditor->getUIScale() : 1.0;
   const editorsize::Size size = editorsize::adjusted({*width, *height}, scale);
   *width = size.width;
   *height = size.height;
   return true;
}

bool Scorchwire::guiSetSize(uint32_t width, uint32_t height) noexcept {
   SCORCHWIRE_LOG(SCORCHWIRE_VALUE(width), SCORCHWIRE_VALUE(height));
   EditorInterface* openEditor = editor.load(std::memory_order_relaxed);
   if (!openEditor)
      return false;
   try {
      openEditor->setSize(width, height);
   } catch (...) {
      return false;
   }
   return true;
}

bool Scorchwire::requestResize(uint32_t width, uint32_t height) noexcept {
   return _host.guiRequestResize(width, height);
}

bool Scorchwire::guiSetParent(const clap_window_t* window) noexcept {
   EditorInterface* openEditor = editor.load(std::memory_order_relaxed);
   if (!openEditor)
      return false;
   try {
      if (!openEditor->open(reinterpret_cast<void*>(static_cast<uintptr_t>(window->x11))))
         return false;
   } catch (...) {
      return false;
   }
   postValuesToOpenedEditor();
   return true;
}

// While the host processes, the audio thread's next drain posts every value (one producer per
// queue); otherwise the main thread's own echo queue carries them to the first idle tick. Only values
// a state load asked for are logged as a refresh.
void Scorchwire::postValuesToOpenedEditor() noexcept {
   if (dataCopyForUI.isProcessing.load()) {
      editorValuesRequested.store(true);
      return;
   }
   if (!pushRequestedRefreshFromMainThread())
      postAllValues(mainThreadEchoQueue);
}

// ---- main-thread callback ----

// Asked for by a state load: without processing, no drain would show the loaded values to the open
// editor. While the host processes, the audio thread's drain does it.
void Scorchwire::onMainThread() noexcept {
   if (editor.load(std::memory_order_relaxed) && !dataCopyForUI.isProcessing.load())
      pushRequestedRefreshFromMainThread();
}

// ---- editor ----

void Scorchwire::attachEditor(std::unique_ptr<EditorInterface> newEditor) noexcept {
   detachEditor();
   editor.store(newEditor.release(), std::memory_order_relaxed);
}

void Scorchwire::detachEditor() noexcept {
   EditorInterface* closing = editor.load(std::memory_order_relaxed);
   if (!closing)
      return;
   // While it closes, the editor may still send messages (its preset index); once its timer has
   // stopped, it takes the toolkit's host registrations away from this instance.
   closing->close();
   writeDeferredLogLines();
   editor.store(nullptr, std::memory_order_relaxed);
   editorValuesRequested.store(false);
   delete closing;
}

EditorLink Scorchwire::editorLink() noexcept {
   return EditorLink{toUIQueue, mainThreadEchoQueue, fromUIQueue, dataCopyForUI,
                     [this] { editorParamsFlush(); }};
}

// ---- meters and scope (main thread) ----

void Scorchwire::onTimer() noexcept {
   if (!editor.load(std::memory_order_relaxed))
      return;
   writeDeferredLogLines();
   updateOscilloscope();
   processMasterVumeter();
}

void Scorchwire::updateOscilloscope() noexcept {
   EditorInterface* openEditor = editor.load(std::memory_order_relaxed);
   if (!openEditor)
      return;
   const int count = engine->readScope(scopeBuffer.data());
   openEditor->processOscilloscope(scopeBuffer.data(), count, 0);
}

void Scorchwire::processMasterVumeter() noexcept {
   EditorInterface* openEditor = editor.load(std::memory_order_relaxed);
   if (!openEditor)
      return;
   float peaks[2];
   engine->readPeaks(peaks);
   openEditor->processMasterVumeter(peaks);
}
