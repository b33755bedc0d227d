#!/usr/bin/env bash
# A count-down with a metronome every second while the sound server goes away and a new one
# starts on the same socket, as a desktop session restarts it: the app says once that sound is
# gone and once that it is back, every tick due once the new server has had time to answer is
# heard on it within 50 ms of its moment, and the count-down keeps its time.
# Timed: the delays are bounded to 50 ms.
. "$(dirname "$0")/live-lib.bash"
fresh_work
write_exercises "$(exercise 1 Plank 4 12 2 1)"
cat >"$BL_WORK/run.script" <<'SCRIPT'
open-exercise 1
tap ExercisePanel/ActionButtons/ButtonStart
wait 15
tap ExercisePanel/ActionButtons/ButtonSave
SCRIPT
inside() {
    . "$HERE/live-servers.bash"
    "$BL_PROGRAM" --live --headless --data-dir "$BL_WORK/data" --script "$BL_WORK/run.script" \
        >"$BL_WORK/app.out" 2>"$BL_WORK/app.err" &
    local app=$!
    sleep 4
    kill -KILL "$LIVE_PULSE_PID"
    wait "$LIVE_PULSE_PID" 2>/dev/null
    sleep 1.5
    start_pulseaudio || return 1
    local up=$EPOCHREALTIME _
    # The app is back on the new server once its stream shows up there.
    for _ in $(seq 400); do
        pactl list short sink-inputs | grep -q . && break
        sleep 0.01
    done
    echo "$up $EPOCHREALTIME" >"$BL_WORK/back"
    start_recording "$LIVE_OUT/after.raw" 2 || return 1
    echo "$RECORDING_START" >"$BL_WORK/after.start"
    wait "$app" || echo "the live run failed: $(cat "$BL_WORK/app.err")"
    kill -INT "$PAREC_PID"
    wait "$PAREC_PID"
    kill -TERM "$PULSE_PID"
    wait "$PULSE_PID"
}
run_inside
. "$BL_WORK/session/session.env"

read -r start end < <(session_times) || fail "no session saved"
[ "$(seconds_between "$start" "$end")" = 12.000 ] || fail "the session lasted $(seconds_between "$start" "$end") s"
[ "$(grep -c 'sound output lost' "$BL_WORK/app.err")" = 1 ] ||
    fail "the loss is not said once: $(cat "$BL_WORK/app.err")"
[ "$(grep -c 'sound output is back' "$BL_WORK/app.err")" = 1 ] ||
    fail "the return is not said once: $(cat "$BL_WORK/app.err")"
read -r up back <"$BL_WORK/back"
awk -v a="$up" -v b="$back" 'BEGIN { exit !(b - a <= 2.5) }' ||
    fail "the app came back $(seconds_between "$up" "$back") s after the new server, more than its longest wait"
# Every tick from the app's return on (after a quiet moment to find its onset), and the end note.
after=$(cat "$BL_WORK/after.start")
awk -v s="$start" -v from="$(awk -v a="$back" -v b="$after" 'BEGIN { print (a > b ? a : b) }')" 'BEGIN { for (k = -2; k <= 12; ++k) if (s + k > from + 0.25) printf "%.6f\n", s + k }' \
    >"$BL_WORK/moments"
[ "$(wc -l <"$BL_WORK/moments")" -ge 4 ] || fail "too few ticks after the restart: $(cat "$BL_WORK/moments")"
"$BL_HELPERS/CueDelays" "$LIVE_OUT/after.raw" "$after" "$BL_WORK/moments" --max-delay 0.05 ||
    fail "the ticks on the new server are out of time"
