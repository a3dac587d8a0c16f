#!/usr/bin/env bash
# Whole-file rendering, our command-line host against sox running its nearest
# effect on the same 60-second 44.1 kHz float file. Runs the two alternately,
# repeatedly, and writes the median of the pairwise time ratios (ours ÷ sox) per
# plug-in, one "<plug-in> <ratio>" line each, to the output file.
#
#   bench/versus-sox.sh BUILD_DIR OUT_FILE [ROUNDS]
set -euo pipefail
build=$1
out=$2
rounds=${3:-5}
opfx=$build/bin/opfx
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sox -n -r 44100 -c 1 -b 32 -e floating-point "$work/mono.wav" synth 60 pinknoise vol 0.5
sox -n -r 44100 -c 2 -b 32 -e floating-point "$work/stereo.wav" synth 60 pinknoise vol 0.5

# plug-in | input | sox effect chain
peers=(
  "simplechorus|mono|chorus 0.7 0.9 25 0.5 0.5 2 -t channels 2"
  "widechorus|stereo|chorus 0.6 0.9 25 0.4 0.5 2 -t"
  "splitchorus|mono|highpass 50 lowpass 5000 chorus 0.6 0.9 25 0.4 0.5 2 -t 32 0.4 0.8 1.5 -s channels 2"
  "sweepflanger|stereo|flanger 0 2 50 71 0.5 triangle 25 lin"
  "flutterecho|mono|echos 0.8 0.7 300 0.4 150 0.3 channels 2"
  "fxchain|mono|phaser 0.8 0.74 3 0.4 0.5 -t echo 0.8 0.88 300 0.4 chorus 0.7 0.9 25 0.4 0.5 2 -t channels 2"
  "ambience|mono|reverb -w 50 50 100 0 20 0 channels 2"
  "stagephaser|mono|phaser 0.8 0.74 3 0.4 0.5 -t channels 2"
  "paraeq|mono|bass 4 250 equalizer 500 1o 3 equalizer 3000 1o -3 treble -2 8000"
  "graphiceq|mono|equalizer 80 1o 3 equalizer 160 1o -2 equalizer 320 1o 1 equalizer 640 1o -1 equalizer 1280 1o 2 equalizer 2560 1o -3 equalizer 5120 1o 1"
  "toneeq|mono|bass 3 80 equalizer 1000 1o 2 treble -3 10000"
  "leveler|stereo|compand 0.01,0.1 6:-24,-24,0,-18 0 -90 0"
  "noisegate|stereo|compand 0.002,0.1 -95,-215,-35,-35 0 -90 0"
  "peaklimiter|stereo|compand 0,0.1 -12,-12,0,-12 0 -90 0"
  "passthrough|stereo|"
)

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }' 
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$out"
for peer in "${peers[@]}"; do
  IFS='|' read -r plugin input chain <<<"$peer"
  if [ "$plugin" = passthrough ]; then
    so=$build/testplugins/passthrough.so
  else
    so=$build/plugins/$plugin.so
  fi
  [ -f "$so" ] || continue
  ratios=()
  for ((round = 0; round < rounds; round++)); do
    ours=$(seconds "$opfx" render "$so" "$work/$input.wav" "$work/ours.wav" --tail 0 --quiet --overwrite)
    # shellcheck disable=SC2086 # the chain is a list of sox words
    theirs=$(seconds sox --single-threaded "$work/$input.wav" "$work/sox.wav" $chain)
    ratios+=("$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')")
  done
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  printf '%s %.3f\n' "$plugin" "$ratio" | tee -a "$out"
done
