#pragma once

// Touch input set by hand: a test (or the automation driver) places fingers for the coming
// frame. Finger helpers follow a single touch through its phases:
//   Press(x, y)  -> Began this frame
//   MoveTo(x, y) -> Moved (Stationary when the position did not change)
//   Lift()       -> Ended this frame; the frame after, no touch at all
// EndFrame() is called after each frame so that Began becomes Stationary and Ended goes away.
#include <vector>

#include "platform/TouchInput.h"

class ScriptedTouch final : public TouchInput {
  public:
    ScriptedTouch(int screenWidth = 540, int screenHeight = 960)
        : width_(screenWidth), height_(screenHeight) {}

    int TouchCount() const override { return static_cast<int>(touches.size()); }
    Touch GetTouch(int index) const override { return touches.at(static_cast<size_t>(index)); }
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    void SetScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

    void Press(float x, float y = 100) { touches = {{TouchPhase::Began, x, y}}; }
    void MoveTo(float x, float y = 100) {
        if (touches.empty()) return;
        Touch& t = touches.front();
        t.phase = (t.x == x && t.y == y) ? TouchPhase::Stationary : TouchPhase::Moved;
        t.x = x;
        t.y = y;
    }
    void Lift() {
        if (!touches.empty()) touches.front().phase = TouchPhase::Ended;
    }
    void EndFrame() {
        std::erase_if(touches, [](const Touch& t) {
            return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        });
        for (Touch& t : touches)
            t.phase = TouchPhase::Stationary;
    }

    std::vector<Touch> touches;

  private:
    int width_;
    int height_;
};
