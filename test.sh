#!/usr/bin/env bash
# The whole test suite: unit and end-to-end tests in a normal and an
# address/undefined-sanitizer build, then the robustness checks (fuzzing through
# the host interface, threads, leaks, long silence). The check in a real host
# (Ardour) has its own command: tools/realhost-check.sh.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh --tests
jobs=$(nproc 2>/dev/null || echo 2)

echo "== normal build"
tools/build.sh build
ctest --test-dir build -j "$jobs" --output-on-failure -LE realhost

echo "== address and undefined-behaviour sanitizers"
tools/build.sh build-asan -DOPFX_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure -LE realhost

echo "== the shared wave table built by concurrent oscillators, thread sanitizer"
cmake -S . -B build-tsan-dsp -G Ninja -DOPFX_TSAN=ON -DOPFX_BUILD_HOST_TOOLS=OFF >/dev/null
cmake --build build-tsan-dsp --target dsp_wave_table_tsan_tests -j "$jobs" >/dev/null
ctest --test-dir build-tsan-dsp -L tsan --output-on-failure

echo "== a new effect from a copied folder, found through its catalogue entry alone"
tests/catalogue/copied_effect_check.sh

tests/cross/check.sh

echo "== robustness"
fuzz/check-all.sh
