#!/usr/bin/env bash
# Proves that the checks catch what they are there to catch, on plug-ins with
# planted faults: the fuzz host gets one crafted input per kind of fault against
# faulty.so and must report each with the right message, and no fault for a
# clean session; the leak check must report careless.so's leak, the allocation
# check its growing list of parameter moves, the poison check its state that
# nothing clears, and (with a thread build) the thread check its shared counter
# and the shared-instance check its gain written while the audio thread reads it.
#   fuzz/selftest/run.sh <fuzz build> [<thread build>]
set -uo pipefail
fuzz_build=$1
tsan_build=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect_finding <what> <text the report must hold> <command...>
expect_finding() {
  local what=$1 expected=$2
  shift 2
  if "$@" >"$work/log" 2>&1; then
    echo "selftest: $what went unnoticed"; failed=1
  elif ! grep -qF "$expected" "$work/log"; then
    echo "selftest: $what reported without '$expected':"; tail -5 "$work/log"; failed=1
  fi
}

fuzz() {
  printf "$1" >"$work/input"
  OPFX_FUZZ_PLUGIN=$fuzz_build/selftest/faulty.so "$fuzz_build/bin/opfx_fuzz_host" "$work/input"
}

# Inputs in the fuzz host's encoding (fuzz_input.cpp, fuzz_host.cpp).
expect_finding "a text written past its terminator" "wrote 1 byte(s) after the terminator" fuzz '\x05\x02\x02'
expect_finding "an unterminated text" "text not terminated within the host's 256-byte buffer" fuzz '\x05\x02\x03'
expect_finding "a text written past the host's block" "AddressSanitizer: heap-buffer-overflow" fuzz '\x05\x02\x04'
expect_finding "an allocation while processing" "allocated heap memory after the instance's first block" fuzz '\x09\x20\x01\x00\x00'
expect_finding "a float-to-int overflow" "is outside the range of representable values" fuzz '\x06\x17'
expect_finding "a parameter read past the end" "getParameter of index 5 outside" fuzz '\x02\x07'
if ! fuzz '\x05\x02\x05\x0f\x09\x20\x00\x00\x00' >"$work/log" 2>&1; then
  echo "selftest: a clean session was reported:"; tail -5 "$work/log"; failed=1
fi

expect_finding "a leak per instance" "bytes more live heap after 5 open/close cycles" \
  "$fuzz_build/bin/opfx_leak_check" --cycles 5 --reloads 2 "$fuzz_build/selftest/careless.so"
grep -qF "LeakSanitizer: detected memory leaks" "$work/log" ||
  { echo "selftest: the leak sanitizer missed the leak"; failed=1; }
expect_finding "an allocation in setParameter" 'setParameter(0 "", 0) made' \
  "$fuzz_build/bin/opfx_settings_allocation_check" "$fuzz_build/selftest/careless.so"
expect_finding "a NaN kept for good" "output still not finite after suspend, resume and a program change" \
  "$fuzz_build/bin/opfx_poison_check" --brief "$fuzz_build/selftest/careless.so"
if [ -n "$tsan_build" ]; then
  # The thread sanitizer sees a race only when the two accesses happen to fall
  # close together in time, which on a loaded machine may take a few tries.
  raced=0
  for attempt in 1 2 3 4 5; do
    "$tsan_build/bin/opfx_threads_check" --rounds 3 "$tsan_build/selftest/careless.so" >"$work/log" 2>&1
    if grep -qF "ThreadSanitizer: data race" "$work/log"; then raced=1; break; fi
  done
  [ $raced -eq 1 ] || { echo "selftest: a data race between instances went unnoticed"; failed=1; }
  raced=0
  for attempt in 1 2 3 4 5; do
    TSAN_OPTIONS=halt_on_error=0:exitcode=66 "$tsan_build/bin/opfx_shared_instance_check" --seconds 0.3 \
      "$tsan_build/selftest/careless.so" >"$work/log" 2>&1
    if grep -qF "ThreadSanitizer: data race" "$work/log" && grep -q "setParameter.*careless_effect.cpp" "$work/log"; then
      raced=1; break
    fi
  done
  [ $raced -eq 1 ] || { echo "selftest: a data race on one instance between its audio and automation threads went unnoticed"; failed=1; }
fi

[ $failed -eq 0 ] && echo "selftest: every planted fault was reported"
exit $failed
