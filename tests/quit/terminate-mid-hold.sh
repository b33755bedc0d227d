#!/usr/bin/env bash
# The real program, sent SIGTERM, SIGINT or SIGHUP while a hold runs on the real clock: it ends
# by itself, soon and with success, and the next start finds the hold as one session of about
# the time it ran.
#   BL_PROGRAM=build/brisklantern BL_WORK=folder terminate-mid-hold.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=${BL_WORK:?}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Without job control a shell starts its background jobs ignoring SIGINT, and the app leaves a
# signal it was started ignoring alone; with it, the app starts as from a terminal.
set -m

for signal in TERM INT HUP; do
  rm -rf "$work" && mkdir -p "$work/data"
  cp "$here/../scripts/save-or-discard.data/"*.data "$work/data/"
  printf 'open-exercise 1\ntap ExercisePanel/ActionButtons/ButtonStart\necho started\nwait 120\n' >"$work/hold.script"
  "$BL_PROGRAM" --headless --live --data-dir "$work/data" --script "$work/hold.script" \
    >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  for _ in $(seq 100); do grep -q started "$work/out.txt" 2>/dev/null && break; sleep 0.1; done
  grep -q started "$work/out.txt" || { echo "the hold never started"; cat "$work/err.txt"; exit 1; }
  sleep 2
  kill -s "$signal" "$pid"
  ended=
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || { ended=1; break; }; sleep 0.1; done
  [[ -n $ended ]] || { echo "SIG$signal: still running 5 s later"; kill -KILL "$pid"; exit 1; }
  status=0
  wait "$pid" || status=$?
  [[ $status -eq 0 ]] || { echo "SIG$signal: exit $status"; cat "$work/err.txt"; exit 1; }

  sessions=$(grep -o '"exerciseId":1,"startTimeSerializable":[0-9]*,"endTimeSerializable":[0-9]*' \
               "$work/data/sessions.data" || true)
  count=$(grep -c . <<<"$sessions" || true)
  [[ $count -eq 1 ]] || { echo "SIG$signal: $count sessions in sessions.data"; cat "$work/data/sessions.data"; exit 1; }
  start=$(sed -E 's/.*"startTimeSerializable":([0-9]+).*/\1/' <<<"$sessions")
  end=$(sed -E 's/.*"endTimeSerializable":([0-9]+).*/\1/' <<<"$sessions")
  tenths=$(( (end - start) / 1000000 ))
  (( tenths >= 15 && tenths <= 60 )) || { echo "SIG$signal: the session lasted $tenths tenths of a second"; exit 1; }
  echo "SIG$signal: one session of $tenths tenths of a second"
done

# The window's own run, waiting for input with nothing due: the signal wakes it.
rm -rf "$work" && mkdir -p "$work/data"
"$BL_PROGRAM" --data-dir "$work/data" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
for _ in $(seq 100); do grep -q "^Loaded " "$work/err.txt" 2>/dev/null && break; sleep 0.1; done
sleep 1
kill -TERM "$pid"
ended=
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || { ended=1; break; }; sleep 0.1; done
[[ -n $ended ]] || { echo "the idle window still runs 5 s after SIGTERM"; kill -KILL "$pid"; exit 1; }
status=0
wait "$pid" || status=$?
[[ $status -eq 0 ]] || { echo "the window run ended with exit $status"; cat "$work/err.txt"; exit 1; }
echo "the window run ended by itself"
