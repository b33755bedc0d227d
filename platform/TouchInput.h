#pragma once

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    TouchPhase phase = TouchPhase::Began;
    float x = 0; // screen pixels from the left
    float y = 0; // screen pixels from the bottom
};

// The touches of the current frame. A mouse drag counts as one touch.
class TouchInput {
  public:
    virtual ~TouchInput() = default;
    virtual int TouchCount() const = 0;
    // index < TouchCount()
    virtual Touch GetTouch(int index) const = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
};
