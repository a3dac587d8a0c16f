#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the demo need, when they are
# missing, and with --tests also those of the tests: tools/setup-debian.sh [--tests].
# Uses sudo when not run as root.
set -euo pipefail

# What the build, the command-line host and the demo need.
packages=(
  build-essential cmake ninja-build pkg-config git
  libsndfile1-dev libcli11-dev           # command-line host: audio files, arguments
  nlohmann-json3-dev                     # command-line host: --json output
  libfftw3-dev libcairo2-dev             # response plots
  fonts-dejavu-core                      # the text in the plots
  lv2-dev                                # the LV2 builds of the plug-ins
)
# With --tests, also what the tests, the robustness checks and the benchmarks need.
if [ "${1:-}" = --tests ]; then
  packages+=(
    libgtest-dev libbenchmark-dev        # tests and benchmarks
    clang libclang-rt-14-dev             # fuzzing and the thread sanitizer
    locales-all                          # texts are checked under a decimal-comma locale
    sox                                  # side-by-side benchmark
    dpf-plugins-vst lsp-plugins-vst      # other makers' plug-ins the host is tested with
    dragonfly-reverb-vst zam-plugins
    g++-aarch64-linux-gnu qemu-user libc6-arm64-cross   # the 64-bit ARM cross check
    lilv-utils lv2file sordi             # LV2 bundles checked with LV2's own tools
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
echo "setup: installing ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
