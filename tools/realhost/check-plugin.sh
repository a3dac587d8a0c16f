#!/usr/bin/env bash
# check-plugin.sh PLUGIN.so BUILD WORK -- the real-host check of one plug-in
# (run by tools/realhost-check.sh). Prints one line per check:
#   PASS|FAIL|SKIP <plug-in> <check>: <detail>
# and keeps the files of every failed check under WORK/<plug-in>/.
# Checks:
#   identity  Ardour's scanner accepts the plug-in with the unique ID, inputs,
#             outputs and processReplacing flag that our host reads from its
#             record, and these are the deliverable's own (its entry in the
#             build's catalogue, BUILD/catalogue/catalogue.txt); without the flag Ardour
#             will not use the plug-in, so the renders are skipped;
#   <case>    Ardour offers every parameter for automation and renders the test
#             material through it (default program on
#             a stereo and a mono track and at 48 kHz; every parameter low,
#             high and mixed) and our host library, replaying Ardour's calls
#             in Ardour's blocks and in blocks of 61 frames, gives the same
#             samples within 1e-6;
#   <case> opfx-render  the same, against `opfx render` of the material after
#             Ardour's silent pre-roll;
#   qtractor  Qtractor's scanner (when installed) reads the same ID, channels
#             and parameter count;
#   direct    the plug-in rendered by Ardour without the call recorder in front
#             gives exactly what it gave with it;
#   lv2-<case>  the deliverable's LV2 bundle (BUILD/lv2/<plug-in>.lv2, when built)
#             in Ardour: every control automatable there, and its render of the
#             default program (stereo track at 44.1 and 48 kHz) equal to `opfx
#             render` of the VST library after the pre-roll of the VST case.
set -u
plugin=$1 build=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/ardour.sh"
ardour_find || { echo "SKIP - ardour: not installed"; exit 0; }

name=$(basename "$plugin" .so)
out=$work/$name
rm -rf "$out"
mkdir -p "$out"
opfx=$build/bin/opfx
replay=$build/bin/realhost_replay
recorder=$build/testplugins/realhost_recorder.so
identities=$build/catalogue/catalogue.txt
seconds=2.5
tail_seconds=1

say() { echo "$1 $name $2"; }
# tidy CASE [KEEP]: removes the audio and the session of a passed case, but KEEP.
tidy() {
	find "$out/$1" -mindepth 1 -maxdepth 1 \( -name '*.wav' -o -name '*.in' -o -name session -o -name cache \) \
		${2:+! -name "$2"} -exec rm -rf {} +
}

# ---- identity: our record, the deliverable's catalogue entry and Ardour's scanner agree
info=$("$opfx" info "$plugin" 2>&1) || { say FAIL "identity: opfx info cannot read it: $info"; exit 0; }
uid=$(printf '%s\n' "$info" | sed -n 's/^unique ID *\([^ ]*\) .*/\1/p')
ins=$(printf '%s\n' "$info" | sed -n 's/^channels *\([0-9]*\) in, \([0-9]*\) out/\1/p')
outs=$(printf '%s\n' "$info" | sed -n 's/^channels *\([0-9]*\) in, \([0-9]*\) out/\2/p')
params=$(printf '%s\n' "$info" | sed -n 's/^parameters *\([0-9]*\)$/\1/p')
replacing=0
printf '%s\n' "$info" | grep -q '^flags.*can-replacing' && replacing=1
read -r want_uid want_ins want_outs < <(awk -F '\t' -v n="$name" '$1 == n { print $2, $3, $4 }' "$identities")
decimal() { # four-character code -> the signed 32-bit number Ardour prints
	local code=$1 n=0 i
	for i in 0 1 2 3; do n=$(( (n << 8) | $(printf '%d' "'${code:i:1}") )); done
	echo $(( n >= 2147483648 ? n - 4294967296 : n ))
}
if [ -z "${want_uid:-}" ]; then
	say FAIL "identity: $name is not in $identities"
elif [ "$uid $ins $outs" != "$want_uid $want_ins $want_outs" ]; then
	say FAIL "identity: the record says $uid $ins in $outs out, the deliverable is $want_uid $want_ins in $want_outs out"
else
	ardour_stage "$out/scan" "$plugin" "$name"
	line=$(ardour_scan "$out/scan")
	got="$(ardour_attr "$line" id) $(ardour_attr "$line" n_inputs) $(ardour_attr "$line" n_outputs) $(ardour_attr "$line" can_process_replace)"
	if [ -z "$line" ]; then
		say FAIL "identity: Ardour's scanner rejects it: $(tr '\n' ' ' <"$out/scan/scan.log")"
	elif [ "$got" != "$(decimal "$uid") $ins $outs $replacing" ]; then
		say FAIL "identity: Ardour reads id/ins/outs/replacing $got, the record says $(decimal "$uid") $ins $outs $replacing"
	else
		say PASS "identity: $uid ($(decimal "$uid")), $ins in, $outs out, processReplacing $replacing"
	fi
	# A second opinion, scan only, when Qtractor is installed.
	qtractor=$(ls /usr/lib/*/qtractor/qtractor_plugin_scan /usr/lib/qtractor/qtractor_plugin_scan 2>/dev/null | head -n 1)
	if [ -n "$qtractor" ]; then
		hex=$(printf '%s\n' "$info" | sed -n 's/^unique ID .*(0x\([0-9A-Fa-f]*\)).*/\1/p' | tr 'A-F' 'a-f')
		seen=$(printf 'VST:%s\n' "$STAGED" | timeout 30 "$qtractor" 2>&1 | grep -m 1 '^VST|')
		IFS='|' read -r _ _ q_audio _ q_params _ _ _ q_id <<<"$seen"
		if [ "$q_audio ${q_params%%:*} $q_id" = "$ins:$outs $params 0x$hex" ]; then
			say PASS "qtractor: scanned as $q_audio channels, $params parameters, ID $q_id"
		else
			say FAIL "qtractor: scanned as '$seen', the record says $ins:$outs, $params parameters, 0x$hex"
		fi
	fi
fi

# ---- renders
if [ $replacing = 0 ]; then
	say SKIP "renders: Ardour uses only plug-ins that announce processReplacing (configure with -DOPFX_CURRENT_HOSTS=ON)"
	exit 0
fi
declare -A reports  # what the replay of each passed case reported (pre-roll, wiring)
values() { # low|high|mixed -> INDEX=VALUE for every parameter
	awk -v n="$params" -v kind="$1" 'BEGIN {
		for (i = 0; i < n; i++) {
			v = kind == "low" ? 0.2 : kind == "high" ? 0.8 : (0.15 + i * 0.618034) - int(0.15 + i * 0.618034)
			printf "%d=%.3f ", i, v
		} }'
}

# render CASE RATE CHANNELS RECORD [INDEX=VALUE...]: Ardour's render of CASE
# into $out/CASE/ardour.wav; through the call recorder when RECORD is 1. Sets
# frames and tail (of the material) and ARDOUR_PEAK (of the render).
render() {
	local case=$1 rate=$2 channels=$3 record=$4 dir=$out/$1
	shift 4
	mkdir -p "$dir"
	"$replay" signal "$dir/in.wav" "$rate" "$channels" "$seconds" || { say FAIL "$case: no test material"; return 1; }
	if [ "$record" = 1 ]; then
		ardour_stage "$dir" "$recorder" "$name"
		export OPFX_RECORD_TARGET=$plugin OPFX_RECORD_LOG=$dir/calls.log
	else
		ardour_stage "$dir" "$plugin" "$name"
		unset OPFX_RECORD_TARGET OPFX_RECORD_LOG
	fi
	rm -f "$dir/calls.log"*
	[ -n "$(ardour_scan "$dir")" ] || { say FAIL "$case: Ardour's scanner rejects it"; return 1; }
	read -r _ _ frames _ < <("$replay" info "$dir/in.wav")
	tail=$(awk -v r="$rate" -v s="$tail_seconds" 'BEGIN { printf "%d", r * s }')
	if ! ardour_render "$dir" "$(decimal "$uid")" "$dir/in.wav" "$dir/ardour.wav" "$rate" "$channels" "$frames" "$tail" "$@"; then
		say FAIL "$case: Ardour could not render it: $(grep -h -E 'SESSION: FAIL|rror|egmentation' "$dir/session.log" "$dir/export.log" 2>/dev/null | head -n 3 | tr '\n' ' ')"
		return 1
	fi
	local count
	count=$(sed -n 's/^PARAMS //p' "$dir/session.log")
	[ "$count" = "$params" ] || { say FAIL "$case: Ardour lists $count parameters, the record has $params"; return 1; }
	# The current-hosts build says every parameter can be automated. In the default build
	# Ardour loads only the plug-ins whose own flags announce processReplacing, and offers
	# none of their parameters for automation, since they do not answer that query.
	if grep -q '^OPFX_CURRENT_HOSTS:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
		count=$(sed -n 's/^AUTOMATABLE //p' "$dir/session.log")
		[ "$count" = "$params" ] || { say FAIL "$case: Ardour offers $count of the $params parameters for automation"; return 1; }
	fi
	read -r _ _ got_frames ARDOUR_PEAK < <("$replay" info "$dir/ardour.wav")
	[ "$got_frames" = $((frames + tail)) ] || { say FAIL "$case: Ardour exported $got_frames frames, not $((frames + tail))"; return 1; }
}

# compare CASE RATE CHANNELS [INDEX=VALUE...]: Ardour's render against our
# replay of it, in Ardour's blocks and in blocks of 61 frames.
compare() {
	local case=$1 rate=$2 channels=$3 dir=$out/$1 replayed diff block blocks=""
	shift 3
	render "$case" "$rate" "$channels" 1 "$@" || return
	for block in "" 61; do
		if ! replayed=$("$replay" replay "$plugin" "$dir/calls.log" "$dir/in.wav" "$dir/ardour.wav" "$dir/ours$block.wav" $block 2>&1); then
			say FAIL "$case: $replayed"
			return
		fi
		if ! diff=$("$opfx" diff "$dir/ardour.wav" "$dir/ours$block.wav" --tolerance 1e-6 2>&1); then
			say FAIL "$case: ${block:+in blocks of $block: }$replayed; $(printf '%s\n' "$diff" | tr '\n' ';')"
			return
		fi
		blocks="${blocks:+$blocks, }$(printf '%s\n' "$diff" | sed -n 's/^peak difference: \([^ ]*\).*/\1/p')${block:+ in blocks of $block}"
	done
	say PASS "$case: $replayed; Ardour's peak $ARDOUR_PEAK; peak difference $blocks"
	reports[$case]=$replayed
	compare_cli "$case" "$rate" "$channels" "$replayed" "$@" && tidy "$case" ardour.wav
}

# compare_cli CASE RATE CHANNELS REPLAY-REPORT [INDEX=VALUE...]: Ardour's render
# against `opfx render` of the material after Ardour's pre-roll of silence,
# one file per instance when Ardour runs one per channel.
compare_cli() {
	local case=$1 rate=$2 channels=$3 report=$4 dir=$out/$1 pre off tail_s c files=() args=() a diff
	shift 4
	pre=$(printf '%s\n' "$report" | sed -n 's/^pre-roll \([0-9]*\) frames.*/\1/p')
	off=$(printf '%s\n' "$report" | sed -n "s/.*export is \(-*[0-9]*\) frames off.*/\1/p")
	for a in "$@"; do args+=(--param "$a"); done
	tail_s=$(awk -v t="$tail" -v r="$rate" 'BEGIN { printf "%.6f", (t + 2048) / r }')
	local runs=("")
	[ "$ins $outs" = "1 1" ] && [ "$channels" -gt 1 ] && runs=($(seq 0 $((channels - 1))))
	for c in "${runs[@]}"; do
		"$replay" pad "$dir/in.wav" "$dir/padded$c.wav" "$pre" $c >"$dir/cli$c.log" 2>&1 &&
			"$opfx" render "$plugin" "$dir/padded$c.wav" "$dir/cli$c.wav" --block 1024 --tail "$tail_s" --bits 32 \
				--overwrite --quiet "${args[@]}" >>"$dir/cli$c.log" 2>&1 || {
			say FAIL "$case opfx-render: $(tr '\n' ' ' <"$dir/cli$c.log")"
			return
		}
		files+=("$dir/cli$c.wav")
	done
	"$replay" cut "$dir/cli.wav" $((pre + ${off:-0})) $((frames + tail)) "${files[@]}" ||
		{ say FAIL "$case opfx-render: cannot cut the render"; return; }
	if diff=$("$opfx" diff "$dir/ardour.wav" "$dir/cli.wav" --tolerance 1e-6 2>&1); then
		say PASS "$case opfx-render: after $pre frames of silence, ${#runs[@]} run(s); $(printf '%s\n' "$diff" | grep -m 1 '^peak difference')"
	else
		say FAIL "$case opfx-render: after $pre frames of silence; $(printf '%s\n' "$diff" | tr '\n' ';')"
		return 1
	fi
}

compare default 44100 2
compare default-mono 44100 1
compare default-48k 48000 2
for kind in low high mixed; do
	# shellcheck disable=SC2046
	compare "$kind" 44100 2 $(values "$kind")
done
# Ardour's pre-roll now and then runs a few frames longer or shorter, which
# moves the modulation of a swept effect; such a run is tried again.
for try in 1 2 3; do
	render direct 44100 2 0 || break
	if diff=$("$opfx" diff "$out/default/ardour.wav" "$out/direct/ardour.wav" 2>&1); then
		say PASS "direct: Ardour's render without the recorder is identical"
		tidy direct
		break
	fi
	[ $try = 3 ] && say FAIL "direct: Ardour's render without the recorder differs: $(printf '%s\n' "$diff" | tr '\n' ';')"
done

# lv2 CASE RATE: the LV2 bundle rendered by Ardour as the VST case CASE was, against
# `opfx render` of the VST library after that case's pre-roll. Ardour's pre-roll and
# export now and then run a few frames longer or shorter than in the VST case, so the
# render is held against the pre-roll and export offset of that case, and against the
# other splits seen between the two (export offsets of 0 or 16 frames), and tried again.
lv2() {
	local vst_case=$1 rate=$2 case=lv2-$1 dir=$out/lv2-$1 bundle=$build/lv2/$name.lv2 count automatable try result
	local pre off alignments=() candidate
	[ -n "${reports[$vst_case]:-}" ] || { say SKIP "$case: no pre-roll, the VST case $vst_case did not pass"; return; }
	pre=$(printf '%s\n' "${reports[$vst_case]}" | sed -n 's/^pre-roll \([0-9]*\) frames.*/\1/p')
	off=$(printf '%s\n' "${reports[$vst_case]}" | sed -n "s/.*export is \(-*[0-9]*\) frames off.*/\1/p")
	off=${off:-0}
	for candidate in "$pre $off" "$((pre + off)) 0" "$((pre + off - 16)) 16" "$pre 0" "$pre 16"; do
		alignments+=("pre-roll ${candidate% *} frames; Ardour's export is ${candidate#* } frames off")
	done
	mkdir -p "$dir"
	"$replay" signal "$dir/in.wav" "$rate" 2 "$seconds" || { say FAIL "$case: no test material"; return; }
	ardour_stage_lv2 "$dir" "$bundle"
	read -r _ _ frames _ < <("$replay" info "$dir/in.wav")
	tail=$(awk -v r="$rate" -v s="$tail_seconds" 'BEGIN { printf "%d", r * s }')
	for try in 1 2 3; do
		if ! ardour_render "$dir" "lv2:urn:opfx:$name" "$dir/in.wav" "$dir/ardour.wav" "$rate" 2 "$frames" "$tail"; then
			say FAIL "$case: Ardour could not render it: $(grep -h -E 'SESSION: FAIL|rror|egmentation' "$dir/session.log" "$dir/export.log" 2>/dev/null | head -n 3 | tr '\n' ' ')"
			return
		fi
		if [ $try = 1 ]; then
			count=$(sed -n 's/^PARAMS //p' "$dir/session.log")
			automatable=$(sed -n 's/^AUTOMATABLE //p' "$dir/session.log")
			if [ "$count" != "$params" ] || [ "$automatable" != "$params" ]; then
				say FAIL "$case: Ardour lists $count controls, $automatable of them automatable; the plug-in has $params parameters"
				return
			fi
			say PASS "$case: Ardour lists all $params controls, every one automatable"
		fi
		for candidate in "${alignments[@]}"; do
			result=$(compare_cli "$case" "$rate" 2 "$candidate")
			case $result in PASS*) break 2 ;; esac
		done
	done
	echo "$result"
	case $result in PASS*) tidy "$case" ;; esac
}

if [ -d "$build/lv2/$name.lv2" ]; then
	lv2 default 44100
	lv2 default-48k 48000
fi
for case in "$out"/*/; do
	[ -e "$case/in.wav" ] || rm -f "$case/ardour.wav"  # tidied, so passed
done
