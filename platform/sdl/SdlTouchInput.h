#pragma once

// Touch input from SDL events: fingers as touches, and a held left mouse button as one touch.
//  - positions in drawable pixels, y from the bottom of the screen
//  - a touch that begins and ends within one frame still shows as Began for that frame
//  - EndFrame turns Began / Moved into Stationary and drops ended touches
#include <SDL.h>
#include <vector>

#include "platform/TouchInput.h"

class SdlTouchInput final : public TouchInput {
  public:
    int TouchCount() const override { return static_cast<int>(touches_.size()); }
    Touch GetTouch(int index) const override { return touches_.at(static_cast<size_t>(index)).touch; }
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }

    // Drawable size in pixels, and pixels per window coordinate (above 1 on high-DPI screens).
    void SetScreen(int width, int height, float pixelsPerPoint) {
        width_ = width;
        height_ = height;
        pixelsPerPoint_ = pixelsPerPoint;
    }
    void HandleEvent(const SDL_Event& event);
    void EndFrame();

  private:
    struct Tracked {
        int64_t id;
        Touch touch;
        bool endPending = false; // ended in the frame it began: report Began first
    };
    static constexpr int64_t MouseId = -1;
    void Begin(int64_t id, float x, float y);
    void Move(int64_t id, float x, float y);
    void End(int64_t id, float x, float y);
    Tracked* FindTouch(int64_t id);

    std::vector<Tracked> touches_;
    int width_ = 0;
    int height_ = 0;
    float pixelsPerPoint_ = 1;
};
