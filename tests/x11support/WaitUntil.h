// Waiting for what a test expects rather than for a fixed time: on a loaded machine every step of the
// X server, xdotool and the toolkit stretches, so a test turns its loop until the condition holds and
// gives up only after a patience no healthy run comes near.
#pragma once

#include <chrono>

namespace X11Test {

constexpr std::chrono::milliseconds kPatience{10000};

// Calls turn until condition holds (true) or patience has passed (false); the condition is checked
// first, so a condition that already holds costs no turn.
template <typename Condition, typename Turn>
bool waitUntil(Condition&& condition, Turn&& turn, std::chrono::milliseconds patience = kPatience) {
   const auto deadline = std::chrono::steady_clock::now() + patience;
   while (!condition()) {
      if (std::chrono::steady_clock::now() >= deadline)
         return condition();
      turn();
   }
   return true;
}

} // namespace X11Test
