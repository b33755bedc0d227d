#pragma once

// A vibrator that answers HasVibrator as configured and records every request. Given a
// vibrator to pass them on to (a live script run), that one vibrates and answers HasVibrator.
#include <vector>

#include "platform/Vibrator.h"

class RecordingVibrator final : public Vibrator {
  public:
    struct Request {
        std::vector<int64_t> pattern; // a one-shot vibration is {length}
        int repeat;                   // -1 for one-shots and patterns played once
        bool operator==(const Request&) const = default;
    };

    explicit RecordingVibrator(bool hasVibrator = true, Vibrator* passOnTo = nullptr)
        : hasVibrator_(hasVibrator), passOnTo_(passOnTo) {}

    bool HasVibrator() override {
        ++hasVibratorCalls;
        return passOnTo_ ? passOnTo_->HasVibrator() : hasVibrator_;
    }
    void Vibrate(int64_t milliseconds) override {
        requests.push_back({{milliseconds}, -1});
        if (passOnTo_) passOnTo_->Vibrate(milliseconds);
    }
    void Vibrate(const std::vector<int64_t>& pattern, int repeat) override {
        requests.push_back({pattern, repeat});
        if (passOnTo_) passOnTo_->Vibrate(pattern, repeat);
    }
    void StandardVibration() override {
        ++standardVibrations;
        if (passOnTo_) passOnTo_->StandardVibration();
    }

    int hasVibratorCalls = 0;
    int standardVibrations = 0;
    std::vector<Request> requests;

  private:
    bool hasVibrator_;
    Vibrator* passOnTo_;
};
