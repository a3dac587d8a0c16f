#!/usr/bin/env bash
# Plug-in time in our command-line host, ours against a Debian VST plug-in that
# does the same job (packages lsp-plugins-vst, zam-plugins, dpf-plugins-vst,
# dragonfly-reverb-vst), on the same 60-second 44.1 kHz float file: ours at the
# heavy setting of its catalogue entry, the peer at the setting named beside
# it. Renders the two alternately, repeatedly, reads the time spent inside the
# plug-in from each render's summary, and writes a Markdown table of the median
# pairwise ratios (ours ÷ peer) to the output file. A peer that is not
# installed is skipped with a message.
#
#   bench/versus-peers.sh BUILD_DIR OUT_FILE [ROUNDS]
set -euo pipefail
build=$1
out=$2
rounds=${3:-5}
opfx=$build/bin/opfx
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

root=$(cd "$(dirname "$0")/.." && pwd)
lsp=/usr/lib/vst/lsp-plugins
# Every band of the 31-band equaliser (parameters 1 to 29) at +7.2 or -7.2 dB in turn.
zam_bands=$(for ((i = 1; i <= 29; i++)); do printf '%d=%s ' "$i" "$([ $((i % 2)) = 1 ] && echo 0.8 || echo 0.2)"; done)
# ours | peer file | peer's setting, in words | its parameters | input
pairs=(
  "paraeq|$lsp/para-equalizer-x16-mono.so|four bells at ±7.2 dB|ft_0=0.17 ft_1=0.17 ft_2=0.17 ft_3=0.17 f_0=0.3 f_1=0.45 f_2=0.6 f_3=0.75 g_0=0.6 g_1=0.4 g_2=0.6 g_3=0.4 q_0=0.01 q_1=0.01 q_2=0.01 q_3=0.01|mono"
  "flutterecho|/usr/lib/vst/ZamDelay-vst.so|feedback 0.7|Feedback=0.7|mono"
  "ambience|/usr/lib/vst/MaFreeverb-vst.so|default||mono"
  "peaklimiter|$lsp/limiter-stereo.so|threshold -9.6 dB|th=0.8|stereo"
  "graphiceq|/usr/lib/vst/ZamGEQ31-vst.so|every band at ±7.2 dB|$zam_bands|mono"
  "ambience|/usr/lib/lxvst/DragonflyHallReverb-vst.so|default||mono"
)

sox -n -r 44100 -c 1 -b 32 -e floating-point "$work/mono.wav" synth 60 pinknoise vol 0.5
sox -n -r 44100 -c 2 -b 32 -e floating-point "$work/stereo.wav" synth 60 pinknoise vol 0.5

# Our heavy setting as the catalogue entry gives it, one NAME=VALUE a line.
heavy_setting() {
  awk -v start="opfx_catalogue_heavy($1 heavy" '
    index($0, start) { taking = 1 }
    taking { line = $0; while (match(line, /"[^"]*"/)) { print substr(line, RSTART + 1, RLENGTH - 2); line = substr(line, RSTART + RLENGTH) } }
    taking && /\)/ { exit }' "$root/effects/$1/catalogue.cmake"
}

# Seconds inside the plug-in per second of audio, from the render summary's
# "N times faster than real time"; the settings come one NAME=VALUE (or NAME#K=VALUE for
# the K-th parameter of a repeated name) a line.
plugin_share() {
  local so=$1 input=$2 settings=$3 args=() setting
  while read -r setting; do
    [ -n "$setting" ] && args+=(-p "$setting")
  done <<<"$settings"
  "$opfx" render "$so" "$work/$input.wav" --null --tail 0 "${args[@]}" 2>/dev/null |
    sed -n 's/.*, \([0-9.]*\) times faster than real time.*/\1/p' | awk '{ print 1 / $1 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

{
  echo "| ours, heavy setting | peer, its setting | input | plug-in time, ours ÷ peer |"
  echo "|---|---|---|---|"
} > "$out"
for pair in "${pairs[@]}"; do
  IFS='|' read -r plugin peer peer_text theirs input <<<"$pair"
  ours=$(heavy_setting "$plugin")
  theirs=$(tr ' ' '\n' <<<"$theirs")
  if [ ! -f "$peer" ]; then
    echo "versus-peers: skipped $(basename "$peer"): not installed" >&2
    continue
  fi
  ratios=()
  for ((round = 0; round < rounds; round++)); do
    a=$(plugin_share "$build/plugins/$plugin.so" "$input" "$ours")
    b=$(plugin_share "$peer" "$input" "$theirs")
    [ -n "$a" ] && [ -n "$b" ] || { echo "versus-peers: no plug-in time from $plugin or $(basename "$peer")" >&2; continue 2; }
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')")
  done
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  printf '| %s | %s, %s | %s | %.2f |\n' "$plugin" "$(basename "$peer" .so)" "$peer_text" "$input" "$ratio" | tee -a "$out"
done
