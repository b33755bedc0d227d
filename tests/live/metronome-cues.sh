#!/usr/bin/env bash
# An 8-second count-down with a 3-second lead-in and a metronome every second, played through
# the real sound server and recorded from its output: every cue (the lead-in's ticks, the start
# note, the ticks, the double note at the end) is heard within 50 ms after its moment, none
# before it, and nothing else sounds.
# Timed: the delays are bounded to 50 ms.
. "$(dirname "$0")/live-lib.bash"
fresh_work
write_exercises "$(exercise 1 Plank 4 8 3 1)"
cat >"$BL_WORK/run.script" <<'SCRIPT'
open-exercise 1
tap ExercisePanel/ActionButtons/ButtonStart
wait 12
tap ExercisePanel/ActionButtons/ButtonSave
SCRIPT
"$HERE/live-session" "$BL_WORK/session" "$BL_PROGRAM" --live --headless --data-dir "$BL_WORK/data" \
    --script "$BL_WORK/run.script" >"$BL_WORK/app.out" 2>"$BL_WORK/app.err" ||
    fail "the live run failed: $(cat "$BL_WORK/app.err")"
. "$BL_WORK/session/session.env"

read -r start end < <(session_times) || fail "no session saved"
[ "$(seconds_between "$start" "$end")" = 8.000 ] || fail "the session lasted $(seconds_between "$start" "$end") s"
# Ticks one and two seconds before the start (the one three seconds before would fall on the
# press itself), the start note, a tick each second, and the end note with the last tick.
for offset in -2 -1 0 1 2 3 4 5 6 7 8; do
    awk -v s="$start" -v k="$offset" 'BEGIN { printf "%.6f\n", s + k }'
done >"$BL_WORK/moments"
"$BL_HELPERS/CueDelays" "$LIVE_RECORDING" "$LIVE_RECORDING_START" "$BL_WORK/moments" --max-delay 0.05 ||
    fail "cues out of time (recording in $LIVE_RECORDING)"
