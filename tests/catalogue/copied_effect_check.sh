#!/usr/bin/env bash
# A new effect needs nothing outside its own folder. In a copy of the source tree this adds
# effects/copychorus, a copy of simplechorus under a new deliverable name and unique ID, and
# then checks that the build makes it, `opfx list` finds it, the catalogue's suites test it,
# `opfx render` and `opfx plot` handle it with its own tail and view, and the benchmark runs it.
#
#   tests/catalogue/copied_effect_check.sh [work folder]   (default: a new temporary folder)
set -euo pipefail
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-}
if [[ -z $work ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
jobs=$(nproc 2>/dev/null || echo 2)
tree=$work/tree
build=$work/build

fail() { echo "copied effect: $*" >&2; exit 1; }

# The tree as it stands, as git sees it: tracked and new files that exist, nothing ignored
# such as build folders.
mkdir -p "$tree"
(cd "$source_tree" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [[ -f $file ]] && printf '%s\0' "$file"; done |
  xargs -0 cp --parents -t "$tree") || fail "could not copy the source tree"

copy=$tree/effects/copychorus
cp -r "$tree/effects/simplechorus" "$copy"
# The deliverable's name and its unique ID, everywhere in its folder, and a tail and a plot
# view of its own, so that the checks below can tell its entry from simplechorus's.
grep -rl . "$copy" | xargs sed -i -e 's/effects\/simplechorus\//effects\/copychorus\//g' \
  -e 's/opfx_catalogue_entry(simplechorus/opfx_catalogue_entry(copychorus/' \
  -e 's/opfx_catalogue_heavy(simplechorus/opfx_catalogue_heavy(copychorus/' \
  -e 's/opfx_add_plugin(simplechorus/opfx_add_plugin(copychorus/' \
  -e 's/Kq4d/Zc9t/g' \
  -e 's/EFFECT "one-voice chorus"/EFFECT "copied chorus"/' \
  -e 's/TAIL_SECONDS 0\.65/TAIL_SECONDS 0.9/' \
  -e 's/PLOT spectrogram/PLOT decay/'
grep -q 'opfx_add_plugin(copychorus' "$copy/CMakeLists.txt" || fail "the copy's CMakeLists.txt was not renamed"

echo "-- building the copied effect, opfx, the catalogue tests and the benchmark"
cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOPFX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target copychorus opfx catalogue_tests opfx_bench >/dev/null
plugin=$build/plugins/copychorus.so
[[ -f $plugin ]] || fail "the build made no copychorus.so"

echo "-- listed"
"$build/bin/opfx" list "$build/plugins" | grep -q 'copychorus' || fail "opfx list does not show it"
"$build/bin/opfx" info "$plugin" | grep -q 'Zc9t' || fail "opfx info does not show its unique ID"

echo "-- tested by the catalogue's suites"
"$build/bin/catalogue_tests" --gtest_brief=1 --gtest_filter='*copychorus*:Catalogue.*' >/dev/null ||
  fail "the catalogue's suites fail for it"
"$build/bin/catalogue_tests" --gtest_list_tests | grep -q copychorus || fail "the catalogue's suites leave it out"

echo "-- rendered with its own tail, plotted with its own view"
python3 - "$work/in.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(44100)
    out.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / 44100)))
                             for i in range(22050)))
PY
"$build/bin/opfx" render "$plugin" "$work/in.wav" "$work/out.wav" >"$work/render.txt" 2>&1 ||
  { cat "$work/render.txt"; fail "opfx render fails"; }
grep -q '0\.900 s tail' "$work/render.txt" || { cat "$work/render.txt"; fail "the render does not ring out for its 0.9 s"; }
"$build/bin/opfx" plot "$plugin" "$work/default.png" >/dev/null || fail "opfx plot fails"
"$build/bin/opfx" plot "$plugin" "$work/decay.png" --view decay >/dev/null || fail "opfx plot --view decay fails"
cmp -s "$work/default.png" "$work/decay.png" || fail "its plot is not the decay view its entry names"

echo "-- benchmarked"
"$build/bin/opfx_bench" --benchmark_filter='^copychorus/process/heavy' --benchmark_min_time=0.01 \
  >"$work/bench.txt" 2>&1 || { cat "$work/bench.txt"; fail "the benchmark fails"; }
grep -q 'copychorus/process/heavy/512' "$work/bench.txt" || { cat "$work/bench.txt"; fail "the benchmark leaves it out"; }

echo "copied effect: built, listed, tested, rendered, plotted and benchmarked from its folder alone"
