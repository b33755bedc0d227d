#pragma once

// What the App writes to standard error, a line at a time, with the controls escaped
// (EscapeControls, line breaks kept): its messages carry paths and an archive's own text, which
// must reach the terminal as text. Whatever is left of a line goes out on a flush or at the end.
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/ControlCharacters.h"

class EscapedLines final : public std::streambuf {
  public:
    explicit EscapedLines(std::ostream& target) : target_(target) {}
    ~EscapedLines() override { Flush(); }
    EscapedLines(const EscapedLines&) = delete;
    EscapedLines& operator=(const EscapedLines&) = delete;

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char character = traits_type::to_char_type(c);
        line_ += character;
        if (character == '\n') Flush();
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        for (std::streamsize i = 0; i < count; ++i)
            overflow(traits_type::to_int_type(text[i]));
        return count;
    }
    int sync() override {
        Flush();
        return 0;
    }

  private:
    void Flush() {
        if (!line_.empty()) target_ << EscapeControls(line_, LineBreaks::Keep);
        line_.clear();
        target_.flush();
    }

    std::ostream& target_;
    std::string line_;
};
