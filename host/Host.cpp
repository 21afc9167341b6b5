/*
 * Implements a test CLAP host. A Host gives a plug-in a clap_host_t whose host_data points back to
 * the Host, serves only the extensions its options enable, and records what the plug-in asks for
 * (rescans, log lines, resizes, preset-load reports, timer and descriptor registrations) so they
 * can be inspected later. runLoops drives the main-thread side for one or more hosts: pending
 * callbacks first, then a poll bounded by the nearest timer, then descriptor and timer callbacks
 * into the plug-in. AudioThread runs tasks on a worker thread that reports itself as the audio
 * thread, and Scope marks the current thread that way while the Scope lives.
 */
#include "Host.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace host {

namespace {
// Set by the AudioThread worker and by Scope; since the flag is per thread, isAudioThread answers
// for the calling thread only.
thread_local bool tlsAudioThread = false;

void wake(int eventFd) {
   const uint64_t one = 1;
   // Adding to the eventfd counter makes the descriptor readable, which ends a poll waiting in
   // runLoops.
   [[maybe_unused]] const ssize_t written = ::write(eventFd, &one, sizeof one);
}

// Empties an eventfd that woke the loop.
void drain(int eventFd) {
   uint64_t count = 0;
   // One read returns the whole counter and resets it to zero, so a single read clears several
   // wakes at once.
   [[maybe_unused]] const ssize_t read = ::read(eventFd, &count, sizeof count);
}
} // namespace

const clap_host_params_t Host::params_ = {
    [](const clap_host_t* h, clap_param_rescan_flags flags) {
       auto* self = Host::self(h);
       std::lock_guard lock(self->mutex_);
       // Counts each set bit of flags separately, from low to high. Example: flags 5 adds one to
       // rescans_[1] and one to rescans_[4]. The bit != 0 test stops the loop once the shift
       // passes the top bit.
       for (uint32_t bit = 1; bit != 0 && bit <= flags; bit <<= 1)
          if (flags & bit)
             self->rescans_[bit]++;
    },
    [](const clap_host_t*, clap_id, clap_param_clear_flags) {},
    [](const clap_host_t* h) { Host::self(h)->flushRequests_++; },
};

const clap_host_state_t Host::state_ = {
    [](const clap_host_t* h) { Host::self(h)->markDirty_++; },
};

const clap_host_log_t Host::log_ext_ = {
    [](const clap_host_t* h, clap_log_severity severity, const char* msg) {
       auto* self = Host::self(h);
       // The line is echoed only when printLog is on, but it is recorded either way; a null
       // message is stored as an empty string.
       if (self->options_.printLog)
          std::fprintf(stderr, "[plug-in log %d] %s\n", severity, msg ? msg : "(null)");
       std::lock_guard lock(self->mutex_);
       self->log_.push_back({severity, msg ? msg : ""});
    },
};

const clap_host_thread_check_t Host::threadCheck_ = {
    [](const clap_host_t* h) { return Host::self(h)->isMainThread(); },
    [](const clap_host_t*) { return Host::isAudioThread(); },
};

const clap_host_timer_support_t Host::timerSupport_ = {
    [](const clap_host_t* h, uint32_t periodMs, clap_id* id) {
       auto* self = Host::self(h);
       // Registration is accepted only on the main thread and only with a non-null id pointer; a
       // refusal uses up no id.
       if (!id || !self->isMainThread())
          return false;
       *id = self->nextTimerId_++;
       // A requested period of 0 runs as 1 ms so that rescheduling in runLoops always moves
       // forward. The registration log still records the period that was asked for.
       const auto period = std::max<uint32_t>(periodMs, 1);
       self->timers_[*id] = {*id, period,
                             std::chrono::steady_clock::now() + std::chrono::milliseconds(period)};
       self->registrationLog_.push_back("timer+ " + std::to_string(*id) + " " + std::to_string(periodMs));
       return true;
    },
    [](const clap_host_t* h, clap_id id) {
       auto* self = Host::self(h);
       self->registrationLog_.push_back("timer- " + std::to_string(id));
       // Returns true only when the id was registered.
       return self->timers_.erase(id) == 1;
    },
};

const clap_host_posix_fd_support_t Host::posixFdSupport_ = {
    [](const clap_host_t* h, int fd, clap_posix_fd_flags_t flags) {
       auto* self = Host::self(h);
       // A negative descriptor, or one that is already registered, is refused.
       if (fd < 0 || self->fds_.count(fd))
          return false;
       self->fds_[fd] = flags;
       self->registrationLog_.push_back("fd+ " + std::to_string(fd));
       return true;
    },
    [](const clap_host_t* h, int fd, clap_posix_fd_flags_t flags) {
       auto* self = Host::self(h);
       auto it = self->fds_.find(fd);
       if (it == self->fds_.end())
          return false;
       // modify_fd changes only the flags of a registered descriptor and logs nothing.
       it->second = flags;
       return true;
    },
    [](const clap_host_t* h, int fd) {
       auto* self = Host::self(h);
       self->registrationLog_.push_back("fd- " + std::to_string(fd));
       return self->fds_.erase(fd) == 1;
    },
};

// Without unregister_timer and modify_fd respectively.
const clap_host_timer_support_t Host::partialTimerSupport_ = {Host::timerSupport_.register_timer, nullptr};
// getExtension serves these tables when the matching Complete option is off, so the plug-in sees a
// null entry in them.
const clap_host_posix_fd_support_t Host::partialPosixFdSupport_ = {Host::posixFdSupport_.register_fd, nullptr,
                                                                   Host::posixFdSupport_.unregister_fd};

const clap_host_gui_t Host::gui_ = {
    [](const clap_host_t*) {},
    [](const clap_host_t* h, uint32_t w, uint32_t hgt) {
       auto* self = Host::self(h);
       std::lock_guard lock(self->mutex_);
       self->resizeRequests_.push_back({w, hgt});
       // Every request goes into the history, while pendingResize_ holds only the latest one until
       // takeResizeRequest takes it.
       self->pendingResize_ = ResizeRequest{w, hgt};
       return true;
    },
    [](const clap_host_t*) { return true; },
    [](const clap_host_t*) { return true; },
    [](const clap_host_t*, bool) {},
};

namespace {
std::string textOrEmpty(const char* text) {
   return text ? text : "";
}
} // namespace

const clap_host_preset_load_t Host::presetLoad_ = {
    [](const clap_host_t* h, uint32_t kind, const char* location, const char* loadKey, int32_t osError,
       const char* message) {
       auto* self = Host::self(h);
       std::lock_guard lock(self->mutex_);
       // The leading false marks an error report carrying osError and message; a loaded report
       // uses true and an empty message. Null strings are stored as empty ones.
       self->presetLoadReports_.push_back(
           {false, kind, textOrEmpty(location), textOrEmpty(loadKey), osError, textOrEmpty(message)});
    },
    [](const clap_host_t* h, uint32_t kind, const char* location, const char* loadKey) {
       auto* self = Host::self(h);
       std::lock_guard lock(self->mutex_);
       self->presetLoadReports_.push_back({true, kind, textOrEmpty(location), textOrEmpty(loadKey), 0, {}});
    },
};

// The constructing thread's id is recorded as the main thread.
Host::Host(HostOptions options) : options_(options), mainThread_(std::this_thread::get_id()) {
   host_.clap_version = CLAP_VERSION_INIT;
   host_.host_data = this;
   host_.name = "claphost";
   host_.vendor = "Scorchwire";
   host_.url = "";
   host_.version = "1.0.0";
   host_.get_extension = &Host::getExtension;
   host_.request_restart = [](const clap_host_t* h) { Host::self(h)->restartRequests_++; };
   host_.request_process = [](const clap_host_t*) {};
   // Any thread may ask; the main-thread loop wakes and answers on its next turn.
   host_.request_callback = [](const clap_host_t* h) {
      Host* self = Host::self(h);
      self->callbackRequests_++;
      // The exchange means only the first request since the loop last took the flag writes to the
      // eventfd; later requests are only counted.
      if (!self->callbackPending_.exchange(true))
         wake(self->wakeFd_);
   };
   // The descriptor is nonblocking, so drain cannot block. If creation fails, wakeFd_ is negative,
   // poll ignores that entry, and the destructor skips close.
   wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Host::~Host() {
   if (wakeFd_ >= 0)
      ::close(wakeFd_);
}

const void* Host::getExtension(const clap_host_t* h, const char* id) {
   if (!id)
      return nullptr;
   // Each extension is served only while its option is on; otherwise null is returned, as if this
   // host lacked it.
   const auto& o = self(h)->options_;
   const std::string_view ext(id);
   if (ext == CLAP_EXT_PARAMS && o.params)
      return &params_;
   if (ext == CLAP_EXT_STATE && o.state)
      return &state_;
   if (ext == CLAP_EXT_LOG && o.log)
      return &log_ext_;
   if (ext == CLAP_EXT_THREAD_CHECK && o.threadCheck)
      return &threadCheck_;
   if (ext == CLAP_EXT_TIMER_SUPPORT && o.timerSupport)
      return o.timerSupportComplete ? &timerSupport_ : &partialTimerSupport_;
   if (ext == CLAP_EXT_POSIX_FD_SUPPORT && o.posixFdSupport)
      return o.posixFdSupportComplete ? &posixFdSupport_ : &partialPosixFdSupport_;
   if (ext == CLAP_EXT_GUI && o.gui)
      return &gui_;
   // The current and the compat preset-load ids both get the same table.
   if ((ext == CLAP_EXT_PRESET_LOAD || ext == CLAP_EXT_PRESET_LOAD_COMPAT) && o.presetLoad)
      return &presetLoad_;
   return nullptr;
}

std::vector<Host::ResizeRequest> Host::resizeRequests() const {
   std::lock_guard lock(mutex_);
   return resizeRequests_;
}

std::optional<Host::ResizeRequest> Host::takeResizeRequest() {
   std::lock_guard lock(mutex_);
   // Hands out the pending request and clears it, so each request is taken at most once.
   return std::exchange(pendingResize_, std::nullopt);
}

void Host::attach(const clap_plugin_t* plugin) {
   // Attaching clears the cached extension lookups, so the next query goes to the new plug-in.
   plugin_ = plugin;
   pluginTimers_ = nullptr;
   pluginFds_ = nullptr;
   pluginTimersLookedUp_ = pluginFdsLookedUp_ = false;
}

const clap_plugin_timer_support_t* Host::pluginTimerSupport() {
   // The lookup runs once per attach even when it yields null. While no plug-in is attached,
   // nothing is cached and null is returned.
   if (!pluginTimersLookedUp_ && plugin_) {
      pluginTimers_ = static_cast<const clap_plugin_timer_support_t*>(
          plugin_->get_extension(plugin_, CLAP_EXT_TIMER_SUPPORT));
      pluginTimersLookedUp_ = true;
   }
   return pluginTimers_;
}

const clap_plugin_posix_fd_support_t* Host::pluginPosixFdSupport() {
   if (!pluginFdsLookedUp_ && plugin_) {
      pluginFds_ = static_cast<const clap_plugin_posix_fd_support_t*>(
          plugin_->get_extension(plugin_, CLAP_EXT_POSIX_FD_SUPPORT));
      pluginFdsLookedUp_ = true;
   }
   return pluginFds_;
}

std::vector<Host::PresetLoadReport> Host::presetLoadReports() const {
   std::lock_guard lock(mutex_);
   return presetLoadReports_;
}

std::vector<Host::LogLine> Host::logLines() const {
   std::lock_guard lock(mutex_);
   return log_;
}

int Host::rescanCount(uint32_t flag) const {
   std::lock_guard lock(mutex_);
   auto it = rescans_.find(flag);
   return it == rescans_.end() ? 0 : it->second;
}

bool Host::isAudioThread() {
   return tlsAudioThread;
}

void Host::runLoopOnce(int timeoutMs) {
   runLoops({this}, timeoutMs);
}

void Host::runLoops(const std::vector<Host*>& hosts, int timeoutMs, const std::vector<int>& hostFds) {
   using clock = std::chrono::steady_clock;
   const auto now = clock::now();
   for (Host* h : hosts) {
      if (h->callbackPending_.exchange(false) && h->plugin_) {
         h->plugin_->on_main_thread(h->plugin_);
         // Once any callback has run, poll is given a timeout of 0, so this turn does not sleep.
         timeoutMs = 0;
      }
   }
   // The wait ends at the earliest timer's deadline, rounded up: a timer due in less than a
   // millisecond is waited for, not spun on.
   for (Host* h : hosts) {
      for (const auto& [id, t] : h->timers_) {
         // Example: a timer due in 0.3 ms gives a wait of 1, and an overdue timer gives 0. A
         // negative timeoutMs means wait without limit, so any timer replaces it.
         const auto wait =
             std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(t.due - now).count());
         if (timeoutMs < 0 || wait < timeoutMs)
            timeoutMs = static_cast<int>(wait);
      }
   }
   // First the hosts' wake-up descriptors and the caller's own, then the plug-ins' watched ones.
   std::vector<pollfd> pfds;
   for (Host* h : hosts)
      pfds.push_back({h->wakeFd_, POLLIN, 0});
   for (int fd : hostFds)
      pfds.push_back({fd, POLLIN, 0});
   // owners runs parallel to pfds from this index on, naming the host that registered each
   // descriptor.
   const size_t firstPluginFd = pfds.size();
   std::vector<Host*> owners;
   for (Host* h : hosts) {
      for (const auto& [fd, flags] : h->fds_) {
         short events = 0;
         if (flags & CLAP_POSIX_FD_READ)
            events |= POLLIN;
         if (flags & CLAP_POSIX_FD_WRITE)
            events |= POLLOUT;
         pfds.push_back({fd, events, 0});
         owners.push_back(h);
      }
   }
   ::poll(pfds.data(), pfds.size(), timeoutMs);
   // Only the first hosts.size() entries are wake descriptors; the caller's hostFds are left
   // undrained for the caller to read.
   for (size_t i = 0; i < hosts.size(); ++i)
      if (pfds[i].revents)
         drain(pfds[i].fd);

   for (size_t i = firstPluginFd; i < pfds.size(); ++i) {
      Host* h = owners[i - firstPluginFd];
      const auto& p = pfds[i];
      if (!p.revents || !h->fds_.count(p.fd)) // an earlier callback may have unregistered it
         continue;
      auto* fdExt = h->pluginPosixFdSupport();
      if (!fdExt)
         continue;
      clap_posix_fd_flags_t flags = 0;
      if (p.revents & POLLIN)
         flags |= CLAP_POSIX_FD_READ;
      if (p.revents & POLLOUT)
         flags |= CLAP_POSIX_FD_WRITE;
      // Error conditions are reported as CLAP_POSIX_FD_ERROR together with any read or write
      // readiness.
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
         flags |= CLAP_POSIX_FD_ERROR;
      fdExt->on_fd(h->plugin_, p.fd, flags);
   }

   for (Host* h : hosts) {
      // Due ids are collected before any on_timer call, because a callback may unregister timers
      // and change timers_.
      std::vector<clap_id> due;
      for (auto& [id, t] : h->timers_) {
         if (clock::now() >= t.due) {
            due.push_back(id);
            t.due += std::chrono::milliseconds(t.periodMs);
            // A timer that fell more than a period behind is rescheduled from now rather than
            // fired again to catch up. Example: a 10 ms period, due at 0 and checked at 35, moves
            // to 10, which is already past, and so becomes 45.
            if (t.due < clock::now())
               t.due = clock::now() + std::chrono::milliseconds(t.periodMs);
         }
      }
      if (due.empty())
         continue;
      // Without the plug-in's timer extension, due timers are still rescheduled but no callback is
      // made.
      auto* timerExt = h->pluginTimerSupport();
      for (clap_id id : due)
         if (timerExt && h->timers_.count(id)) // an earlier callback may have unregistered it
            timerExt->on_timer(h->plugin_, id);
   }
}

void Host::runLoopFor(std::chrono::milliseconds duration) {
   const auto end = std::chrono::steady_clock::now() + duration;
   while (std::chrono::steady_clock::now() < end) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      // Each turn's poll is capped by the time left, so the loop ends close to its deadline; the
      // last turn may wait 0 ms.
      runLoopOnce(static_cast<int>(std::max<int64_t>(0, left.count())));
   }
}

AudioThread::AudioThread() : thread_([this] { loop(); }) {}

AudioThread::~AudioThread() {
   {
      std::lock_guard lock(mutex_);
      // quit_ is set under the lock so the worker's wait cannot miss it; a task that is already
      // posted still runs first.
      quit_ = true;
   }
   cv_.notify_all();
   thread_.join();
}

void AudioThread::run(const std::function<void()>& fn) {
   std::unique_lock lock(mutex_);
   task_ = fn;
   hasTask_ = true;
   // done_ is cleared before the notify, so the wait below ends on this task's completion and not
   // on an earlier one's.
   done_ = false;
   cv_.notify_all();
   cv_.wait(lock, [this] { return done_; });
}

void AudioThread::loop() {
   tlsAudioThread = true;
   std::unique_lock lock(mutex_);
   for (;;) {
      cv_.wait(lock, [this] { return hasTask_ || quit_; });
      if (hasTask_) {
         auto task = std::move(task_);
         hasTask_ = false;
         // The task is moved out and the mutex is released while it runs, so other threads can
         // take the mutex meanwhile.
         lock.unlock();
         task();
         lock.lock();
         done_ = true;
         cv_.notify_all();
      } else if (quit_) {
         return;
      }
   }
}

AudioThread::Scope::Scope() {
   tlsAudioThread = true;
}
AudioThread::Scope::~Scope() {
   // Leaving a Scope sets the flag to false; it does not restore the value the thread had before.
   tlsAudioThread = false;
}

} // namespace host
