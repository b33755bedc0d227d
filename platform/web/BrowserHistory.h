#pragma once

// The page's history as the app's screens: each change of screen pushes an entry, and the
// browser's back (the phone's back gesture, history.back()) comes to the app as its back
// gesture, acting only where a screen shows Back. Where it changes nothing the entry is
// pushed again, and the entry the page was opened on stays below the app's own, so going
// back never leaves the app.
//
// It does not know what Back does: the frame loop is told (TakeBack) and acts.

class BrowserHistory {
  public:
    // Whether the browser went back since the last frame; one back a frame.
    bool TakeBack();
    // After a frame, with what identifies the screen in view (null before there is one).
    void FrameEnded(const void* screen);

  private:
    const void* screen_ = nullptr;
    bool started_ = false;
    bool backTaken_ = false;
};
