# Shell helpers that drive Debian's Ardour 7 without a display: its plug-in
# scanner, its Lua session tool on the dummy audio backend and its exporter.
# Source this file. Every run works in a private directory of its own (cache,
# configuration, plug-in folder), so ~/.cache and ~/.config stay untouched and
# runs in parallel do not meet.

REALHOST_TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Finds Ardour (the newest /usr/lib/ardourN, or $ARDOUR_LIBDIR); 1 when it is not installed.
ardour_find() {
	ARDOUR_LIBDIR=${ARDOUR_LIBDIR:-$(ls -d /usr/lib/ardour[0-9]* 2>/dev/null | sort -V | tail -n 1)}
	[ -n "$ARDOUR_LIBDIR" ] && [ -x "$ARDOUR_LIBDIR/ardour-vst-scanner" ] || return 1
	ARDOUR_VERSION=${ARDOUR_LIBDIR##*/ardour}
	ARDOUR_LUA=$(command -v "ardour$ARDOUR_VERSION-lua") || return 1
	ARDOUR_EXPORT=$(command -v "ardour$ARDOUR_VERSION-export") || return 1
}

# ardour_stage DIR PLUGIN.so NAME: a private Ardour set-up in DIR whose only
# plug-in is a copy of PLUGIN.so named NAME.so; sets STAGED to the copy.
ardour_stage() {
	local dir=$1
	mkdir -p "$dir/cache" "$dir/config/ardour$ARDOUR_VERSION" "$dir/plugins" "$dir/none"
	STAGED=$dir/plugins/$3.so
	cp "$2" "$STAGED"
	# Ardour trusts a scan only if the plug-in is strictly older than the cache entry.
	touch -d "@$(($(date +%s) - 120))" "$STAGED"
	# Ardour's default disk buffering never reads at rates below about 26 kHz.
	cat >"$dir/config/ardour$ARDOUR_VERSION/config" <<-'XML'
	<?xml version="1.0" encoding="UTF-8"?>
	<Ardour><Config>
	  <Option name="buffering-preset" value="Custom"/>
	  <Option name="playback-buffer-seconds" value="20"/>
	</Config></Ardour>
	XML
}

# ardour_stage_lv2 DIR BUNDLE: a private Ardour set-up in DIR whose only plug-in is a
# copy of the LV2 BUNDLE folder.
ardour_stage_lv2() {
	local dir=$1
	ardour_stage "$dir" /dev/null none
	rm -f "$STAGED"
	mkdir -p "$dir/lv2"
	cp -r "$2" "$dir/lv2/"
}

# ardour_in DIR COMMAND...: runs COMMAND with DIR's private Ardour environment
# (no system LADSPA or LV2 plug-ins either: halves Ardour's start-up; LV2 plug-ins
# only from DIR/lv2, where ardour_stage_lv2 puts them).
ardour_in() {
	local dir=$1
	shift
	env -u VST_PATH -u LXVST_PLUGINS -u VST_PLUGINS XDG_CACHE_HOME="$dir/cache" XDG_CONFIG_HOME="$dir/config" \
		LXVST_PATH="$dir/plugins" LADSPA_PATH="$dir/none" LV2_PATH="$dir/lv2" \
		LD_LIBRARY_PATH="$ARDOUR_LIBDIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" stdbuf -oL -eL "$@"
}

# ardour_scan DIR: scans the staged plug-in; prints the <VST2Info> line of
# Ardour's cache entry, nothing when the scan failed (the scanner's exit
# status says nothing).
ardour_scan() {
	local dir=$1 hash
	ardour_in "$dir" "$ARDOUR_LIBDIR/ardour-vst-scanner" -f -q "$STAGED" >"$dir/scan.log" 2>&1
	hash=$(printf '%s' "$STAGED" | sha1sum | cut -c1-40)
	grep -m 1 '<VST2Info ' "$dir/cache/ardour$ARDOUR_VERSION/vst/$hash-x64.v2i" 2>/dev/null
}

# ardour_attr LINE NAME: the value of attribute NAME in a cache line.
ardour_attr() {
	printf '%s\n' "$1" | sed -n "s/.* $2=\"\\([^\"]*\\)\".*/\\1/p"
}

# ardour_render DIR UNIQUE_ID IN.wav OUT.wav RATE CHANNELS FRAMES TAIL_FRAMES [INDEX=VALUE...]
# Renders IN.wav through the scanned plug-in in an Ardour session and exports
# the master bus as float WAV: FRAMES + TAIL_FRAMES frames. Ardour's tools
# sometimes crash while shutting down after their work is done, so success is
# judged by what they print, and a crashed step is tried once more.
ardour_render() {
	local dir=$1 uid=$2 in=$3 out=$4 rate=$5 channels=$6 frames=$7 tail=$8 try
	shift 8
	for try in 1 2; do
		rm -rf "$dir/session"
		ardour_in "$dir" "$ARDOUR_LUA" "$REALHOST_TOOLS/session.lua" "$dir/session" render "$in" \
			"$rate" "$channels" "$frames" "$tail" "$uid" "$@" >"$dir/session.log" 2>&1
		grep -q '^SESSION: OK' "$dir/session.log" && break
		grep -q '^SESSION: FAIL' "$dir/session.log" && break
	done
	grep -q '^SESSION: OK' "$dir/session.log" || return 1
	for try in 1 2; do
		rm -f "$out"
		ardour_in "$dir" "$ARDOUR_EXPORT" -b float -o "$out" "$dir/session" render >"$dir/export.log" 2>&1
		grep -q '^\* Done' "$dir/export.log" && [ -s "$out" ] && return 0
	done
	return 1
}
