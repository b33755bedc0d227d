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
        [ $id = 3 ] || printf 'back\necho between %s and the next\nwait 3\n' $id
    done
} >"$BL_WORK/run.script"
inside() {
    . "$HERE/live-servers.bash"
    "$BL_PROGRAM" --live --headless --data-dir "$BL_WORK/data" --script "$BL_WORK/run.script" \
        >"$BL_WORK/app.out" 2>"$BL_WORK/app.err" &
    local app=$! _
    # The app prints what each command printed as soon as it ran: the daemon goes in the
    # 3 seconds after the first count-down, and a new one comes in those after the second.
    between() {
        for _ in $(seq 400); do
            grep -q "^between $1 " "$BL_WORK/app.out" && return 0
            sleep 0.05
        done
        return 1
    }
    between 1 || return 1
    kill -TERM "$LIVE_DUNST_PID"
    wait "$LIVE_DUNST_PID" 2>/dev/null
    between 2 || return 1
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
