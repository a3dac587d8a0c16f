#!/usr/bin/env bash
# Builds the benchmarks, runs them in-process and side by side with sox, and
# prints the report table (also written to out/bench/report.md).
#
#   bench/run.sh [benchmark flags...]     e.g. --benchmark_min_time=0.2
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh --tests
build=build-release
tools/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DOPFX_BUILD_BENCH=ON -DOPFX_BUILD_TESTS=OFF
mkdir -p out/bench
bench/versus-sox.sh "$build" out/bench/sox.txt
"$build/bin/opfx_bench" --table out/bench/report.md --sox out/bench/sox.txt \
  --benchmark_out=out/bench/results.json --benchmark_out_format=json "$@"
{
  echo
  echo "Measured on: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores, $(uname -sr), $(date -u +%Y-%m-%d)"
} | tee -a out/bench/report.md
