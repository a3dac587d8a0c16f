#!/usr/bin/env bash
# Whole-file rendering, our command-line host against sox running its nearest
# effect (the sox peer in the build's catalogue) on the same 60-second 44.1 kHz
# float file. Runs the two alternately, repeatedly, and writes the median of the
# pairwise time ratios (ours ÷ sox) per plug-in, one "<plug-in> <ratio>" line
# each, to the output file.
#
#   bench/versus-sox.sh BUILD_DIR OUT_FILE [ROUNDS]
set -euo pipefail
build=$1
out=$2
rounds=${3:-5}
opfx=$build/bin/opfx
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# plug-in | input | sox effect chain: each catalogued deliverable with its sox
# peer, fed mono or stereo as it has inputs, then the do-nothing plug-in against
# a plain sox copy.
catalogue=$build/catalogue/catalogue.txt
[ -f "$catalogue" ] || { echo "versus-sox: $catalogue is missing; configure the build first" >&2; exit 1; }
peers=()
while IFS=$'\t' read -r plugin _ inputs _ _ _ _ chain; do
  [ -n "$chain" ] || continue
  peers+=("$plugin|$([ "$inputs" = 1 ] && echo mono || echo stereo)|$chain")
done < <(grep -v '^#' "$catalogue")
peers+=("passthrough|stereo|")

sox -n -r 44100 -c 1 -b 32 -e floating-point "$work/mono.wav" synth 60 pinknoise vol 0.5
sox -n -r 44100 -c 2 -b 32 -e floating-point "$work/stereo.wav" synth 60 pinknoise vol 0.5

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
