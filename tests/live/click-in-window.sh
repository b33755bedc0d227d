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
    set -u
    out=$BL_WORK/app.out
    "$BL_PROGRAM" --live --data-dir "$BL_WORK/data" --script "$BL_WORK/run.script" >"$out" 2>"$BL_WORK/app.err" &
    app=$!
    # rect NAME: waits (generously: the first frame of a loaded machine can be slow) for the
    # app to say where it drew the button, and prints its centre.
    rect() {
        for _ in $(seq 600); do
            line=$(grep "/$1 at " "$out") && break
            kill -0 "$app" 2>/dev/null || { echo "the app ended before showing $1: $(cat "$BL_WORK/app.err")"; return 1; }
            sleep 0.05
        done
        [ -n "$line" ] || { echo "the app never showed $1"; return 1; }
        set -- $line
        echo "$(($3 + $6 / 2)) $(($4 + $7 / 2))"
    }
    # click X Y: over the window, as the pointer moves there and presses.
    click() {
        for _ in $(seq 200); do
            window=$(xdotool search --onlyvisible --name '^Brisk Lantern$' | head -n1)
            [ -n "$window" ] && break
            sleep 0.05
        done
        [ -n "$window" ] || { echo "no window named Brisk Lantern is shown"; return 1; }
        timeout 5 xdotool windowfocus "$window" || true # without a window manager it may not confirm
        eval "$(xdotool getwindowgeometry --shell "$window")"
        # (xdotool's own --sync waits far too long when moving within a window; look instead)
        xdotool mousemove --window "$window" "$1" "$2"
        for _ in $(seq 200); do
            eval "$(xdotool getmouselocation --shell | sed 's/^/POINTER_/')"
            [ "$POINTER_X" = $((X + $1)) ] && [ "$POINTER_Y" = $((Y + $2)) ] && break
            sleep 0.01
        done
        sleep 0.2 # a few frames, so the app sees the pointer over the button before the press
        xdotool click 1
    }
    at=$(rect ButtonStart) || { echo "$at"; return 1; }
    clipboard=$(timeout 10 xclip -o -selection clipboard -t UTF8_STRING) || { echo "nothing on the clipboard"; return 1; }
    [ "$clipboard" = "Plank, 1 session" ] || { echo "the clipboard holds '$clipboard'"; return 1; }
    click $at || return 1
    at=$(rect ButtonStop) || { echo "$at"; return 1; }
    sleep 1
    click $at || return 1
    at=$(rect ButtonSave) || { echo "$at"; return 1; }
    click $at || return 1
    wait "$app" || { echo "the live run failed: $(cat "$BL_WORK/app.err")"; return 1; }
}
export -f inside
export BL_WORK BL_PROGRAM
problem=$("$HERE/live-session" "$BL_WORK/session" bash -c inside) || fail "${problem:-$(tail -3 "$BL_WORK/session/session.log")}"

sessions=$(session_times)
[ "$(echo "$sessions" | grep -c .)" = 1 ] || fail "sessions saved: $(cat "$BL_WORK/data/sessions.data")"
read -r start end <<<"$sessions"
length=$(seconds_between "$start" "$end")
awk -v d="$length" 'BEGIN { exit !(d >= 0.9 && d <= 10) }' || fail "the session lasted $length s"
echo "clicked Start, Stop and Save: a session of $length s"
