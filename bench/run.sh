#!/usr/bin/env bash
# Builds the benchmarks, runs them in-process, then side by side with sox and
# with Debian's VST plug-ins that do the same jobs, and prints the report (also
# written to out/bench/report.md).
#
#   bench/run.sh [benchmark flags...]     e.g. --benchmark_min_time=0.2
# OPFX_BENCH_BUILD names the build folder (default build-release).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh --tests
build=${OPFX_BENCH_BUILD:-build-release}
tools/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DOPFX_BUILD_BENCH=ON -DOPFX_BUILD_TESTS=OFF
mkdir -p out/bench
bench/versus-sox.sh "$build" out/bench/sox.txt
bench/versus-peers.sh "$build" out/bench/peers.md
"$build/bin/opfx_bench" --table out/bench/report.md --sox out/bench/sox.txt \
  --benchmark_out=out/bench/results.json --benchmark_out_format=json "$@"
{
  echo
  echo "Plug-in time inside opfx, ours at the heavy setting ÷ a Debian VST plug-in doing the same job:"
  echo
  cat out/bench/peers.md
  echo
  echo "Measured on: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores, $(uname -sr), $(date -u +%Y-%m-%d)"
} | tee -a out/bench/report.md
