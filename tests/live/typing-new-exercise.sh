#!/usr/bin/env bash
# The real window under a real X server, typed into with xdotool as a user types: right after
# the click on "+ Exercise" the name is typed without clicking its field (the new exercise's
# name has the keyboard), Tab moves on to the notes and keeps the name, the notes are typed,
# and Save stores both as typed.
. "$(dirname "$0")/live-lib.bash"
command -v xdotool >/dev/null && command -v xclip >/dev/null || fail "xdotool and xclip are missing; tools/bootstrap installs them"
fresh_work
write_exercises "$(exercise 1 Plank 0 0 0 0)"
cat >"$BL_WORK/run.script" <<'SCRIPT'
frames 3
where MainPanel/TopBar/ButtonAddExercise
wait-shown EditExercisePanel/MainEditPanel/NameRow/NameInput 60
frames 3
where EditExercisePanel/MainEditPanel/ButtonsSaveCancelDelete/ButtonSave
wait-hidden EditExercisePanel 60
SCRIPT

inside() {
    app_start "$BL_WORK/run.script"
    click ButtonAddExercise || return 1
    typed "Squat"
    keys Tab
    typed "deep"
    click ButtonSave || return 1
    app_finish
}
run_inside

saved=$(cat "$BL_WORK/data/exercises.data")
[[ "$saved" == *'"name":"Squat","'*'"notes":"deep"'* ]] || fail "the new exercise was saved as: $saved"
echo "typed a new exercise's name and, after Tab, its notes: saved as typed"
