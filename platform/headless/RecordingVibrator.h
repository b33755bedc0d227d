#pragma once

// A vibrator that answers HasVibrator as configured and records every request.
#include <vector>

#include "platform/Vibrator.h"

class RecordingVibrator final : public Vibrator {
  public:
    struct Request {
        std::vector<int64_t> pattern; // a one-shot vibration is {length}
        int repeat;                   // -1 for one-shots and patterns played once
        bool operator==(const Request&) const = default;
    };

    explicit RecordingVibrator(bool hasVibrator = true) : hasVibrator_(hasVibrator) {}

    bool HasVibrator() override {
        ++hasVibratorCalls;
        return hasVibrator_;
    }
    void Vibrate(int64_t milliseconds) override { requests.push_back({{milliseconds}, -1}); }
    void Vibrate(const std::vector<int64_t>& pattern, int repeat) override {
        requests.push_back({pattern, repeat});
    }
    void StandardVibration() override { ++standardVibrations; }

    int hasVibratorCalls = 0;
    int standardVibrations = 0;
    std::vector<Request> requests;

  private:
    bool hasVibrator_;
};
