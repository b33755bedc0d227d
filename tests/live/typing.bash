# Typing into the real window by widget path, as a user does with a keyboard and a mouse
# (xdotool under the session's X server, xclip for the clipboard). Sourced inside a live
# session (tests/live/live-session) by a test's own function, after live-lib.bash.
#
# The app runs a --live script; the script says where things are with `where PATH` lines, at
# the moments the test needs them, and waits (wait-shown, wait-hidden) while the test acts:
#
#   app_start SCRIPT           starts the app on $BL_WORK/data; its output goes to $BL_WORK/app.out
#   rect PATH [N]              waits for the Nth (default: first) `where` line of PATH (a whole
#                              path or its end, e.g. NameInput) and prints "X Y WIDTH HEIGHT"
#   click PATH [N]             clicks the middle of that widget
#   type_into PATH TEXT [N]    clicks near the right end of a field (so the cursor goes after its
#                              text) and types TEXT, a key at a time as a person types
#   retype_into PATH TEXT [N]  the same, in place of the field's text (Ctrl+A first)
#   paste_into PATH TEXT [N]   puts TEXT on the clipboard and pastes it into the field (Ctrl+V)
#   keys KEY...                presses each key as fast as X takes them (xdotool key names:
#                              BackSpace, Tab, Return, ctrl+a)
#   typed TEXT                 types TEXT into whatever has the keyboard
#   app_finish                 waits for the script to end; fails with the app's errors
# Every function prints a reason and returns 1 on failure, so a test reads
#   type_into DefaultTimerInput "2,5" || return 1
: "${BL_WORK:?a work folder}" "${BL_PROGRAM:?the brisklantern executable}"
APP_OUT=$BL_WORK/app.out
APP_ERR=$BL_WORK/app.err

app_start() {
    "$BL_PROGRAM" --live --data-dir "$BL_WORK/data" --script "$1" >"$APP_OUT" 2>"$APP_ERR" &
    APP=$!
}

app_finish() {
    wait "$APP" || {
        echo "the live run failed: $(tail -5 "$APP_ERR")"
        return 1
    }
}

rect() {
    local path=$1 nth=${2:-1} line=""
    # Generously: the first frame of a loaded machine can be slow.
    for _ in $(seq 600); do
        line=$(grep -F -- "$path at " "$APP_OUT" | sed -n "${nth}p")
        [ -n "$line" ] && break
        kill -0 "$APP" 2>/dev/null || {
            echo "the app ended before showing $path: $(tail -3 "$APP_ERR")"
            return 1
        }
        sleep 0.05
    done
    [ -n "$line" ] || {
        echo "the app never showed $path"
        return 1
    }
    # PATH at X Y size WIDTH HEIGHT
    set -- $line
    echo "$3 $4 $6 $7"
}

# The window, given the keyboard: without a window manager nothing else gives it.
focus_window() {
    local window=""
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^Brisk Lantern$' | head -n1)
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || {
        echo "no window named Brisk Lantern is shown"
        return 1
    }
    timeout 5 xdotool windowfocus "$window" || true # without a window manager it may not confirm
    WINDOW=$window
}

# click_at X Y: the pointer moves there (and is seen there for a few frames), then clicks.
click_at() {
    focus_window || return 1
    local X Y WIDTH HEIGHT SCREEN POINTER_X POINTER_Y
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    # (xdotool's own --sync waits far too long when moving within a window; look instead)
    xdotool mousemove --window "$WINDOW" "$1" "$2"
    for _ in $(seq 200); do
        eval "$(xdotool getmouselocation --shell | sed 's/^/POINTER_/')"
        [ "$POINTER_X" = $((X + $1)) ] && [ "$POINTER_Y" = $((Y + $2)) ] && break
        sleep 0.01
    done
    sleep 0.2
    xdotool click 1
}

click() {
    local at
    at=$(rect "$1" "${2:-1}") || {
        echo "$at"
        return 1
    }
    set -- $at
    click_at $(($1 + $3 / 2)) $(($2 + $4 / 2))
}

# Near a field's right end, inside its frame: the cursor goes after the text.
click_field_end() {
    local at
    at=$(rect "$1" "${2:-1}") || {
        echo "$at"
        return 1
    }
    set -- $at
    click_at $(($1 + $3 - 6)) $(($2 + $4 / 2)) || return 1
    sleep 0.3 # the click ends in the frame after it; then the field takes the keys
}

typed() {
    xdotool type --delay 40 -- "$1"
}

keys() {
    xdotool key --delay 0 "$@"
}

type_into() {
    click_field_end "$1" "${3:-1}" || return 1
    typed "$2"
}

retype_into() {
    click_field_end "$1" "${3:-1}" || return 1
    keys ctrl+a
    typed "$2"
}

paste_into() {
    printf '%s' "$2" | xclip -quiet -selection clipboard -t UTF8_STRING -i >/dev/null 2>&1 &
    CLIPBOARD_KEEPER=$!
    # Until xclip holds the clipboard, a paste would find it empty.
    for _ in $(seq 100); do
        [ "$(timeout 2 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null)" = "$2" ] && break
        sleep 0.05
    done
    click_field_end "$1" "${3:-1}" || return 1
    keys ctrl+v
    sleep 0.3
    kill "$CLIPBOARD_KEEPER" 2>/dev/null
    wait "$CLIPBOARD_KEEPER" 2>/dev/null
    return 0
}
