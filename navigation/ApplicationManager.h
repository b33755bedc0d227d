#pragma once

// App-wide settings applied at start-up.
class ApplicationManager {
public:
    // Clock times everywhere: hour 0-23 without a leading zero, a colon, two-digit minutes.
    static constexpr const char* timeFormat = "H:mm";
    static constexpr int targetFrameRate = 60;
};
