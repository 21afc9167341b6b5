#!/usr/bin/env bash
# The editor's CPU cost: claphost's gui in a fresh Xvfb, once with no audio and once playing a generated
# signal at real-time pace; per-thread CPU time (utime + stime from /proc) of claphost and the X server's
# CPU time, read SECONDS apart after a warm-up. Each case runs ROUNDS times; the medians are printed.
# Not part of the test suite: the figures depend on how busy the machine is.
# Usage: bench/editor-cpu.sh [BUILD_DIR] [ROUNDS] [SCALE]   (defaults: build, 3, 1)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rounds=${2:-3}
scale=${3:-1}
warmup=4
seconds=15
work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

# Ten seconds of a decaying stereo chord with some noise, so the meters and the scope keep moving.
python3 - "$work/signal.wav" <<'PY'
import math, random, struct, sys, wave
rate, seconds = 48000, 10.0
random.seed(1)
frames = bytearray()
for i in range(int(rate * seconds)):
    t = i / rate
    envelope = math.exp(-2.0 * (t % 1.0))
    s = sum(math.sin(2 * math.pi * f * t) for f in (110.0, 164.81, 220.0)) / 3.0
    s = envelope * (0.8 * s + 0.1 * random.uniform(-1, 1))
    frames += struct.pack("<hh", int(32767 * 0.9 * s), int(32767 * 0.6 * s))
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(rate)
    out.writeframes(bytes(frames))
PY

# Clock ticks used so far by one process (all its threads) or one thread.
ticks() { awk '{ print $14 + $15 }' "$1" 2>/dev/null || echo 0; }

# One run: prints "claphost-main claphost-other xvfb" in percent of one core.
measure() {
   local display_fd_file="$work/display"
   Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$display_fd_file" 2>/dev/null &
   xvfb=$!
   # Xvfb writes its display number once it accepts connections.
   local number=""
   for _ in $(seq 100); do
      number=$(head -n1 "$display_fd_file" 2>/dev/null || true)
      [ -n "$number" ] && [ -S "/tmp/.X11-unix/X$number" ] && break
      sleep 0.1
   done
   local display=":$number"
   mkdir -p "$work/home"
   HOME="$work/home" DISPLAY="$display" "$build/claphost" gui "$build/Scorchwire" --scale "$scale" "$@" \
      --screenshot "$work/shot.png" --after $(((warmup + seconds + 3) * 1000)) >/dev/null &
   local host=$!
   sleep "$warmup"
   local main0 all0 x0 main1 all1 x1
   main0=$(ticks /proc/$host/task/$host/stat)
   all0=$(ticks /proc/$host/stat)
   x0=$(ticks /proc/$xvfb/stat)
   sleep "$seconds"
   main1=$(ticks /proc/$host/task/$host/stat)
   all1=$(ticks /proc/$host/stat)
   x1=$(ticks /proc/$xvfb/stat)
   wait "$host"
   kill "$xvfb"
   wait "$xvfb" 2>/dev/null || true
   xvfb=""
   local hz
   hz=$(getconf CLK_TCK)
   # /proc/PID/stat counts all threads, also ended ones; the difference minus the main thread is the rest.
   awk -v m=$((main1 - main0)) -v a=$((all1 - all0)) -v x=$((x1 - x0)) -v hz="$hz" -v s="$seconds" \
      'BEGIN { o = a > m ? a - m : 0; printf "%.2f %.2f %.2f\n", 100 * m / hz / s, 100 * o / hz / s, 100 * x / hz / s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

report() {
   local name=$1
   shift
   local rows=()
   for _ in $(seq "$rounds"); do rows+=("$(measure "$@")"); done
   local main other x
   main=$(printf '%s\n' "${rows[@]}" | awk '{ print $1 }' | median)
   other=$(printf '%s\n' "${rows[@]}" | awk '{ print $2 }' | median)
   x=$(printf '%s\n' "${rows[@]}" | awk '{ print $3 }' | median)
   printf '%-10s main thread %5s %%   other threads %5s %%   Xvfb %5s %%   (rounds: %s)\n' \
      "$name" "$main" "$other" "$x" "$(printf '%s; ' "${rows[@]}")"
}

echo "zoom $scale, ${seconds} s per round after ${warmup} s, medians of $rounds rounds, % of one core"
report "no audio"
report "audio" --in "$work/signal.wav"
