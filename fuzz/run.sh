#!/usr/bin/env bash
# Fuzzes every built plug-in for a bounded time and fails on any finding.
#
#   fuzz/run.sh [-t SECONDS] [-j JOBS] [--merge | --replay] [PLUG-IN...]
#
#   -t SECONDS  fuzzing time per plug-in (default 20, or OPFX_FUZZ_SECONDS)
#   -j JOBS     plug-ins fuzzed at once (default: the cores, at most 4)
#   --merge     afterwards add what the run found, minimised, to fuzz/corpus/<plug-in>
#   --replay    no fuzzing: run the stored corpus and fuzz/crashes-found once
#   PLUG-IN     names such as noisegate; default: every .so in <build>/plugins
#
# A longer run is the same command with more time, e.g. fuzz/run.sh -t 3600 noisegate.
# Builds <build> = build-fuzz (or OPFX_FUZZ_BUILD) with clang first. Findings are
# kept in <build>/fuzz-findings/<plug-in>/ with the log beside them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${OPFX_FUZZ_BUILD:-$root/build-fuzz}
seconds=${OPFX_FUZZ_SECONDS:-20}
cores=$(nproc 2>/dev/null || echo 2)
jobs=$(( cores < 4 ? cores : 4 ))
mode=fuzz
names=()
while [ $# -gt 0 ]; do
  case $1 in
    -t) seconds=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    --merge) mode=merge; shift ;;
    --replay) mode=replay; shift ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) names+=("$1"); shift ;;
  esac
done

"$here/build.sh" address "$build"
host=$build/bin/opfx_fuzz_host

plugins=()
if [ ${#names[@]} -eq 0 ]; then
  plugins=("$build"/plugins/*.so)
  [ -e "${plugins[0]}" ] || { echo "fuzz: no plug-ins in $build/plugins" >&2; exit 1; }
else
  for name in "${names[@]}"; do plugins+=("$build/plugins/$name.so"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# The seed folders of a plug-in: the shared sessions and its own stored finds.
seeds_of() {
  echo "$here/corpus/common"
  [ -d "$here/corpus/$1" ] && echo "$here/corpus/$1"
  return 0
}

fuzz_one() {
  local so=$1 name
  name=$(basename "$so" .so)
  local findings=$build/fuzz-findings/$name work=$build/fuzz-corpus/$name
  local log=$findings/fuzz.log
  mkdir -p "$findings" "$work"
  local seeds
  mapfile -t seeds < <(seeds_of "$name")
  local status=0
  case $mode in
    fuzz)
      OPFX_FUZZ_PLUGIN=$so "$host" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work" "${seeds[@]}" >"$log" 2>&1 || status=$?
      ;;
    replay)
      local stored=()
      for file in "$here/crashes-found/$name"-*; do [ -f "$file" ] && stored+=("$file"); done
      { OPFX_FUZZ_PLUGIN=$so "$host" -runs=0 -timeout=30 "${seeds[@]}" &&
        if [ ${#stored[@]} -gt 0 ]; then OPFX_FUZZ_PLUGIN=$so "$host" -timeout=30 "${stored[@]}"; fi
      } >"$log" 2>&1 || status=$?
      ;;
    merge)
      mkdir -p "$here/corpus/$name"
      OPFX_FUZZ_PLUGIN=$so "$host" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -max_len=8192 \
        -artifact_prefix="$findings/" "$work" "${seeds[@]}" >"$log" 2>&1 || status=$?
      if [ $status -eq 0 ]; then
        OPFX_FUZZ_PLUGIN=$so "$host" -merge=1 "$here/corpus/$name" "$work" >>"$log" 2>&1 || status=$?
      fi
      ;;
  esac
  if [ $status -eq 0 ]; then
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "$name: clean${runs:+ ($runs inputs)}"
    echo pass >"$results/$name"
  else
    echo "$name: FINDING (exit $status), log $log"
    grep -E '==opfx-fuzz==|ERROR: |runtime error|SUMMARY|^artifact_prefix|Test unit written' "$log" | head -8 | sed 's/^/    /'
    echo fail >"$results/$name"
  fi
}

for so in "${plugins[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$so" &
done
wait

passed=$(cat "$results"/* | grep -cx pass || true)
failed=$(cat "$results"/* | grep -cx fail || true)
echo "fuzz ($mode, ${seconds}s each): $passed plug-in(s) clean, $failed with findings"
[ "$failed" -eq 0 ]
