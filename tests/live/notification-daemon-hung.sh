#!/usr/bin/env bash
# A count-down that ends in the background while the notification daemon hangs (stopped, as a
# swapping or stuck daemon is): the app's frames go on at their beat through the end, the return
# and the save, and it leaves at once; the daemon shows the notification once it runs again.
. "$(dirname "$0")/live-lib.bash"
fresh_work
write_exercises "$(exercise 1 Plank 4 2 0 0)"
cat >"$BL_WORK/run.script" <<'SCRIPT'
open-exercise 1
tap ExercisePanel/ActionButtons/ButtonStart
wait 0.5
background
time
wait 3
time
foreground
wait 1
time
tap ExercisePanel/ActionButtons/ButtonSave
SCRIPT
inside() {
    kill -STOP "$LIVE_DUNST_PID"
    local began=$EPOCHREALTIME
    "$BL_PROGRAM" --live --headless --data-dir "$BL_WORK/data" --script "$BL_WORK/run.script" \
        >"$BL_WORK/app.out" 2>"$BL_WORK/app.err"
    local rc=$?
    echo "$began $EPOCHREALTIME" >"$BL_WORK/run.times"
    kill -CONT "$LIVE_DUNST_PID"
    [ "$rc" = 0 ] || { echo "the live run failed: $(cat "$BL_WORK/app.err")"; return 1; }
    # Once the daemon runs again it shows what was sent meanwhile.
    for _ in $(seq 100); do
        [ -s "$LIVE_OUT/notifications.log" ] && break
        sleep 0.05
    done
}
run_inside
. "$BL_WORK/session/session.env"

[ "$(session_times | grep -c .)" = 1 ] || fail "no session saved"
# The epochs of the three `time` lines: 3 s and then a return and 1 s apart, as the script says.
mapfile -t epochs < <(sed -n 's/^time .* s, epoch \([0-9.]*\)$/\1/p' "$BL_WORK/app.out")
[ "${#epochs[@]}" = 3 ] || fail "the run printed ${#epochs[@]} times: $(cat "$BL_WORK/app.out")"
awk -v a="${epochs[0]}" -v b="${epochs[1]}" -v c="${epochs[2]}" \
    'BEGIN { exit !(b - a < 3.4 && c - b < 1.4) }' ||
    fail "frames were held: the waits of 3 s and 1 s took $(seconds_between "${epochs[0]}" "${epochs[1]}") s and $(seconds_between "${epochs[1]}" "${epochs[2]}") s"
read -r began ended <"$BL_WORK/run.times"
awk -v a="$began" -v b="$ended" 'BEGIN { exit !(b - a < 10) }' ||
    fail "the run took $(seconds_between "$began" "$ended") s: leaving waited for the daemon"
