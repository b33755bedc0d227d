#pragma once

#include <string>

#include "platform/Clipboard.h"

class RecordingClipboard final : public Clipboard {
  public:
    void SetText(const std::string& value) override {
        text = value;
        ++setCount;
    }
    std::string text;
    int setCount = 0;
};
