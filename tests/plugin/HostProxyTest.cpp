/*
 * Drives the plug-in-side HostProxy from the CLAP helpers against the test host library, with each
 * host extension switched on or off. Proxy is set to terminate on misbehaviour and to check as
 * much as possible, so misuse ends the process, and the death test relies on that. The host
 * records every call it receives, such as rescans, flushes, timers, descriptors, resize requests
 * and log lines. Each effect is therefore checked on the host side, not only through the proxy's
 * return value. The proxy's init() must run before it can reach any extension.
 */
#include "Host.h"

#include <clap/helpers/host-proxy.hh>

#include <gtest/gtest.h>

#include <unistd.h>

// The plug-in's view of its host, driven against our host library with and without each extension.
namespace {
using Proxy = clap::helpers::HostProxy<clap::helpers::MisbehaviourHandler::Terminate,
                                       clap::helpers::CheckingLevel::Maximal>;
}

// Before init() the proxy has looked up no extension, so every call answers false and the host
// records nothing.
TEST(HostProxy, UsesNoExtensionBeforeInit) {
   host::Host host;
   Proxy proxy(host.clapHost());
   clap_id id = 0;
   EXPECT_FALSE(proxy.canUseParams());
   EXPECT_FALSE(proxy.paramsRescan(CLAP_PARAM_RESCAN_VALUES));
   EXPECT_FALSE(proxy.timerSupportRegister(33, &id));
   EXPECT_EQ(host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 0);
   EXPECT_TRUE(host.timers().empty());
}

TEST(HostProxy, ReachesEveryExtensionTheHostOffers) {
   host::Host host;
   Proxy proxy(host.clapHost());
   proxy.init();
   EXPECT_TRUE(proxy.canUseHostLog());
   EXPECT_TRUE(proxy.canUseThreadCheck());
   // With thread check present the answers come from the host, and the test body runs on the main
   // thread.
   EXPECT_TRUE(proxy.isMainThread());
   EXPECT_FALSE(proxy.isAudioThread());

   EXPECT_TRUE(proxy.paramsRescan(CLAP_PARAM_RESCAN_VALUES));
   EXPECT_EQ(host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 1);
   EXPECT_TRUE(proxy.paramsRequestFlush());
   EXPECT_EQ(host.flushRequests(), 1);
   EXPECT_TRUE(proxy.stateMarkDirty());
   EXPECT_EQ(host.markDirtyCount(), 1);

   // Starting from CLAP_INVALID_ID shows that a successful register writes back a real id, which
   // the host then holds once.
   clap_id timer = CLAP_INVALID_ID;
   ASSERT_TRUE(proxy.timerSupportRegister(33, &timer));
   EXPECT_EQ(host.timers().count(timer), 1u);
   EXPECT_TRUE(proxy.timerSupportUnregister(timer));
   EXPECT_TRUE(host.timers().empty());

   int fds[2];
   // A real pipe gives a valid descriptor to register; both ends are closed once the host has let
   // it go.
   ASSERT_EQ(::pipe(fds), 0);
   EXPECT_TRUE(
       proxy.posixFdSupportRegister(fds[0], CLAP_POSIX_FD_READ | CLAP_POSIX_FD_WRITE | CLAP_POSIX_FD_ERROR));
   // 7 is the three flags ORed together, 1|2|4.
   EXPECT_EQ(host.fds().at(fds[0]), 7u);
   EXPECT_TRUE(proxy.posixFdSupportModify(fds[0], CLAP_POSIX_FD_READ));
   EXPECT_TRUE(proxy.posixFdSupportUnregister(fds[0]));
   EXPECT_TRUE(host.fds().empty());
   ::close(fds[0]);
   ::close(fds[1]);

   EXPECT_TRUE(proxy.guiRequestResize(1200, 741));
   ASSERT_EQ(host.resizeRequests().size(), 1u);
   EXPECT_EQ(host.resizeRequests()[0].width, 1200u);
   EXPECT_EQ(host.resizeRequests()[0].height, 741u);

   proxy.log(CLAP_LOG_INFO, "hello");
   ASSERT_EQ(host.logLines().size(), 1u);
   EXPECT_EQ(host.logLines()[0].message, "hello");
}

// A host lacking an extension (a scanner lacks them all) gets false answers, never a crash or an end.
TEST(HostProxy, AnswersFalseForEveryMissingExtension) {
   host::HostOptions none;
   none.params = none.state = none.log = none.threadCheck = none.timerSupport = none.posixFdSupport =
       none.gui = false;
   host::Host host(none);
   Proxy proxy(host.clapHost());
   proxy.init();
   clap_id timer = CLAP_INVALID_ID;
   EXPECT_FALSE(proxy.canUseHostLog());
   EXPECT_FALSE(proxy.canUseThreadCheck());
   // Without thread check the proxy cannot tell, so it reports true for both the main thread and
   // the audio thread.
   EXPECT_TRUE(proxy.isMainThread());
   EXPECT_TRUE(proxy.isAudioThread());
   EXPECT_FALSE(proxy.canUseParams());
   EXPECT_FALSE(proxy.paramsRescan(CLAP_PARAM_RESCAN_VALUES));
   EXPECT_FALSE(proxy.paramsRequestFlush());
   EXPECT_FALSE(proxy.stateMarkDirty());
   EXPECT_FALSE(proxy.canUseTimerSupport());
   EXPECT_EQ(proxy.hostTimerSupport(), nullptr);
   EXPECT_FALSE(proxy.timerSupportRegister(33, &timer));
   EXPECT_FALSE(proxy.timerSupportUnregister(1));
   EXPECT_FALSE(proxy.canUsePosixFdSupport());
   EXPECT_EQ(proxy.hostPosixFdSupport(), nullptr);
   EXPECT_FALSE(proxy.posixFdSupportRegister(0, CLAP_POSIX_FD_READ));
   EXPECT_FALSE(proxy.posixFdSupportUnregister(0));
   // A failed register must leave the out-parameter untouched.
   EXPECT_EQ(timer, CLAP_INVALID_ID);
   EXPECT_FALSE(proxy.canUseGuiRequestResize());
   EXPECT_FALSE(proxy.guiRequestResize(1200, 741));
   EXPECT_TRUE(host.resizeRequests().empty());
}

// Asking the host for a flush from the audio thread is the plug-in's own fault.
TEST(HostProxyDeathTest, FlushRequestFromTheAudioThreadIsPluginMisbehaviour) {
   // The threadsafe style re-runs the binary for the child, so the host, proxy and audio thread
   // are all built inside the death statement.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // The regex is matched against what the dying process writes, so printLog must be on for the
   // host to print the proxy's misbehaviour message before termination.
   EXPECT_DEATH(
       {
          host::HostOptions o;
          o.printLog = true;
          host::Host host(o);
          Proxy proxy(host.clapHost());
          proxy.init();
          host::AudioThread audio;
          audio.run([&] { proxy.paramsRequestFlush(); });
       },
       R"(\[plug-in log 6\] clap_host_params\.request_flush\(\) must not be called from the audio thread)");
}
