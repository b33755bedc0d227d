#!/usr/bin/env bash
# The real window under a real X server, typed into with xdotool as a user types: an exercise
# named with an emoji and its skin tone, loaded from the file, gets " x" typed at the end of its
# name; its notes lose three characters to three BackSpaces sent as fast as X takes them; its
# count-down is typed anew over the old one (Ctrl+A); a tag with an emoji is pasted from the
# clipboard. Saved, the file holds every character byte for
# byte, and nothing else.
. "$(dirname "$0")/live-lib.bash"
command -v xdotool >/dev/null && command -v xclip >/dev/null || fail "xdotool and xclip are missing; tools/bootstrap installs them"
fresh_work
write_exercises '{"id":1,"name":"Emoji 💪🏽 push","defaultTime":60,"defaultSetupTime":0,"defaultReps":0,"defaultAmount":0,"amountSuffix":"","type":4,"notes":"slowly","tags":[],"metronome":false,"metronomeTime":1,"reminderSound":false,"reminderSoundTime":30}'
cat >"$BL_WORK/run.script" <<'SCRIPT'
open-exercise 1
frames 3
where ExercisePanel/PanelBackNameEdit/ButtonEdit
wait-shown EditExercisePanel/MainEditPanel/NameRow/NameInput 60
frames 3
where EditExercisePanel/MainEditPanel/NameRow/NameInput
where EditExercisePanel/MainEditPanel/NoteRow/NoteInput
where EditExercisePanel/MainEditPanel/DefaultTimerPanel/DefaultTimerInput
where EditExercisePanel/MainEditPanel/TagsRow/ButtonTags
wait-shown EditExercisePanel/TagsPanel/AddTagsRow/TagNameInput 60
frames 3
where EditExercisePanel/TagsPanel/AddTagsRow/TagNameInput
where EditExercisePanel/TagsPanel/AddTagsRow/ButtonAddTags
wait-shown EditExercisePanel/TagsPanel/TagButtonParent/TagRow/EditTagButton 60
frames 3
where EditExercisePanel/TagsPanel/ButtonCloseTags
wait-shown EditExercisePanel/MainEditPanel 60
frames 3
where EditExercisePanel/MainEditPanel/ButtonsSaveCancelDelete/ButtonSave
wait-hidden EditExercisePanel 60
SCRIPT

inside() {
    app_start "$BL_WORK/run.script"
    click ButtonEdit || return 1
    type_into NameInput " x" || return 1
    type_into NoteInput "" || return 1
    keys BackSpace BackSpace BackSpace
    retype_into DefaultTimerInput "45" || return 1
    click ButtonTags || return 1
    paste_into TagNameInput "💪 core" || return 1
    click ButtonAddTags || return 1
    click ButtonCloseTags || return 1
    click ButtonSave || return 1
    app_finish
}
run_inside

saved=$(cat "$BL_WORK/data/exercises.data")
for expected in '"name":"Emoji 💪🏽 push x"' '"defaultTime":45,' '"notes":"slo"' '"tags":["💪 core"]'; do
    [[ "$saved" == *"$expected"* ]] || fail "saved without $expected: $saved"
done
[[ "$saved" != *'\u'* ]] || fail "a character was escaped or replaced: $saved"
echo "typed, deleted and pasted: $(grep -o '"name":"[^"]*","[^}]*"tags":\[[^]]*\]' "$BL_WORK/data/exercises.data" | head -c 200)"
