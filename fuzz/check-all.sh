#!/usr/bin/env bash
# The robustness checks of every built plug-in, bounded for CI:
#   1. fuzzing through the host interface under address and undefined-behaviour
#      sanitizers (fuzz/run.sh, OPFX_FUZZ_SECONDS per plug-in, default 20)
#   2. many instances on several threads at once under the thread sanitizer
#   3. open/close and load/unload cycles under the leak sanitizer, heap and
#      resident memory flat
#   4. a burst and then a long silence: every output ends in exact zeros
# and proves on plug-ins with planted faults that the checks find such faults.
# Builds build-fuzz (clang) and build-tsan (g++) beside the main build. Exits
# non-zero when any check fails; every check runs either way.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
fuzz_build=${OPFX_FUZZ_BUILD:-$root/build-fuzz}
tsan_build=${OPFX_TSAN_BUILD:-$root/build-tsan}
passed=0
failed=0
count() {
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "robustness: $2 failed" >&2; fi
}

echo "== fuzzing every plug-in (${OPFX_FUZZ_SECONDS:-20} s each)"
OPFX_FUZZ_BUILD=$fuzz_build "$here/run.sh" -t "${OPFX_FUZZ_SECONDS:-20}"
count $? "fuzzing"


echo "== many instances on several threads, thread sanitizer"
if "$here/build.sh" thread "$tsan_build"; then
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=0:exitcode=66:second_deadlock_stack=1} \
    "$tsan_build/bin/opfx_threads_check" --threads 4 --rounds 3 "$tsan_build/plugins"
  count $? "the thread check"
else
  count 1 "the thread-sanitizer build"
fi

echo "== open/close and load/unload cycles, leak sanitizer"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$fuzz_build/bin/opfx_leak_check" --cycles 200 --reloads 20 "$fuzz_build/plugins"
count $? "the leak check"

echo "== the checks catch planted faults"
"$here/selftest/run.sh" "$fuzz_build" "$tsan_build"
count $? "the self-test"

echo "== a burst, then a long silence: outputs end in exact zeros"
"$fuzz_build/bin/opfx_silence_check" --seconds 40 "$fuzz_build/plugins"
count $? "the silence check"

echo "robustness: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
