#!/usr/bin/env bash
# Scorchwire beside the distortions Debian ships, on this machine: stereo at 48 kHz in blocks of
# 256, medians of interleaved rounds. LV2 peers through lv2bench (10 s of audio); the mono guitarix
# ones count twice for a stereo equivalent. Each Scorchwire type at DRIVE 0.7, other parameters at
# their defaults, and in the worst case (DoubleLP pre-filter, PUNCH 0.7, absorption 0.3), through
# claphost bench. Not part of scripts/test: figures need a quiet machine.
# Usage: bench/peers.sh [ROUNDS] [CLAPHOST BUNDLE [BASELINE_CLAPHOST BASELINE_BUNDLE]]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
claphost=${2:-build/claphost} bundle=${3:-build/Scorchwire}
baseClaphost=${4:-} baseBundle=${5:-}

need=()
for p in lilv-utils calf-plugins guitarix-lv2; do
   dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if ((${#need[@]})); then
   sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
   $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >&2
fi

types=("Overdrive" "Clip Inferno" "Hot Valve" "Ultracrunch" "Bit Reducer" "TurboFuzz" "RageClip" "Brutal Bill" "Quadrafuzz")
declare -A peers=(
   ["Calf Saturator"]="http://calf.sourceforge.net/plugins/Saturator 1"
   ["guitarix fuzz face (stereo eq.)"]="http://guitarix.sourceforge.net/plugins/gx_fuzzface_#_fuzzface_ 2"
   ["guitarix multiband distortion (stereo eq.)"]="http://guitarix.sourceforge.net/plugins/gx_mbdistortion_#_mbdistortion_ 2"
)
declare -A figures

# Real-time factor of 10 s of audio from lv2bench's seconds, times the channel factor.
lv2Factor() {
   local seconds
   seconds=$(lv2bench -b 256 -n 480000 "$1" 2>/dev/null | awk 'NF == 2 { s = $1 } END { print s }')
   awk -v s="$seconds" -v k="$2" 'BEGIN { printf "%.1f", 10 / (s * k) }'
}
# The worst case's settings: pre-filter type DoubleLP, PUNCH 0.7, absorption 0.3.
worstCase=(--set 3=1 --set 8=0.7 --set 7=0.3)
claphostFactor() {
   "$1" bench "$2" --rate 48000 --block 256 --seconds 10 --set 5=0.7 --set "4=$3" "${@:4}" 2>/dev/null |
      tail -1 | awk '{ printf "%.1f", $1 }'
}

for ((r = 0; r < rounds; ++r)); do
   for name in "${!peers[@]}"; do
      read -r uri k <<<"${peers[$name]}"
      figures[$name]+="$(lv2Factor "$uri" "$k") "
   done
   for t in "${!types[@]}"; do
      value=$(awk -v t="$t" 'BEGIN { printf "%.6f", t / 8 }')
      figures["Scorchwire ${types[$t]}"]+="$(claphostFactor "$claphost" "$bundle" "$value") "
      figures["worst Scorchwire ${types[$t]}"]+="$(claphostFactor "$claphost" "$bundle" "$value" "${worstCase[@]}") "
      if [ -n "$baseBundle" ]; then
         figures["baseline ${types[$t]}"]+="$(claphostFactor "$baseClaphost" "$baseBundle" "$value") "
         figures["worst baseline ${types[$t]}"]+="$(claphostFactor "$baseClaphost" "$baseBundle" "$value" "${worstCase[@]}") "
      fi
   done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf '| %s | %s |\n|---|---|\n' "stereo, 48 kHz, block 256 ($rounds rounds)" "real-time factor (median)"
for name in "${!peers[@]}"; do printf '| %s | %s× |\n' "$name" "$(median <<<"${figures[$name]}")"; done
for t in "${types[@]}"; do
   for case in "" "worst "; do
      line="| Scorchwire $t, DRIVE 0.7${case:+, worst case} | $(median <<<"${figures["${case}Scorchwire $t"]}")×"
      [ -n "$baseBundle" ] && line+=" (baseline $(median <<<"${figures["${case}baseline $t"]}")×)"
      echo "$line |"
   done
done
