// The host's main-thread loop on its own, with a plug-in record standing in for an instance that only
// registers timers and asks for callbacks: the loop sleeps as a DAW's event loop does, with no tick of
// its own.
#include "Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Records when the host called back and for which timer.
struct TimerPlugin {
   explicit TimerPlugin(host::Host& host) : host(host) {
      plugin.plugin_data = this;
      plugin.get_extension = [](const clap_plugin_t*, const char* id) -> const void* {
         return std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0 ? &timerSupport : nullptr;
      };
      plugin.on_main_thread = [](const clap_plugin_t* p) { ++self(p)->mainThreadCalls; };
      host.attach(&plugin);
   }
   clap_id registerTimer(uint32_t periodMs) {
      const auto* timers = static_cast<const clap_host_timer_support_t*>(
          host.clapHost()->get_extension(host.clapHost(), CLAP_EXT_TIMER_SUPPORT));
      clap_id id = CLAP_INVALID_ID;
      EXPECT_TRUE(timers->register_timer(host.clapHost(), periodMs, &id));
      return id;
   }
   static TimerPlugin* self(const clap_plugin_t* p) { return static_cast<TimerPlugin*>(p->plugin_data); }

   static const clap_plugin_timer_support_t timerSupport;

   host::Host& host;
   clap_plugin_t plugin{};
   struct Tick {
      clap_id timer;
      Clock::time_point at;
   };
   std::vector<Tick> ticks;
   int mainThreadCalls = 0;
};

const clap_plugin_timer_support_t TimerPlugin::timerSupport{[](const clap_plugin_t* p, clap_id id) {
   self(p)->ticks.push_back({id, Clock::now()});
}};

// Every turn without a limit of its own ends when a timer is due, never before: each turn calls at least
// one timer back, and no timer more often than its period allows.
TEST(HostLoop, SleepsUntilTheEarliestTimerIsDue) {
   host::Host host;
   TimerPlugin plugin(host);
   const auto start = Clock::now();
   const clap_id fast = plugin.registerTimer(20);
   const clap_id slow = plugin.registerTimer(45);
   int turns = 0;
   while (Clock::now() - start < std::chrono::milliseconds(300)) {
      const size_t before = plugin.ticks.size();
      host.runLoopOnce(-1);
      ++turns;
      EXPECT_GT(plugin.ticks.size(), before) << "turn " << turns << " woke with no timer due";
   }
   const auto elapsed = Clock::now() - start;
   for (const auto& [id, period] : {std::pair{fast, 20}, std::pair{slow, 45}}) {
      int count = 0;
      for (const auto& tick : plugin.ticks) {
         if (tick.timer != id)
            continue;
         ++count;
         EXPECT_GE(tick.at - start, std::chrono::milliseconds(period) * count) << "timer " << id << " early";
      }
      EXPECT_GT(count, 0) << "timer " << id;
      EXPECT_LE(count, elapsed / std::chrono::milliseconds(period)) << "timer " << id;
   }
}

// A callback asked for from another thread ends the sleep at once; the next turn answers it.
TEST(HostLoop, ACallbackRequestWakesTheSleepingLoop) {
   host::Host host;
   TimerPlugin plugin(host);
   const auto start = Clock::now();
   std::thread asker([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      host.clapHost()->request_callback(host.clapHost());
   });
   host.runLoopOnce(20000);
   asker.join();
   EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "slept through the request";
   host.runLoopOnce(0);
   EXPECT_EQ(plugin.mainThreadCalls, 1);
}

} // namespace
