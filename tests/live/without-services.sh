#!/usr/bin/env bash
# A live run where nothing answers: no sound server behind SDL's PulseAudio driver, no
# notification daemon on the session bus (and, in a second run, no bus and no display at all).
# The app says so once for each in its log and carries on: the count-down runs through the
# background and its session is saved.
. "$(dirname "$0")/live-lib.bash"
fresh_work
write_exercises "$(exercise 1 Plank 4 2 1 1)"
cat >"$BL_WORK/run.script" <<'SCRIPT'
open-exercise 1
tap ExercisePanel/ActionButtons/ButtonStart
wait 1.5
background
wait 2.5
foreground
tap ExercisePanel/ActionButtons/ButtonSave
copy Plank
SCRIPT

# check NAME: the run's log names each missing service exactly once, and the session was saved.
check() {
    local err=$BL_WORK/$1.err
    [ "$(grep -c -i 'audio\|sound' "$err")" = 1 ] || fail "$1: sound in the log: $(grep -i 'audio\|sound' "$err")"
    grep -q '^warning: no sound output found; the cues stay silent$' "$err" ||
        fail "$1: the log does not say the sound is gone: $(cat "$err")"
    [ "$(grep -c 'notification' "$err")" = 1 ] || fail "$1: notifications in the log: $(grep notification "$err")"
    grep -q '^warning: desktop notifications unavailable (.*); notifications are dropped$' "$err" ||
        fail "$1: the log does not say notifications are gone: $(cat "$err")"
    [ "$(session_times | grep -c .)" = 1 ] || fail "$1: no session saved"
    rm -f "$BL_WORK/data/sessions.data"
}

run() { # NAME: the live run, with the sound server's address pointing nowhere
    PULSE_SERVER=unix:$BL_WORK/no-sound-server SDL_AUDIODRIVER=pulseaudio "$BL_PROGRAM" --live --headless \
        --data-dir "$BL_WORK/data" --script "$BL_WORK/run.script" >"$BL_WORK/$1.out" 2>"$BL_WORK/$1.err" ||
        { echo "the live run failed: $(cat "$BL_WORK/$1.err")"; return 1; }
}
export -f run
export BL_WORK BL_PROGRAM
problem=$(LIVE_WITHOUT="dunst pulseaudio" "$HERE/live-session" "$BL_WORK/session" bash -c "run on-a-bare-bus") ||
    fail "${problem:-$(tail -3 "$BL_WORK/session/session.log")}"
check on-a-bare-bus

mkdir -m 700 "$BL_WORK/run"
problem=$(env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$BL_WORK" XDG_RUNTIME_DIR="$BL_WORK/run" \
    bash -c "run with-nothing") ||
    fail "$problem"
check with-nothing
grep -q '^warning: no clipboard without a display' "$BL_WORK/with-nothing.err" ||
    fail "with-nothing: the log does not say the clipboard is gone: $(cat "$BL_WORK/with-nothing.err")"
echo "each missing service named once in the log; the sessions saved"
