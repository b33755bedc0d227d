#!/usr/bin/env bash
# A count-down with a metronome every second while the audio device is reopened every 2.5 s
# (the reopens that keep the output's lag where it started, made frequent here): the device is
# really opened afresh several times, every cue is heard within 50 ms of its moment, and the
# cues after the last reopen fall as late after their moments, and after the app started them,
# as those before the first, within 3 ms: the frame beat and the output's lag stay put.
# Timed: the delays are bounded to 50 ms.
. "$(dirname "$0")/live-lib.bash"
fresh_work
write_exercises "$(exercise 1 Plank 4 12 2 1)"
cat >"$BL_WORK/run.script" <<'SCRIPT'
time
open-exercise 1
tap ExercisePanel/ActionButtons/ButtonStart
wait 15
tap ExercisePanel/ActionButtons/ButtonSave
sounds
SCRIPT
inside() {
    BL_AUDIO_REOPEN_SECONDS=2.5 "$BL_PROGRAM" --live --headless --data-dir "$BL_WORK/data" \
        --script "$BL_WORK/run.script" >"$BL_WORK/app.out" 2>"$BL_WORK/app.err" &
    local app=$!
    # Each opening of the device is a new stream on the server, with a new index.
    while kill -0 "$app" 2>/dev/null; do
        pactl list short sink-inputs | cut -f1
        sleep 0.1
    done | sort -u >"$BL_WORK/streams"
    wait "$app" || echo "the live run failed: $(cat "$BL_WORK/app.err")"
}
run_inside
. "$BL_WORK/session/session.env"

read -r start end < <(session_times) || fail "no session saved"
[ "$(grep -c . "$BL_WORK/streams")" -ge 4 ] || fail "the device was opened only $(grep -c . "$BL_WORK/streams") times"
awk -v s="$start" 'BEGIN { for (k = -1; k <= 12; ++k) printf "%.6f\n", s + k }' >"$BL_WORK/moments"
"$BL_HELPERS/CueDelays" "$LIVE_RECORDING" "$LIVE_RECORDING_START" "$BL_WORK/moments" --channels 2 --ends 2.5 \
    >"$BL_WORK/delays.txt" || fail "cues out of time: $(cat "$BL_WORK/delays.txt")"
awk '/^time / { origin = $5 - $2 } /^sound / { t = sprintf("%.6f", origin + $4); if (t != last) print t; last = t }' \
    "$BL_WORK/app.out" >"$BL_WORK/started"
"$BL_HELPERS/CueDelays" "$LIVE_RECORDING" "$LIVE_RECORDING_START" "$BL_WORK/started" --channels 2 --ends 2.5 \
    >"$BL_WORK/lags.txt" || fail "the sounds the app started are not heard in time: $(cat "$BL_WORK/lags.txt")"
for file in delays lags; do
    first=$(sed -n 's/^first cues: median \([0-9.-]*\) ms.*/\1/p' "$BL_WORK/$file.txt")
    last=$(sed -n 's/^last cues: median \([0-9.-]*\) ms.*/\1/p' "$BL_WORK/$file.txt")
    awk -v a="$first" -v b="$last" 'BEGIN { exit !(b - a <= 3 && a - b <= 3) }' ||
        fail "the $file moved from $first ms before the first reopen to $last ms after the last"
done
