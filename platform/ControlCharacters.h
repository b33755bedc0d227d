#pragma once

// Text from outside the app (names from files, an archive's notes, paths) on its way to a
// terminal: a control character in it would move the cursor, retitle the window or ring the
// bell, and a line break would forge a line of its own. EscapeControls writes each such
// character as a visible escape instead: "\n" and "\r" for the line breaks, "\xNN" for the other
// C0 controls, DEL and every byte that is not part of well-formed UTF-8 (a lone 0x9b is a control
// to a terminal that is not in UTF-8), "\u0080" to "\u009f" for the C1 controls. Tabs and every
// printable character, in any script, pass as they are.
#include <string>
#include <string_view>

enum class LineBreaks { Escape, Keep };

std::string EscapeControls(std::string_view text, LineBreaks lineBreaks = LineBreaks::Escape);
