#!/usr/bin/env bash
# The robustness checks of every built plug-in, bounded for CI:
#   1. fuzzing through the host interface under address and undefined-behaviour
#      sanitizers (fuzz/run.sh, OPFX_FUZZ_SECONDS per plug-in, default 20)
#   2. many instances on several threads at once under the thread sanitizer
#   3. open/close and load/unload cycles under the leak sanitizer, heap and
#      resident memory flat
#   4. a burst and then a long silence: every output ends in exact zeros
#   5. one instance driven by an audio thread and an automation thread at once
#      (parameters, programs, texts while it processes), under the address and
#      the thread sanitizer (OPFX_SHARED_SECONDS per plug-in and rate, default 0.5)
#   6. NaN and infinite input samples and hostile parameter values at sample
#      rates from 1 Hz to 1411.2 kHz: output finite and at most +40 dBFS again
#      after suspend, resume and a program change at the latest
#   7. no heap allocation in setParameter, setProgram or the processing after them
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

tsan_options=${TSAN_OPTIONS:-halt_on_error=0:exitcode=66:second_deadlock_stack=1}
echo "== many instances on several threads, thread sanitizer"
if "$here/build.sh" thread "$tsan_build"; then
  tsan_built=1
  TSAN_OPTIONS=$tsan_options "$tsan_build/bin/opfx_threads_check" --threads 4 --rounds 3 "$tsan_build/plugins"
  count $? "the thread check"
else
  tsan_built=0
  count 1 "the thread-sanitizer build"
fi

echo "== open/close and load/unload cycles, leak sanitizer"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$fuzz_build/bin/opfx_leak_check" --cycles 200 --reloads 20 "$fuzz_build/plugins"
count $? "the leak check"

echo "== a burst, then a long silence: outputs end in exact zeros"
"$fuzz_build/bin/opfx_silence_check" --seconds 40 "$fuzz_build/plugins"
count $? "the silence check"

# Leaks are the leak check's; the checks below report everything else the
# sanitizers see.
host_asan_options=${ASAN_OPTIONS:-detect_leaks=0}
shared_seconds=${OPFX_SHARED_SECONDS:-0.5}
echo "== one instance, audio and automation threads at once (${shared_seconds} s per rate), address sanitizer"
ASAN_OPTIONS=$host_asan_options "$fuzz_build/bin/opfx_shared_instance_check" --seconds "$shared_seconds" "$fuzz_build/plugins"
count $? "the shared-instance check under the address sanitizer"
echo "== one instance, audio and automation threads at once (${shared_seconds} s per rate), thread sanitizer"
if [ "$tsan_built" -eq 1 ]; then
  TSAN_OPTIONS=$tsan_options "$tsan_build/bin/opfx_shared_instance_check" --seconds "$shared_seconds" "$tsan_build/plugins"
  count $? "the shared-instance check under the thread sanitizer"
else
  count 1 "the shared-instance check under the thread sanitizer (no build)"
fi

echo "== NaN and infinite samples, hostile parameter values, and the way back"
ASAN_OPTIONS=$host_asan_options "$fuzz_build/bin/opfx_poison_check" --brief "$fuzz_build/plugins"
count $? "the poison check"

echo "== no allocation in parameter moves, program changes and the processing after them"
ASAN_OPTIONS=$host_asan_options "$fuzz_build/bin/opfx_settings_allocation_check" "$fuzz_build/plugins"
count $? "the settings allocation check"

echo "== the checks catch planted faults"
"$here/selftest/run.sh" "$fuzz_build" "$tsan_build"
count $? "the self-test"

echo "robustness: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
