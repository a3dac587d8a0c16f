#!/usr/bin/env bash
# realhost-check.sh [--build DIR] [--jobs N] [PLUGIN.so ...]
#
# Checks every built plug-in in a real host, Debian's Ardour 7, run without a
# display: Ardour's scanner accepts it with its unique ID and channel counts,
# and Ardour's renders of a test signal (default program, several parameter
# settings, mono and stereo tracks, 44.1 and 48 kHz) equal, within 1e-6, what
# our host library gives when it drives the plug-in the way Ardour did (same
# calls, silent pre-roll, channel wiring), and `opfx render` gives it too;
# Ardour offers every parameter for automation. The LV2 bundle of each
# deliverable (DIR/lv2) is loaded, automated and rendered there as well, and its
# renders equal `opfx render` of the VST library. With all plug-ins it also
# checks that `cmake --install` puts them in one folder in which Ardour finds
# them. See tools/realhost/check-plugin.sh and
# check-install.sh.
#
# Without --build it configures and builds build-realhost with
# -DOPFX_CURRENT_HOSTS=ON (Ardour uses only VST plug-ins that announce
# processReplacing). Without plug-in arguments it checks all of DIR/plugins.
# At most N (default 4) plug-ins are checked at once; each check runs one
# Ardour process at a time. Files of every run stay in DIR/realhost/.
#
# Exit: 0 all passed, 1 something failed, 77 skipped (no Ardour, a sanitizer
# build, or no plug-in announces processReplacing), 2 usage.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build= jobs=4 plugins=()
while [ $# -gt 0 ]; do
	case $1 in
	--build) build=$2; shift 2 ;;
	--jobs) jobs=$2; shift 2 ;;
	-h | --help) sed -n 2,20p "$0"; exit 0 ;;
	-*) echo "realhost-check: unknown option $1" >&2; exit 2 ;;
	*) plugins+=("$1"); shift ;;
	esac
done

. "$root/tools/realhost/ardour.sh"
if ! ardour_find; then
	echo "realhost-check: SKIPPED: Ardour is not installed (DEBIAN_FRONTEND=noninteractive apt-get install -y ardour)"
	exit 77
fi
if [ -z "$build" ]; then
	build=$root/build-realhost
	"$root/tools/build.sh" "$build" -DOPFX_CURRENT_HOSTS=ON >/dev/null || {
		echo "realhost-check: the build in $build failed" >&2
		exit 1
	}
fi
build=$(cd "$build" && pwd)
if grep -q '^OPFX_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
	echo "realhost-check: SKIPPED: $build is a sanitizer build; Ardour cannot load its plug-ins"
	exit 77
fi
for tool in bin/opfx bin/realhost_replay testplugins/realhost_recorder.so; do
	[ -e "$build/$tool" ] || { echo "realhost-check: $build/$tool is missing; build the tree first" >&2; exit 1; }
done
all=0
[ ${#plugins[@]} -gt 0 ] || { all=1; plugins=("$build"/plugins/*.so); }
[ -e "${plugins[0]}" ] || { echo "realhost-check: no plug-ins in $build/plugins" >&2; exit 1; }

work=$build/realhost
mkdir -p "$work"
echo "realhost-check: Ardour $ARDOUR_VERSION, ${#plugins[@]} plug-in(s) from $build, $jobs at a time"
printf '%s\n' "${plugins[@]}" |
	xargs -d '\n' -P "$jobs" -I{} "$root/tools/realhost/check-plugin.sh" {} "$build" "$work" | tee "$work/results.txt"

if [ $all = 1 ]; then
	"$root/tools/realhost/check-install.sh" "$build" "$work" | tee -a "$work/results.txt"
	built=$(for p in "${plugins[@]}"; do basename "$p" .so; done)
	missing=$(awk -F '\t' 'NF && $1 !~ /^#/ { print $1 }' "$build/catalogue/catalogue.txt" | grep -vxF "$built" | tr '\n' ' ')
	[ -n "$missing" ] && echo "realhost-check: not built, so not checked: $missing"
fi
passed=$(grep -c '^PASS' "$work/results.txt")
failed=$(grep -c '^FAIL' "$work/results.txt")
skipped=$(grep -c '^SKIP' "$work/results.txt")
echo "realhost-check: $passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ] || exit 1
[ "$passed" -gt 0 ] || exit 77
