#!/usr/bin/env bash
# A 4-second count-down whose end falls while the app is in the background: the notification
# daemon shows "0:04 timer for Plank ended." at the end's moment (within the background's
# quarter-second beat), and the notification is withdrawn when the app returns. Nothing
# sounds: the cues rest in the background and stay quiet on return.
# Timed: the notification is bounded to half a second.
. "$(dirname "$0")/live-lib.bash"
fresh_work
write_exercises "$(exercise 1 Plank 4 4 2 0)"
cat >"$BL_WORK/run.script" <<'SCRIPT'
open-exercise 1
tap ExercisePanel/ActionButtons/ButtonStart
wait 1
background phone
wait 7
foreground
wait 1
tap ExercisePanel/ActionButtons/ButtonSave
notifications
SCRIPT
inside() {
    "$BL_PROGRAM" --live --headless --data-dir "$BL_WORK/data" --script "$BL_WORK/run.script" \
        >"$BL_WORK/app.out" 2>"$BL_WORK/app.err" || { echo "the live run failed: $(cat "$BL_WORK/app.err")"; return 1; }
    # The daemon keeps a notification until it is withdrawn: shown ones it still has were not.
    echo "displayed $(dunst_count displayedLength) history $(dunst_count historyLength)" >"$BL_WORK/dunst.counts"
}
export -f inside dunst_count
export BL_WORK BL_PROGRAM
"$HERE/live-session" "$BL_WORK/session" bash -c inside || fail "$(cat "$BL_WORK/session/session.log" | tail -3)"
. "$BL_WORK/session/session.env"

read -r start end < <(session_times) || fail "no session saved"
shown=$(wc -l <"$LIVE_OUT/notifications.log")
[ "$shown" = 1 ] || fail "$shown notifications shown: $(cat "$LIVE_OUT/notifications.log")"
IFS=$'\t' read -r at app summary body <"$LIVE_OUT/notifications.log"
[ "$app" = "Brisk Lantern" ] || fail "the notification came from '$app'"
[ "$summary" = "0:04 timer for Plank ended." ] || fail "the notification reads '$summary'"
[ "$body" = "Come back to the app & save your session." ] || fail "the notification's text is '$body'"
late=$(seconds_between "$end" "$at")
awk -v d="$late" 'BEGIN { exit !(d >= 0 && d <= 0.5) }' || fail "shown $late s after the count-down's end"
echo "notification shown $late s after the count-down's end"
read -r _ displayed _ history <"$BL_WORK/dunst.counts"
[ "$displayed" = 0 ] && [ "$history" = 1 ] ||
    fail "after the return the daemon shows $displayed notifications and has $history closed ones"
grep -q '^notification 1 cancelled$' "$BL_WORK/app.out" || fail "the app did not withdraw it: $(cat "$BL_WORK/app.out")"
: >"$BL_WORK/moments"
"$BL_HELPERS/CueDelays" "$LIVE_RECORDING" "$LIVE_RECORDING_START" "$BL_WORK/moments" || fail "a cue sounded"
