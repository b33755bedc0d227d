#!/usr/bin/env bash
# Devices syncing one WebDAV folder on a real server (Apache's mod_dav, started here on a free
# port of 127.0.0.1 and stopped by its pid): headless app runs on two data folders record a
# session each, and each reaches the other; a wrong password, the server gone mid-sync and a
# copy changed meanwhile (412) each end with a line on the tools screen and nothing lost.
#   webdav-sync.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
if [[ ! -x /usr/sbin/apache2 ]]; then
  echo "webdav-sync: apache2 is not installed (tools/bootstrap installs it)" >&2
  exit 1
fi
work=$(mktemp -d)
chmod 0755 "$work" # the server's own user reads and writes below it
server_pid=""
stop_server() {
  if [[ -n "$server_pid" ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap 'stop_server; rm -rf "$work"' EXIT

port=0
for candidate in $(shuf -i 20000-60000 -n 20); do
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then port=$candidate; break; fi
done
[[ $port -ne 0 ]] || { echo "webdav-sync: no free port" >&2; exit 1; }
user=trainer
password="app-$RANDOM-$RANDOM"
url="http://127.0.0.1:$port/"

start_server() {
  server_pid=$("$here/dav-server.sh" "$work/server" "$port" "$user" "$password")
  for _ in $(seq 50); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" && return 0
    sleep 0.1
  done
  echo "webdav-sync: the server did not start:" >&2
  cat "$work/server/error.log" >&2 || true
  exit 1
}

fail() {
  echo "webdav-sync: $*" >&2
  exit 1
}

# run NAME FOLDER [PASSWORD]: the script NAME (written to $work/NAME.script) on data folder
# FOLDER; its output in $work/NAME.out.
run() {
  local name=$1 folder=$2 pass=${3:-$password}
  mkdir -p "$work/$folder"
  [[ -f "$work/$folder/exercises.data" ]] || cp "$here/exercises.data" "$work/$folder/"
  if ! BRISKLANTERN_WEBDAV_USER=$user BRISKLANTERN_WEBDAV_PASSWORD=$pass \
      "$program" --headless --data-dir "$work/$folder" --webdav "$url" --script "$work/$name.script" \
      >"$work/$name.out" 2>"$work/$name.err"; then
    cat "$work/$name.err" >&2
    fail "$name failed"
  fi
  if grep -q -- "$pass" "$work/$name.out" "$work/$name.err"; then fail "$name printed the password"; fi
}

# Sessions (id:exerciseId) in a data file's text, sorted.
sessions_in() { grep -o '"id":[0-9]*,"exerciseId":[0-9]*' "$1" | sed 's/"id":\([0-9]*\),"exerciseId":\([0-9]*\)/\1:\2/' | sort | tr '\n' ' '; }
# How many sessions a data file holds, each id once (or "ids repeat").
count_in() {
  local ids
  ids=$(grep -o '"id":[0-9]*,"exerciseId"' "$1" | sort)
  [[ "$ids" == "$(uniq <<<"$ids")" ]] || { echo "ids repeat"; return; }
  grep -c . <<<"$ids"
}
server_file() { echo "$work/server/dav/$1"; }

# A session of exercise INDEX (a row of the main list) recorded after WAIT seconds of the run.
record() {
  cat <<SCRIPT
wait $2
tap MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem[$1]/Line/ButtonOpen
tap ExercisePanel/ActionButtons/ButtonStart
wait 20
tap ExercisePanel/ActionButtons/ButtonStop
tap ExercisePanel/ActionButtons/ButtonSave
tap ExercisePanel/PanelBackNameEdit/ButtonBack
SCRIPT
}
status_is() {
  printf 'tap MainPanel/TopBar/ButtonTools\nexpect ToolsPanel/WebDav/WebDavStatus %s\ntap ToolsPanel/TopBar/ButtonBack\n' "$1"
}

start_server

# A session on one device reaches the server, and from there the other device.
{ echo sync; record 3 0; echo sync; status_is "Syncing with $url as $user."; } >"$work/first.script"
run first a
[[ $(sessions_in "$(server_file sessions.data)") == "0:4 " ]] || fail "the first session is not on the server"
# No sync after the session: the end of the run sends the last save.
{ echo sync; record 1 100; } >"$work/second.script"
run second b
[[ $(sessions_in "$work/b/sessions.data") == "0:4 1:2 " ]] || fail "b holds $(sessions_in "$work/b/sessions.data")"
[[ $(sessions_in "$(server_file sessions.data)") == "0:4 1:2 " ]] || fail "b's session is not on the server"
echo sync >"$work/back.script"
run back a
[[ $(sessions_in "$work/a/sessions.data") == "0:4 1:2 " ]] || fail "a holds $(sessions_in "$work/a/sessions.data")"

# A wrong password: the server refuses, the line says so, the session stays on the device.
before=$(sessions_in "$(server_file sessions.data)")
{ echo sync; record 2 200; echo sync
  echo "expect MainPanel/SyncProblem WebDAV: the server refused the user name or app password (401); your changes stay on this device. Enter them again on the tools screen."
  status_is "WebDAV: the server refused the user name or app password (401); your changes stay on this device. Enter them again on the tools screen."
} >"$work/refused.script"
run refused c "not-the-password"
[[ $(sessions_in "$(server_file sessions.data)") == "$before" ]] || fail "a refused run changed the server"
[[ $(sessions_in "$work/c/sessions.data") == "0:3 " ]] || fail "c holds $(sessions_in "$work/c/sessions.data")"

# The server gone mid-sync: the session is kept on the device and goes out once it answers.
{ echo sync; echo "pause 3"; record 0 300; echo sync
  printf 'tap MainPanel/TopBar/ButtonTools\ndump ToolsPanel/WebDav/WebDavStatus\n'
} >"$work/gone.script"
( sleep 1.5; kill "$server_pid" ) &
killer=$!
run gone a
wait "$killer"
server_pid=""
grep -q 'WebDavStatus label "WebDAV: the server does not answer (.*); your changes stay on this device and go out when it answers."' \
  "$work/gone.out" || { cat "$work/gone.out" >&2; fail "no line for the server gone"; }
[[ $(count_in "$work/a/sessions.data") == 3 ]] || fail "a lost a session: $(sessions_in "$work/a/sessions.data")"
start_server
echo sync >"$work/again.script"
run again a
[[ $(count_in "$(server_file sessions.data)") == 3 ]] || fail "the kept session did not go out"

# Changed meanwhile: b still knows the old copy when another device's save lands; its own save
# is answered 412, b takes the new copy in and merges, and never overwrites it.
{ echo sync; echo "pause 3"; record 0 400; echo sync
  status_is "WebDAV: sessions.data was changed on another device meanwhile; that copy was taken in, not overwritten."
} >"$work/conflict.script"
(
  sleep 1.5
  cp "$work/a/sessions.data" "$work/other.data"
  # Another device's save: one session more, of its own.
  sed -i -e 's/"lastSaveSinceEpoch":[0-9]*/"lastSaveSinceEpoch":1781600000/' \
    -e 's/"data":\[/"data":[{"id":9,"exerciseId":1,"startTimeSerializable":134259990000000000,"endTimeSerializable":134259990200000000,"repetitions":0,"amount":0},/' \
    "$work/other.data"
  curl -s -f -o /dev/null -u "$user:$password" -T "$work/other.data" "$url/sessions.data"
) &
other=$!
run conflict b
wait "$other"
grep -q "sessions.data was changed on another device meanwhile" "$work/conflict.err" || fail "no 412 was met"
# Nothing lost: b and the server hold the other device's sessions and b's new one, each once.
for file in "$work/b/sessions.data" "$(server_file sessions.data)"; do
  [[ $(count_in "$file") == 5 ]] || fail "$file holds $(sessions_in "$file")"
  grep -q '"exerciseId":1,"startTimeSerializable":134259990000000000,' "$file" || fail "the other device's session is not in $file"
done
# A delete on one device stays deleted on the others, though they still hold the session.
of_push_ups() { grep -o '"exerciseId":4,' "$1" | wc -l; }
before=$(of_push_ups "$(server_file sessions.data)")
[[ $before -ge 1 && $(of_push_ups "$work/b/sessions.data") -eq $before ]] || fail "b does not hold the push-ups"
row=ExercisePanel/SessionListScroll/SessionList/SessionListSet[0]/ItemParent/SessionListItem
printf '%s\n' sync "open-exercise 4" "tap $row/Line/EditButton" "tap $row/EditPanel/ButtonDelete" \
  "tap $row/DeletePanel/ButtonConfirmDelete" sync >"$work/delete.script"
run delete a
[[ $(of_push_ups "$work/a/sessions.data") -eq $((before - 1)) ]] || fail "a did not delete the session"
echo sync >"$work/deleted.script"
run deleted b
for file in "$work/b/sessions.data" "$(server_file sessions.data)"; do
  [[ $(of_push_ups "$file") -eq $((before - 1)) ]] || fail "the deleted session came back in $file"
done

echo "webdav-sync: all cases passed"
