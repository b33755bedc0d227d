# Starting the sound server, its recording and the notification daemon of a live session: the
# session starts them once (tests/live/live-session), and a test that restarts one, as a
# desktop's own session may, starts the new one the same way. Each start sets the pid it started
# (a caller stops it by that id, never by name) and says what went wrong on stderr.
#   needs: LIVE_TMP (the session's private folder), LIVE_LOG (where the parts' own output goes)

# start_pulseaudio: a sound server with one null sink at $LIVE_TMP/pulse/native; sets PULSE_PID.
start_pulseaudio() {
    # Without DISPLAY (unset by the session) the server never looks for X11 or autolaunches a bus.
    pulseaudio --daemonize=no --system=no -n --use-pid-file=no --exit-idle-time=-1 --realtime=no \
        --high-priority=no --log-target=stderr --log-level=error \
        --load="module-native-protocol-unix socket=$LIVE_TMP/pulse/native auth-anonymous=1" \
        --load="module-null-sink sink_name=live_null rate=48000 channels=2 format=s16le" \
        >>"$LIVE_LOG" 2>&1 </dev/null &
    PULSE_PID=$!
    local _
    for _ in $(seq 400); do
        kill -0 "$PULSE_PID" 2>/dev/null || break
        PULSE_SERVER=unix:$LIVE_TMP/pulse/native pactl info >/dev/null 2>&1 && break
        sleep 0.025
    done
    PULSE_SERVER=unix:$LIVE_TMP/pulse/native pactl set-default-sink live_null >>"$LIVE_LOG" 2>&1 ||
        { echo "PulseAudio did not start" >&2; return 1; }
}

# start_recording FILE CHANNELS: records the null sink's monitor into FILE (s16le, 48000 Hz);
# sets PAREC_PID and RECORDING_START, the epoch of the recording's first sample.
start_recording() {
    local file=$1 channels=$2 _
    local bytes_per_second=$((48000 * 2 * channels))
    export PULSE_SERVER=unix:$LIVE_TMP/pulse/native
    : >"$file"
    parec --device=live_null.monitor --format=s16le --rate=48000 --channels="$channels" --latency-msec=10 \
        >"$file" 2>>"$LIVE_LOG" </dev/null &
    PAREC_PID=$!
    for _ in $(seq 400); do
        pactl list short source-outputs 2>/dev/null | grep -q . && break
        sleep 0.01
    done
    # An idle null sink renders far ahead, so the first data would reach the recorder seconds
    # late; suspending and resuming it once the recorder listens makes data flow at once.
    pactl suspend-sink live_null 1 >>"$LIVE_LOG" 2>&1
    pactl suspend-sink live_null 0 >>"$LIVE_LOG" 2>&1
    for _ in $(seq 1000); do
        [ "$(stat -c %s "$file")" -gt 0 ] && break
        sleep 0.005
    done
    [ "$(stat -c %s "$file")" -gt 0 ] || { echo "the recording got no data" >&2; return 1; }
    # The data comes in real time, so each look at the file's size tells when its first sample
    # played: the moment of the look minus the seconds the file holds. The sink hands over each
    # block of sound as the block begins to play, so a look just after a block came sees up to
    # a block too much, and one just before the next sees it right; a look taken late (a busy
    # machine) can only see more. So of many looks, the one that gives the latest start is best.
    RECORDING_START=$(for _ in $(seq 60); do
        before=$EPOCHREALTIME
        echo "$before $(stat -c %s "$file")"
        sleep 0.0037
    done | awk -v rate="$bytes_per_second" '{ t = $1 - $2 / rate; if (NR == 1 || t > best) best = t }
                                             END { printf "%.6f", best }')
}

# start_dunst OUT: the notification daemon on the session bus and display, logging each
# notification it shows to OUT/notifications.log; sets DUNST_PID.
start_dunst() {
    local out=$1 _
    cat >"$LIVE_TMP/shown" <<SCRIPT
#!/bin/sh
# dunst runs it for each notification it shows: appname summary body icon urgency
printf '%s\t%s\t%s\t%s\n' "\$(date +%s.%N)" "\$1" "\$2" "\$3" >>"$out/notifications.log"
SCRIPT
    chmod +x "$LIVE_TMP/shown"
    local timeout=${LIVE_DUNST_TIMEOUT:-0}
    cat >"$LIVE_TMP/dunstrc" <<CONFIG
[global]
    font = DejaVu Sans 10
    idle_threshold = 0
    history_length = 100
    always_run_script = true
    # Two equal notifications stay two: the default would merge them into one.
    stack_duplicates = false
    browser = /bin/false
    dmenu = /bin/false
[urgency_low]
    timeout = $timeout
[urgency_normal]
    timeout = $timeout
[urgency_critical]
    timeout = $timeout
[log_every_one]
    summary = "*"
    script = $LIVE_TMP/shown
CONFIG
    dunst -config "$LIVE_TMP/dunstrc" >>"$LIVE_LOG" 2>&1 </dev/null &
    DUNST_PID=$!
    for _ in $(seq 400); do
        kill -0 "$DUNST_PID" 2>/dev/null || break
        dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.GetNameOwner string:org.freedesktop.Notifications 2>/dev/null |
            grep -q . && return 0
        sleep 0.025
    done
    echo "dunst did not take the notification service" >&2
    return 1
}
