#!/usr/bin/env bash
# Three count-downs with a 3-second lead-in and a metronome beat of 1.0083 s, each left for the
# background a frame later than the one before, so that in one of them the lead-in's second tick
# falls due in the very frame of the switch: every tick due before the switch sounds, heard
# within 50 ms of its moment, and nothing sounds while away or on the quiet return after the end.
# Timed: the delays are bounded to 50 ms.
. "$(dirname "$0")/live-lib.bash"
fresh_work
write_exercises "$(exercise 1 Plank 4 2 3 1.0083333)" "$(exercise 2 Squat 4 2 3 1.0083333)" \
    "$(exercise 3 Lunge 4 2 3 1.0083333)"
{
    echo time
    for id in 1 2 3; do
        cat <<SCRIPT
open-exercise $id
tap ExercisePanel/ActionButtons/ButtonStart
wait $(awk -v i=$id 'BEGIN { printf "%.3f", 1.95 + (i - 1) / 60 }')
time
background phone
wait 4
foreground
tap ExercisePanel/ActionButtons/ButtonSave
back
wait 0.5
SCRIPT
    done
    echo sounds
} >"$BL_WORK/run.script"
"$HERE/live-session" "$BL_WORK/session" "$BL_PROGRAM" --live --headless --data-dir "$BL_WORK/data" \
    --script "$BL_WORK/run.script" >"$BL_WORK/app.out" 2>"$BL_WORK/app.err" ||
    fail "the live run failed: $(cat "$BL_WORK/app.err")"
. "$BL_WORK/session/session.env"

mapfile -t starts < <(session_times | cut -d' ' -f1 | sort -n)
[ "${#starts[@]}" = 3 ] || fail "not three sessions saved"
# The epochs of the switches: a `time` right after a wait runs as its last frame's wait for the
# next ends, a hair before that next frame, the switch, begins.
mapfile -t switches < <(sed -n 's/^time .* s, epoch \([0-9.]*\)$/\1/p' "$BL_WORK/app.out" | tail -n +2)
awk '/^time / && !origin { origin = $5 - $2 } /^sound / { printf "%.6f\n", origin + $4 }' "$BL_WORK/app.out" \
    >"$BL_WORK/played"
for i in 0 1 2; do
    for back in 2.0166666 1.0083333; do
        # Due before the switch's frame began (by more than the clocks' jitter): it must sound.
        awk -v s="${starts[i]}" -v b="$back" -v w="${switches[i]}" 'BEGIN { m = s - b; if (m < w - 0.002) printf "%.6f\n", m }'
    done
done >"$BL_WORK/due"
while read -r due; do
    awk -v d="$due" '{ if ($1 > d - 0.005 && $1 < d + 0.05) found = 1 } END { exit !found }' "$BL_WORK/played" ||
        fail "the tick due at $due, before the switch, did not sound: $(cat "$BL_WORK/app.out")"
done <"$BL_WORK/due"
# Whatever sounded was a tick of the lead-ins, heard in time. (The app notes a sound and the
# session its start on clocks read a moment apart, hence the few milliseconds of slack.)
for i in 0 1 2; do
    for back in 2.0166666 1.0083333; do
        awk -v s="${starts[i]}" -v b="$back" 'BEGIN { printf "%.6f\n", s - b }'
    done
done | while read -r moment; do
    awk -v m="$moment" '{ if ($1 > m - 0.005 && $1 < m + 0.05) found = 1 } END { exit !found }' "$BL_WORK/played" && echo "$moment"
done >"$BL_WORK/moments"
[ "$(wc -l <"$BL_WORK/moments")" = "$(wc -l <"$BL_WORK/played")" ] ||
    fail "something else sounded: $(cat "$BL_WORK/app.out")"
"$BL_HELPERS/CueDelays" "$LIVE_RECORDING" "$LIVE_RECORDING_START" "$BL_WORK/moments" --max-delay 0.05 ||
    fail "the ticks are not heard in time"
