/*
 * Copies text a byte at a time in ASCII and a code point at a time above it, putting a visible
 * escape in place of whatever a terminal could obey.
 */
#include "platform/ControlCharacters.h"

#include <cstdio>

#include "platform/Utf8.h"

namespace {

void AppendEscape(std::string& out, const char* format, unsigned value) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, format, value);
    out += escaped;
}

} // namespace

std::string EscapeControls(std::string_view text, LineBreaks lineBreaks) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[i++];
            continue;
        }
        if (byte == '\t' || (byte == '\n' && lineBreaks == LineBreaks::Keep)) {
            out += text[i++];
        } else if (byte == '\n') {
            out += "\\n";
            ++i;
        } else if (byte == '\r') {
            out += "\\r";
            ++i;
        } else if (byte < 0x80) {
            // DEL (0x7F) also lands here and becomes "\x7f".
            AppendEscape(out, "\\x%02x", byte);
            ++i;
        } else {
            const Utf8::CodePoint c = Utf8::Next(text, i);
            if (!c.wellFormed) {
                // Only this byte is escaped; decoding resumes at the next one, so good text after
                // a damaged byte survives.
                AppendEscape(out, "\\x%02x", byte);
                ++i;
            } else {
                if (c.value <= 0x9F)
                    AppendEscape(out, "\\u%04x", static_cast<unsigned>(c.value));
                else
                    out.append(text.substr(i, c.end - i));
                i = c.end;
            }
        }
    }
    return out;
}
