#pragma once
#include <clap/clap.h>

#include <cstdint>

// What the toolkit's run loop needs of a host: its timers and its descriptor watch (main thread). The
// instance implements it with its host's extensions; each answers the host's verdict, false when the
// host lacks the extension.
class RunLoopRegistrar {
public:
   virtual bool registerTimer(uint32_t periodMs, clap_id& timerId) noexcept = 0;
   virtual bool unregisterTimer(clap_id timerId) noexcept = 0;
   // Watched for read and error readiness.
   virtual bool registerPosixFd(int fd) noexcept = 0;
   virtual bool unregisterPosixFd(int fd) noexcept = 0;

protected:
   ~RunLoopRegistrar() = default;
};

// The host's timer and descriptor callbacks, handed to the toolkit's shared run loop when one exists
// (defined with the run loop, so that the instance needs none of the toolkit's headers).
void runLoopOnTimer(clap_id timerId) noexcept;
void runLoopOnPosixFd(int fd) noexcept;
