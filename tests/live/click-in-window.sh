#!/usr/bin/env bash
# The real window under a real X server, clicked with xdotool as a user would: Start, then Stop
# a second later, then Save leave one session of about that length in the sessions file. While
# it runs, the text the app put on the clipboard is what another program reads from it.
# (Once the main screen lists the exercises, the first click goes to the exercise's entry.)
. "$(dirname "$0")/live-lib.bash"
command -v xdotool >/dev/null && command -v xclip >/dev/null || fail "xdotool and xclip are missing; tools/bootstrap installs them"
fresh_work
write_exercises "$(exercise 1 Plank 0 0 0 0)"
cat >"$BL_WORK/run.script" <<'SCRIPT'
open-exercise 1
copy Plank, 1 session
where ExercisePanel/ActionButtons/ButtonStart
wait-shown ExercisePanel/ActionButtons/ButtonStop 60
frames 2
where ExercisePanel/ActionButtons/ButtonStop
wait-shown ExercisePanel/ActionButtons/ButtonSave 60
frames 2
where ExercisePanel/ActionButtons/ButtonSave
wait-hidden ExercisePanel/ActionButtons/ButtonSave 60
SCRIPT

inside() {
    app_start "$BL_WORK/run.script"
    at=$(rect ButtonStart) || { echo "$at"; return 1; }
    clipboard=$(timeout 10 xclip -o -selection clipboard -t UTF8_STRING) || { echo "nothing on the clipboard"; return 1; }
    [ "$clipboard" = "Plank, 1 session" ] || { echo "the clipboard holds '$clipboard'"; return 1; }
    click ButtonStart || return 1
    at=$(rect ButtonStop) || { echo "$at"; return 1; }
    sleep 1
    click ButtonStop || return 1
    click ButtonSave || return 1
    app_finish
}
run_inside

sessions=$(session_times)
[ "$(echo "$sessions" | grep -c .)" = 1 ] || fail "sessions saved: $(cat "$BL_WORK/data/sessions.data")"
read -r start end <<<"$sessions"
length=$(seconds_between "$start" "$end")
awk -v d="$length" 'BEGIN { exit !(d >= 0.9 && d <= 10) }' || fail "the session lasted $length s"
echo "clicked Start, Stop and Save: a session of $length s"
