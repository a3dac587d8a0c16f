#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tools and the tests need, when
# they are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libbenchmark-dev          # tests and benchmarks
  libsndfile1-dev libcli11-dev           # command-line host: audio files, arguments
  libfftw3-dev libcairo2-dev             # response plots
  clang libclang-rt-14-dev               # fuzzing and the thread sanitizer
  fonts-dejavu-core                      # the text in the plots
  locales-all                            # texts are checked under a decimal-comma locale
  sox                                    # side-by-side benchmark
  dpf-plugins-vst lsp-plugins-vst        # other makers' plug-ins the host is tested with
  dragonfly-reverb-vst zam-plugins
)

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
