#pragma once

// Scales the interface to the screen. The platform reports the screen's size in pixels; the
// interface manager answers with a reference resolution, and the interface is drawn as if the
// screen were that many units wide (pixels per unit = InterfaceScale()).
//
// It does not lay anything out and knows nothing about notches: this platform has no cut-outs,
// so the safe area is the whole window.
#include "platform/ui/Signal.h"

class SafeArea {
  public:
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    // Raises onResolutionChanged when the size differs from the last one reported.
    void ReportScreenSize(int width, int height) {
        if (width == width_ && height == height_) return;
        width_ = width;
        height_ = height;
        onResolutionChanged.Invoke();
    }

    void SetReferenceResolution(float width, float height) {
        referenceWidth_ = width;
        referenceHeight_ = height;
    }
    float ReferenceWidth() const { return referenceWidth_; }
    float ReferenceHeight() const { return referenceHeight_; }

    // Matched on the width, the side a portrait layout is designed for; 1 before any size is known.
    float InterfaceScale() const {
        return width_ > 0 && referenceWidth_ > 0 ? static_cast<float>(width_) / referenceWidth_ : 1.0f;
    }

    Signal<> onResolutionChanged;

  private:
    int width_ = 0;
    int height_ = 0;
    float referenceWidth_ = 0;
    float referenceHeight_ = 0;
};
