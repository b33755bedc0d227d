#include "platform/JsonText.h"

#include "platform/FileSystem.h"
#include "platform/Utf8.h"

namespace JsonText {

namespace {

void WriteEscaped(Sink& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.Put('"');
    size_t plainStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.Put(text.substr(plainStart, i - plainStart));
        plainStart = i + 1;
        switch (c) {
        case '"':
            out.Put("\\\"");
            break;
        case '\\':
            out.Put("\\\\");
            break;
        case '\n':
            out.Put("\\n");
            break;
        case '\r':
            out.Put("\\r");
            break;
        case '\t':
            out.Put("\\t");
            break;
        default:
            out.Put("\\u00");
            out.Put(hex[c >> 4]);
            out.Put(hex[c & 0xF]);
        }
    }
    out.Put(text.substr(plainStart));
    out.Put('"');
}

std::string RepairUtf8(std::string_view text) {
    std::string repaired;
    repaired.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        // Each byte of an ill-formed sequence becomes one replacement character.
        const Utf8::CodePoint c = Utf8::Next(text, i);
        if (c.wellFormed) {
            repaired.append(text.substr(i, c.end - i));
            i = c.end;
        } else {
            repaired.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return repaired;
}

// The parser keeps its buffers between files, so reloading a long history does not pay for
// fresh memory each time.
od::parser& ThreadParser() {
    thread_local od::parser parser;
    return parser;
}

} // namespace

void WriteString(Sink& out, std::string_view text) {
    if (simdjson::validate_utf8(text.data(), text.size())) {
        WriteEscaped(out, text);
    } else {
        WriteEscaped(out, RepairUtf8(text));
    }
}

simdjson::error_code ReadFloat(od::value& value, float& target) {
    // Rounding the decimal text to a double and then to a float can, rarely, land on a
    // different float than rounding it once; the shortest form the writer produces must come
    // back bit for bit, so the text itself is rounded to float.
    std::string_view token = value.raw_json_token();
    double checked;
    if (auto error = value.get_double().get(checked)) return error; // also checks the JSON form
    while (!token.empty() &&
           (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    float parsed = 0;
    auto [end, ec] = FloatChars::FromChars(token.data(), token.data() + token.size(), parsed);
    if (ec == std::errc::result_out_of_range) {
        if (std::fabs(checked) > static_cast<double>(std::numeric_limits<float>::max()))
            return simdjson::NUMBER_OUT_OF_RANGE;
        parsed = static_cast<float>(checked); // below float's smallest: flushes towards 0
    } else if (ec != std::errc{} || end != token.data() + token.size()) {
        return simdjson::NUMBER_ERROR;
    }
    target = parsed;
    return simdjson::SUCCESS;
}

simdjson::error_code ReadString(od::value& value, std::string& target) {
    std::string_view text;
    if (auto error = value.get_string().get(text)) return error;
    target.assign(text);
    return simdjson::SUCCESS;
}

simdjson::error_code Reader::Start(std::string_view json, size_t readable, od::document& document) {
    static_assert(FileSystem::ReadSlack >= simdjson::SIMDJSON_PADDING);
    if (readable < json.size() + simdjson::SIMDJSON_PADDING) {
        copy_.emplace(json);
        json = *copy_;
        readable = copy_->size() + simdjson::SIMDJSON_PADDING;
    }
    return ThreadParser().iterate(json, readable).get(document);
}

} // namespace JsonText
