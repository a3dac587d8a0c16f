#!/usr/bin/env bash
# Renders the built-in test material through every plug-in of the suite and
# writes the results (audio, plots, a preset file per plug-in with the setting
# that shows its effect, and a summary table) to out/demo/.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh
tools/build.sh build -DCMAKE_BUILD_TYPE=Release -DOPFX_BUILD_TESTS=OFF
build/bin/opfx demo "${1:-out/demo}" --overwrite
