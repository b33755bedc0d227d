#pragma once

// A clipboard that keeps the last text set and how often it was set; given a clipboard to pass
// it on to (a live script run), that one holds it too.
#include <string>

#include "platform/Clipboard.h"

class RecordingClipboard final : public Clipboard {
  public:
    explicit RecordingClipboard(Clipboard* passOnTo = nullptr) : passOnTo_(passOnTo) {}

    void SetText(const std::string& value) override {
        text = value;
        ++setCount;
        if (passOnTo_) passOnTo_->SetText(value);
    }
    std::string text;
    int setCount = 0;

  private:
    Clipboard* passOnTo_;
};
