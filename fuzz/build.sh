#!/usr/bin/env bash
# Configures and builds one robustness build, quietly unless it fails:
#   fuzz/build.sh address <dir>   clang: libFuzzer, address and undefined-behaviour sanitizers
#   fuzz/build.sh thread <dir>    g++: thread sanitizer
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kind=$1
dir=$2
jobs=${OPFX_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}
options=(-G Ninja -DOPFX_ROBUSTNESS="$kind")
if [ "$kind" = address ]; then
  if ! command -v clang++ >/dev/null || ! clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a | grep -q /; then
    echo "fuzz: needs clang with libFuzzer (Debian: clang libclang-rt-14-dev; tools/setup-debian.sh installs them)" >&2
    exit 1
  fi
  [ -f "$dir/CMakeCache.txt" ] || options+=(-DCMAKE_CXX_COMPILER=clang++)
else
  # g++ links its sanitizer runtime into each plug-in, which the plug-ins'
  # no-undefined-symbols link rule needs.
  [ -f "$dir/CMakeCache.txt" ] || options+=(-DCMAKE_CXX_COMPILER=g++)
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$here" -B "$dir" "${options[@]}" && cmake --build "$dir" -j "$jobs"; } >"$log" 2>&1; then
  tail -40 "$log" >&2
  echo "fuzz: building $dir failed" >&2
  exit 1
fi
