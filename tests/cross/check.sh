#!/usr/bin/env bash
# The plug-ins built for 64-bit ARM give the same output, bit for bit, as on
# x86-64: cross-builds the plug-ins and the golden check with Debian's cross
# compiler, makes sure no multiply and add were fused into one instruction,
# and runs the check under user-mode emulation against the golden hashes the
# x86-64 tests hold. Skips, saying so, where the cross tools are
# missing (Debian: g++-aarch64-linux-gnu, qemu-user or qemu-user-static,
# libc6-arm64-cross).
#
#   tests/cross/check.sh [BUILD_DIR]      (default: build-arm64)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-arm64}
target_root=/usr/aarch64-linux-gnu

echo "== the plug-ins cross-built for 64-bit ARM, golden hashes under emulation"
emulator=$(command -v qemu-aarch64 || command -v qemu-aarch64-static || true)
missing=()
command -v aarch64-linux-gnu-g++ >/dev/null || missing+=(g++-aarch64-linux-gnu)
[ -n "$emulator" ] || missing+=(qemu-user)
[ -e "$target_root/lib/ld-linux-aarch64.so.1" ] || missing+=(libc6-arm64-cross)
if [ ${#missing[@]} -gt 0 ]; then
  echo "cross check: skipped, missing ${missing[*]}"
  exit 0
fi

jobs=$(nproc 2>/dev/null || echo 2)
# The optimisation of the x86-64 build, without its debugging information.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" >/dev/null
if ! log=$(cmake --build "$build" --target opfx_golden_check -j "$jobs" 2>&1); then
  echo "$log"
  exit 1
fi
# A fused multiply-add rounds once where the source rounds twice; the build
# keeps them out, and the golden cases might not show one that slipped in.
fused=0
for plugin in "$build"/plugins/*.so; do
  count=$(aarch64-linux-gnu-objdump -d --no-show-raw-insn "$plugin" | grep -cE '\sf(n)?m(add|sub|la|ls)\s' || true)
  if [ "$count" -gt 0 ]; then
    echo "cross check: $(basename "$plugin") holds $count fused multiply-add instructions"
    fused=1
  fi
done
"$emulator" -L "$target_root" "$build/opfx_golden_check" "$build/plugins"
[ "$fused" -eq 0 ]
