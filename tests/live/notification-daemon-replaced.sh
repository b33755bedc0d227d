#!/usr/bin/env bash
# Three count-downs, each ending in the background: the first while the notification daemon
# runs, the second after it was stopped, the third after a new one took its place on the bus.
# The first and the third are shown; the log says once that notifications were unavailable and
# once that they are back.
. "$(dirname "$0")/live-lib.bash"
fresh_work
write_exercises "$(exercise 1 Plank 4 2 0 0)" "$(exercise 2 Squat 4 2 0 0)" "$(exercise 3 Lunge 4 2 0 0)"
{
    for id in 1 2 3; do
        cat <<SCRIPT
open-exercise $id
tap ExercisePanel/ActionButtons/ButtonStart
wait 0.5
background
wait 2.5
foreground
tap ExercisePanel/ActionButtons/ButtonSave
SCRIPT
        [ $id = 3 ] || printf 'back\nwait 3\n'
    done
} >"$BL_WORK/run.script"
inside() {
    . "$HERE/live-servers.bash"
    "$BL_PROGRAM" --live --headless --data-dir "$BL_WORK/data" --script "$BL_WORK/run.script" \
        >"$BL_WORK/app.out" 2>"$BL_WORK/app.err" &
    local app=$!
    # Between the first count-down's return (at about 3.5 s) and the second's start (6.5 s).
    sleep 5
    kill -TERM "$LIVE_DUNST_PID"
    wait "$LIVE_DUNST_PID" 2>/dev/null
    # Between the second's end (8.5 s) and the third's start (12.5 s).
    sleep 5.5
    start_dunst "$LIVE_OUT" || return 1
    wait "$app" || { echo "the live run failed: $(cat "$BL_WORK/app.err")"; return 1; }
    kill -TERM "$DUNST_PID"
    wait "$DUNST_PID"
}
run_inside
. "$BL_WORK/session/session.env"

[ "$(session_times | grep -c .)" = 3 ] || fail "not three sessions saved"
summaries=$(cut -f3 "$LIVE_OUT/notifications.log" | tr '\n' '|')
[ "$summaries" = "0:02 timer for Plank ended.|0:02 timer for Lunge ended.|" ] ||
    fail "the daemons showed: $summaries"
[ "$(grep -c 'notifications unavailable' "$BL_WORK/app.err")" = 1 ] ||
    fail "the loss is not said once: $(cat "$BL_WORK/app.err")"
[ "$(grep -c 'notifications are back' "$BL_WORK/app.err")" = 1 ] ||
    fail "the return is not said once: $(cat "$BL_WORK/app.err")"
