#!/usr/bin/env bash
# Two devices kept in step by two real Syncthing instances on 127.0.0.1 (each with its own home
# and ports, introduced to each other through their REST API) and two data folders, each run by
# the app headless. While the link is paused each device records a session; once it is resumed
# both hold both sessions exactly once, under unique ids, and no conflict copy is left. A session
# deleted on one device stays deleted on both; an exercise renamed on both ends with the later
# name. The instances are started and stopped by their own pids.
#   BL_PROGRAM  the app;  BL_WORK  a folder of the test's own (emptied first)
set -uo pipefail
skip=77
command -v syncthing >/dev/null || { echo "SKIPPED: syncthing is not installed (tools/bootstrap installs it)"; exit $skip; }
for tool in curl jq; do
    command -v $tool >/dev/null || { echo "SKIPPED: $tool is not installed (tools/bootstrap installs it)"; exit $skip; }
done
: "${BL_PROGRAM:?}" "${BL_WORK:?}"
rm -rf "$BL_WORK" && mkdir -p "$BL_WORK"
export STNODEFAULTFOLDER=1 STNOUPGRADE=1

fail() {
    echo "FAIL: $*"
    for d in a b; do
        echo "--- $d: data"; cat "$BL_WORK/$d/data/sessions.data" "$BL_WORK/$d/data/exercises.data" 2>/dev/null
        echo "--- $d: sync folder"; ls -a "$BL_WORK/$d/sync" 2>/dev/null
        echo "--- $d: last run"; tail -20 "$BL_WORK/$d/run.log" 2>/dev/null
    done
    exit 1
}

pids=()
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
}
trap stop_all EXIT

key=brisklantern-test-key
base=$((20000 + RANDOM % 20000))
declare -A gui listen id
gui[a]=$base listen[a]=$((base + 1)) gui[b]=$((base + 2)) listen[b]=$((base + 3))

api() { # device method path [json]
    local device=$1 method=$2 path=$3
    curl -sf -X "$method" -H "X-API-Key: $key" ${4:+-H "Content-Type: application/json" -d "$4"} \
        "http://127.0.0.1:${gui[$device]}/rest/$path"
}

for d in a b; do
    home=$BL_WORK/$d/home
    mkdir -p "$home" "$BL_WORK/$d/sync" "$BL_WORK/$d/data"
    syncthing generate --home="$home" --no-default-folder >"$BL_WORK/$d/generate.log" 2>&1 ||
        fail "syncthing generate: $(cat "$BL_WORK/$d/generate.log")"
    # Only the other instance on this machine: no discovery, relays, NAT or reports.
    sed -i -e "s|<listenAddress>[^<]*</listenAddress>|<listenAddress>tcp://127.0.0.1:${listen[$d]}</listenAddress>|" \
        -e 's|<globalAnnounceEnabled>true|<globalAnnounceEnabled>false|' \
        -e 's|<localAnnounceEnabled>true|<localAnnounceEnabled>false|' \
        -e 's|<relaysEnabled>true|<relaysEnabled>false|' \
        -e 's|<natEnabled>true|<natEnabled>false|' \
        -e 's|<urAccepted>[^<]*</urAccepted>|<urAccepted>-1</urAccepted>|' \
        -e 's|<crashReportingEnabled>true|<crashReportingEnabled>false|' \
        -e 's|<reconnectionIntervalS>[^<]*</reconnectionIntervalS>|<reconnectionIntervalS>1</reconnectionIntervalS>|' \
        -e 's|<autoUpgradeIntervalH>[^<]*</autoUpgradeIntervalH>|<autoUpgradeIntervalH>0</autoUpgradeIntervalH>|' \
        "$home/config.xml"
    syncthing serve --home="$home" --no-browser --no-restart --skip-port-probing \
        --gui-address="http://127.0.0.1:${gui[$d]}" --gui-apikey="$key" --logfile="$BL_WORK/$d/syncthing.log" \
        >"$BL_WORK/$d/serve.log" 2>&1 &
    pids+=($!)
done
for d in a b; do
    for _ in $(seq 100); do
        id[$d]=$(api $d GET system/status | jq -r .myID 2>/dev/null) && [ -n "${id[$d]}" ] && break
        sleep 0.2
    done
    [ -n "${id[$d]}" ] || fail "syncthing $d did not answer: $(tail -5 "$BL_WORK/$d/serve.log")"
done
other() { [ "$1" = a ] && echo b || echo a; }
for d in a b; do
    o=$(other $d)
    api $d POST config/devices "{\"deviceID\":\"${id[$o]}\",\"name\":\"$o\",\"addresses\":[\"tcp://127.0.0.1:${listen[$o]}\"]}" >/dev/null ||
        fail "adding device $o to $d"
    # No watcher: the test asks for each scan, so every step is seen at once.
    api $d POST config/folders "{\"id\":\"bl\",\"label\":\"bl\",\"path\":\"$BL_WORK/$d/sync\",\"type\":\"sendreceive\",
        \"devices\":[{\"deviceID\":\"${id[a]}\"},{\"deviceID\":\"${id[b]}\"}],
        \"fsWatcherEnabled\":false,\"rescanIntervalS\":3600}" >/dev/null || fail "adding the folder to $d"
done

# Both instances done with the folder and holding the same files.
settle() {
    for _ in $(seq 300); do
        local same=1
        for d in a b; do
            local status completion
            status=$(api $d GET "db/status?folder=bl") || { same=0; break; }
            completion=$(api $d GET "db/completion?folder=bl&device=${id[$(other $d)]}") || { same=0; break; }
            [ "$(jq -r '.state' <<<"$status")" = idle ] && [ "$(jq -r '.needTotalItems' <<<"$status")" = 0 ] &&
                [ "$(jq -r '.completion' <<<"$completion")" = 100 ] || same=0
        done
        if [ $same = 1 ] && diff -r -x .stfolder -x .stversions "$BL_WORK/a/sync" "$BL_WORK/b/sync" >/dev/null; then
            return 0
        fi
        sleep 0.2
    done
    fail "the two folders did not come into step: $(diff -r -x .stfolder "$BL_WORK/a/sync" "$BL_WORK/b/sync" | head -5)"
}
connected() {
    for _ in $(seq 150); do
        [ "$(api a GET system/connections | jq -r ".connections[\"${id[b]}\"].connected")" = true ] && return 0
        sleep 0.2
    done
    fail "the two instances did not connect"
}
pause() { for d in a b; do api $d POST "system/pause?device=${id[$(other $d)]}" >/dev/null; done; }
resume() {
    for d in a b; do api $d POST "system/resume?device=${id[$(other $d)]}" >/dev/null; done
    connected
}

# The app on device $1, running the script given on standard input.
run() {
    local d=$1
    cat >"$BL_WORK/$d/run.script"
    "$BL_PROGRAM" --headless --data-dir "$BL_WORK/$d/data" --sync-folder "$BL_WORK/$d/sync" \
        --script "$BL_WORK/$d/run.script" >"$BL_WORK/$d/run.log" 2>&1 || fail "the app on $d: $(tail -5 "$BL_WORK/$d/run.log")"
    # Seen by its instance before anything else happens (the scan returns when it is done).
    api $d POST "db/scan?folder=bl" >/dev/null || fail "scanning on $d"
}
look() { run "$1" <<<"frames 2"; }
# Both devices merge what the other sent, then the folders come into step again.
exchange() {
    settle
    look a
    settle
    look b
    settle
    look a
    settle
}
sessions() { jq -c '[.data[] | [.exerciseId, .startTimeSerializable, .endTimeSerializable]] | sort' "$BL_WORK/$1/data/sessions.data"; }
no_conflicts() {
    local left
    left=$(find "$BL_WORK/a/sync" "$BL_WORK/b/sync" -name '*.sync-conflict-*')
    [ -z "$left" ] || fail "conflict copies left: $left"
}
record() { # device, seconds to wait first
    run "$1" <<SCRIPT
wait $2
open-exercise 1
tap ExercisePanel/ActionButtons/ButtonStart
wait 66
tap ExercisePanel/ActionButtons/ButtonSave
SCRIPT
}

connected
cat >"$BL_WORK/a/data/exercises.data" <<'DATA'
{"lastSaveSinceEpoch":1781000000,"data":[{"id":1,"name":"Plank","defaultTime":60,"defaultSetupTime":5,"defaultReps":0,"defaultAmount":0,"amountSuffix":"","type":4,"notes":"","tags":[],"metronome":false,"metronomeTime":1,"reminderSound":false,"reminderSoundTime":30}]}
DATA
look a
settle
look b
[ "$(jq -r '.data[0].name' "$BL_WORK/b/data/exercises.data")" = Plank ] || fail "b did not get the exercise"

echo "== a session on each while apart"
pause
record a 0
record b 1800 # half an hour later: another session, in a workout of its own
resume
settle
echo "conflict copies made by syncthing: $(find "$BL_WORK/a/sync" -name '*.sync-conflict-*' | wc -l)"
exchange
for d in a b; do
    [ "$(jq '.data | length' "$BL_WORK/$d/data/sessions.data")" = 2 ] || fail "$d does not hold both sessions"
    [ "$(jq '[.data[].id] | unique | length' "$BL_WORK/$d/data/sessions.data")" = 2 ] || fail "$d holds one id twice"
done
[ "$(sessions a)" = "$(sessions b)" ] || fail "the devices hold different sessions"
[ "$(jq '[.[] | .[1]] | unique | length' <<<"$(sessions a)")" = 2 ] || fail "not two sessions"
no_conflicts

echo "== a delete on one side"
run a <<'SCRIPT'
open-exercise 1
tap ExercisePanel/SessionListScroll/SessionList/SessionListSet[0]/ItemParent/SessionListItem/Line/EditButton
tap ExercisePanel/SessionListScroll/SessionList/SessionListSet[0]/ItemParent/SessionListItem/EditPanel/ButtonDelete
tap ExercisePanel/SessionListScroll/SessionList/SessionListSet[0]/ItemParent/SessionListItem/DeletePanel/ButtonConfirmDelete
SCRIPT
[ "$(jq '.data | length' "$BL_WORK/a/data/sessions.data")" = 1 ] || fail "the delete did not happen"
exchange
for d in a b; do
    [ "$(jq '.data | length' "$BL_WORK/$d/data/sessions.data")" = 1 ] || fail "the deleted session is back on $d"
done
[ "$(sessions a)" = "$(sessions b)" ] || fail "the devices hold different sessions after the delete"
no_conflicts

echo "== one exercise renamed on both"
pause
rename() { # device, seconds to wait first, name
    run "$1" <<SCRIPT
wait $2
open-exercise 1
tap ExercisePanel/PanelBackNameEdit/ButtonEdit
type EditExercisePanel/MainEditPanel/NameRow/NameInput $3
tap EditExercisePanel/MainEditPanel/ButtonsSaveCancelDelete/ButtonSave
SCRIPT
}
rename b 100 "Plank B" # the later change, made on the device that saves first
rename a 10 "Plank A"
resume
exchange
for d in a b; do
    [ "$(jq -r '[.data[].name] | join(",")' "$BL_WORK/$d/data/exercises.data")" = "Plank B" ] ||
        fail "$d has $(jq -c '[.data[].name]' "$BL_WORK/$d/data/exercises.data")"
done
no_conflicts
echo "PASSED"
