#!/usr/bin/env bash
# Two builds of the plug-in render the same matrix through claphost, and the largest difference
# between their outputs is printed per distortion type and over all. The matrix: five signals (a sine
# sweep, noise, a drum-like loop, the sweep at -60 dB, a square; 4 s, 48 kHz) through every type and
# every pre-filter, at DRIVE 0.7 with three settings (resonance 1 with the envelope moving the cutoff;
# PUNCH 0.7 with absorption 0.3; the post-filter moved), blocks of 256. For checking that an engine
# change keeps the output over more cases than the golden renders hold. Not part of the test suite.
# Usage: bench/render-diff.sh BUILD_A BUILD_B   (build folders, each holding claphost and Scorchwire)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_A BUILD_B" >&2; exit 2; }
a=$(realpath "$1") b=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import array, math, struct, sys
rate, frames = 48000, 48000 * 4
def write(name, samples):
    data = array.array("f", samples).tobytes()
    with open(f"{sys.argv[1]}/{name}.wav", "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt ")
        f.write(struct.pack("<IHHIIHH", 16, 3, 2, rate, rate * 8, 8, 32))
        f.write(b"data" + struct.pack("<I", len(data)) + data)
seed = 99
def noise():
    global seed
    seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
    return (seed >> 8) / 8388608.0 - 1.0
def sweep(level):
    out, phase = [], [0.0, 0.0]
    for i in range(frames):
        for c in (0, 1):
            phase[c] += 2 * math.pi * 20 * 1000.0 ** (i / rate / 4.0) * (1.01 if c else 1.0) / rate
            out.append(level * math.sin(phase[c]))
    return out
def drums():
    out = []
    for i in range(frames):
        p = i % 12000
        e = math.exp(-p / 1500.0)
        for c in (0, 1):
            x = e * (0.6 * math.sin(2 * math.pi * 55 * p / rate * (1 + e)) + 0.4 * noise())
            x += 0.5 * noise() if i % 6000 < 300 else 0.0
            out.append(max(-1.0, min(1.0, x)))
    return out
write("sweep", sweep(1.0))
write("noise", [noise() for _ in range(2 * frames)])
write("drums", drums())
write("quiet", sweep(0.001))
write("square", [1.0 if ((i + 7 * c) // 55) % 2 else -1.0 for i in range(frames) for c in (0, 1)])
PY

settings=("--set 1=1 --set 2=0.7 --set 0=0.45" "--set 8=0.7 --set 7=0.3" "--set 6=0.8")
for build in "$a" "$b"; do
   mkdir -p "$work/$(basename "$build")-$([ "$build" = "$a" ] && echo a || echo b)"
done
for type in 0 1 2 3 4 5 6 7 8; do
   for filter in 0 0.25 0.5 0.75 1; do
      for s in 0 1 2; do
         for signal in sweep noise drums quiet square; do
            name="t${type}_f${filter}_s${s}_${signal}.wav"
            for side in a b; do
               build=$a; [ $side = b ] && build=$b
               echo "$build/claphost render $build/Scorchwire $work/$signal.wav $work/out-$side-$name" \
                  "--rate 48000 --block 256 --set 3=$filter --set 4=$(awk "BEGIN { print $type / 8 }")" \
                  "--set 5=0.7 ${settings[$s]}"
            done
         done
      done
   done
done | xargs -P 2 -I{} sh -c '{} > /dev/null 2>&1 || echo "failed: {}" >&2'

python3 - "$work" <<'PY'
import array, glob, math, os, sys
names = ["Overdrive", "Clip Inferno", "Hot Valve", "Ultracrunch", "Bit Reducer", "TurboFuzz", "RageClip",
         "Brutal Bill", "Quadrafuzz"]
def samples(path):
    with open(path, "rb") as f:
        data = f.read()
    at = 12
    while at + 8 <= len(data):
        size = int.from_bytes(data[at + 4:at + 8], "little")
        if data[at:at + 4] == b"data":
            return array.array("f", data[at + 8:at + 8 + size])
        at += 8 + size + (size & 1)
    return array.array("f")
largest, where, files = [0.0] * 9, [""] * 9, 0
for path in sorted(glob.glob(f"{sys.argv[1]}/out-a-*.wav")):
    name = os.path.basename(path)[6:]
    other = f"{sys.argv[1]}/out-b-{name}"
    type_ = int(name[1])
    files += 1
    x, y = samples(path), samples(other) if os.path.exists(other) else array.array("f")
    if len(x) != len(y) or not x:
        largest[type_], where[type_] = math.inf, name + " (not rendered alike)"
        continue
    for p, q in zip(x, y):
        if p != q and not (math.isnan(p) and math.isnan(q)):
            d = abs(p - q)
            if not d <= largest[type_]:
                largest[type_], where[type_] = d, name
for type_, name in enumerate(names):
    print(f"{name:13} largest difference {largest[type_]:.3g}  {where[type_]}")
print(f"all {files} renders: largest difference {max(largest):.3g}")
sys.exit(0 if files == 9 * 5 * 3 * 5 else 1)
PY
