# What the live tests share; each test sources it. ctest gives every test:
#   BL_PROGRAM  the brisklantern executable    BL_HELPERS  the folder of the test helpers
#   BL_WORK     a folder of its own for this test's data and the session's leftovers
set -u
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${BL_PROGRAM:?the brisklantern executable}" "${BL_HELPERS:?the test helpers}" "${BL_WORK:?a work folder}"
export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs the test's own function `inside` in a fresh live session (tests/live/live-session), with
# the typing harness at hand (tests/live/typing.bash); fails with what it printed, or with the
# end of the session's log.
run_inside() {
    export -f inside
    export BL_WORK BL_PROGRAM HERE
    local problem
    problem=$("$HERE/live-session" "$BL_WORK/session" bash -c '. "$HERE/typing.bash" && inside') ||
        fail "${problem:-$(tail -3 "$BL_WORK/session/session.log")}"
}

# A fresh work folder with an empty data folder in it.
fresh_work() {
    rm -rf "$BL_WORK"
    mkdir -p "$BL_WORK/data"
}

# exercise JSON...: the data files of a folder holding these exercises and nothing else.
write_exercises() {
    local list
    list=$(
        IFS=,
        echo "$*"
    )
    printf '{"lastSaveSinceEpoch":1781000000,"data":[%s]}\n' "$list" >"$BL_WORK/data/exercises.data"
    for file in routines exercisesets sessions; do
        printf '{"lastSaveSinceEpoch":1781000000,"data":[]}\n' >"$BL_WORK/data/$file.data"
    done
}

# exercise ID NAME TYPE TIME LEAD_IN METRONOME_SECONDS (0: no metronome)
exercise() {
    local metronome=false interval=1
    if [ "$6" != 0 ]; then
        metronome=true
        interval=$6
    fi
    printf '{"id":%s,"name":"%s","defaultTime":%s,"defaultSetupTime":%s,"defaultReps":0,"defaultAmount":0,"amountSuffix":"","type":%s,"notes":"","tags":[],"metronome":%s,"metronomeTime":%s,"reminderSound":false,"reminderSoundTime":30}' \
        "$1" "$2" "$4" "$5" "$3" "$metronome" "$interval"
}

# session_times: "START END" epochs (seconds) of each saved session, one a line.
session_times() {
    grep -o '"startTimeSerializable":[0-9]*,"endTimeSerializable":[0-9]*' "$BL_WORK/data/sessions.data" |
        sed 's/[^0-9]*\([0-9]*\)[^0-9]*\([0-9]*\)/\1 \2/' | while read -r start end; do
        echo "$(filetime_epoch "$start") $(filetime_epoch "$end")"
    done
}

# filetime_epoch TICKS: 100-ns ticks since 1601 as epoch seconds.
filetime_epoch() {
    printf '%d.%07d\n' $(($1 / 10000000 - 11644473600)) $(($1 % 10000000))
}

# The displayed and history counts of the notification daemon.
dunst_count() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.Notifications /org/freedesktop/Notifications \
        org.freedesktop.DBus.Properties.Get string:org.dunstproject.cmd0 "string:$1" | awk '{ print $NF }'
}

# Inside a session: the seconds between two epochs, as a number awk can compare.
seconds_between() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'
}
