#!/usr/bin/env bash
# The real window under a German culture, typed into with xdotool as a user types: "2,5" as the
# lead-in and "12,5" as the count-down are read with the comma as the decimal separator, and
# Save stores 2.5 and 12.5; a point is read as one too.
. "$(dirname "$0")/live-lib.bash"
command -v xdotool >/dev/null && command -v xclip >/dev/null || fail "xdotool and xclip are missing; tools/bootstrap installs them"
export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
fresh_work
write_exercises "$(exercise 1 Plank 4 60 0 0)"
cat >"$BL_WORK/run.script" <<'SCRIPT'
open-exercise 1
frames 3
where ExercisePanel/PanelBackNameEdit/ButtonEdit
wait-shown EditExercisePanel/MainEditPanel/NameRow/NameInput 60
frames 3
where EditExercisePanel/MainEditPanel/SetupTimePanel/SetupTimeInput
where EditExercisePanel/MainEditPanel/DefaultTimerPanel/DefaultTimerInput
where EditExercisePanel/MainEditPanel/MetronomePanel/MetronomeRow/ButtonToggleMetronome
wait-shown EditExercisePanel/MainEditPanel/MetronomePanel/MetronomeSecondsPanel/MetronomeSecondsInput 60
frames 3
where EditExercisePanel/MainEditPanel/MetronomePanel/MetronomeSecondsPanel/MetronomeSecondsInput
where EditExercisePanel/MainEditPanel/ButtonsSaveCancelDelete/ButtonSave
wait-hidden EditExercisePanel 60
SCRIPT

inside() {
    app_start "$BL_WORK/run.script"
    click ButtonEdit || return 1
    retype_into SetupTimeInput "2,5" || return 1
    retype_into DefaultTimerInput "12,5" || return 1
    click ButtonToggleMetronome || return 1
    retype_into MetronomeSecondsInput "1.5" || return 1
    click ButtonSave || return 1
    app_finish
}
run_inside

saved=$(cat "$BL_WORK/data/exercises.data")
for expected in '"defaultTime":12.5,' '"defaultSetupTime":2.5,' '"metronome":true,"metronomeTime":1.5,'; do
    [[ "$saved" == *"$expected"* ]] || fail "saved without $expected: $saved"
done
echo "typed 2,5 and 12,5 under de_DE and 1.5 with a point: saved as 2.5, 12.5 and 1.5"
