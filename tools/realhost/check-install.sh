#!/usr/bin/env bash
# check-install.sh BUILD WORK -- installs BUILD into WORK/install (through
# DESTDIR, so nothing outside WORK is touched) and checks that every built
# plug-in lands in one plug-in folder (~/.vst, or <prefix>/lib/vst for a
# system install) and that Ardour, given that folder, lists each of them,
# except a plug-in whose unique ID an earlier one already has: Ardour ignores
# the second of two plug-ins with the same ID anywhere on its search path,
# and it refuses plug-ins that do not announce processReplacing. The LV2
# bundles, when built, land together in one LV2 folder (~/.lv2, or
# <prefix>/lib/lv2), in which Ardour, and lv2ls when installed, list every one.
# Prints one line: PASS|FAIL install: <detail>.
set -u
build=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/ardour.sh"
ardour_find || { echo "SKIP install: Ardour is not installed"; exit 0; }
dir=$work/install-check
rm -rf "$dir"
mkdir -p "$dir"
if ! DESTDIR=$dir/root cmake --install "$build" >"$dir/install.log" 2>&1; then
	echo "FAIL install: cmake --install fails: $(grep -m 2 -i error "$dir/install.log" | tr '\n' ' ')"
	exit 0
fi
folders=$(find "$dir/root" -name '*.so' -not -path '*.lv2/*' -printf '%h\n' | sort -u)
built=$(cd "$build/plugins" && ls *.so | sort)
if [ "$(printf '%s\n' "$folders" | wc -l)" != 1 ] || [ -z "$folders" ]; then
	echo "FAIL install: the plug-ins land in $(printf '%s\n' "$folders" | wc -l) folders: $(echo $folders)"
	exit 0
fi
installed=$(cd "$folders" && ls *.so | sort)
if [ "$installed" != "$built" ]; then
	echo "FAIL install: installed $(echo $installed), built $(echo $built)"
	exit 0
fi
where=${folders#"$dir/root"}

lv2_note=
if [ -d "$build/lv2" ]; then
	bundles=$(cd "$build/lv2" && ls -d *.lv2 | sort)
	lv2_folders=$(find "$dir/root" -name '?*.lv2' -type d -printf '%h\n' | sort -u)
	if [ "$(printf '%s\n' "$lv2_folders" | wc -l)" != 1 ] || [ -z "$lv2_folders" ]; then
		echo "FAIL install: the LV2 bundles land in $(printf '%s\n' "$lv2_folders" | grep -c .) folders: $(echo $lv2_folders)"
		exit 0
	fi
	if [ "$(cd "$lv2_folders" && ls -d *.lv2 | sort)" != "$bundles" ]; then
		echo "FAIL install: installed the LV2 bundles $(cd "$lv2_folders" && echo *.lv2), built $(echo $bundles)"
		exit 0
	fi
	lv2_note="; $(printf '%s\n' "$bundles" | wc -l) LV2 bundles in ${lv2_folders#"$dir/root"}"
	ln -s "$lv2_folders" "$dir/lv2"  # Ardour's LV2 path in this set-up (ardour_in)
	if command -v lv2ls >/dev/null; then
		found=$(LV2_PATH=$lv2_folders lv2ls | grep -c '^urn:opfx:')
		if [ "$found" != "$(printf '%s\n' "$bundles" | wc -l)" ]; then
			echo "FAIL install: lv2ls lists $found of the $(printf '%s\n' "$bundles" | wc -l) LV2 bundles"
			exit 0
		fi
		lv2_note="$lv2_note, which lv2ls lists"
	fi
fi

# Which plug-ins Ardour should list: the first of each unique ID in file-name order.
expected=() ignored=() refused=() owners=" "
for so in $installed; do
	info=$("$build/bin/opfx" info "$folders/$so")
	uid=$(printf '%s\n' "$info" | sed -n 's/^unique ID *\([^ ]*\) .*/\1/p')
	owner=$(printf '%s\n' $owners | sed -n "s/^$uid=//p")
	if ! printf '%s\n' "$info" | grep -q '^flags.*can-replacing'; then
		refused+=("${so%.so}")
	elif [ -n "$owner" ]; then
		ignored+=("${so%.so}, whose unique ID $uid $owner has too")
	else
		expected+=("$folders/$so")
		owners="$owners $uid=${so%.so}"
	fi
done
mkdir -p "$dir/cache" "$dir/config" "$dir/none" "$dir/plugins"
touch -d "@$(($(date +%s) - 120))" "$folders"/*.so
ardour_in "$dir" "$ARDOUR_LIBDIR/ardour-vst-scanner" -f -q "$folders"/*.so >"$dir/scan.log" 2>&1
ardour_in "$dir" env LXVST_PATH="$folders" "$ARDOUR_LUA" "$here/list.lua" "$dir/session" >"$dir/list.log" 2>&1
listed=$(sed -n 's/^PLUGIN [^ ]* //p' "$dir/list.log" | sort)
if ! grep -q '^LIST: DONE' "$dir/list.log"; then
	echo "FAIL install: Ardour could not list its plug-ins: $(tail -n 3 "$dir/list.log" | tr '\n' ' ')"
elif [ "$listed" != "$(printf '%s\n' "${expected[@]}" | sort)" ]; then
	echo "FAIL install: in $where Ardour lists $(echo $listed | sed "s|$folders/||g"), expected $(printf '%s\n' "${expected[@]}" | sed "s|$folders/||g" | tr '\n' ' ')"
elif [ -n "$lv2_note" ] && [ "$(grep -c '^LV2 urn:opfx:' "$dir/list.log")" != "$(printf '%s\n' "$bundles" | wc -l)" ]; then
	echo "FAIL install: Ardour lists $(grep -c '^LV2 urn:opfx:' "$dir/list.log") of the $(printf '%s\n' "$bundles" | wc -l) LV2 bundles"
else
	lv2_note=${lv2_note:+$lv2_note, all listed by Ardour}
	echo "PASS install: $(printf '%s\n' "$installed" | wc -l) plug-ins in $where; Ardour lists ${#expected[@]}${ignored:+ and ignores ${ignored[*]}}${refused:+; without processReplacing it refuses ${refused[*]}}$lv2_note"
fi
