#pragma once

// The real window: SDL2 with an OpenGL 3 context, Dear ImGui's SDL2 and OpenGL3 backends
// (from Debian's libimgui), the widget renderer and the frame pacing.
//  - portrait 540x960 by default, resizable, high-DPI aware, in a calm dark theme; the user's
//    window fits the display's usable area and remembers the size it is given (WindowPlacement)
//  - DejaVu Sans at a phone-like size, with the symbols the texts use (● among them) and, from
//    Symbola, the emoji and other characters DejaVu lacks, built at every size the tree shows
//    and rebuilt when the window's scale changes or a new character is shown (ImGuiFontSizes)
//  - input reaches ImGui a frame's worth at a time (SdlInputQueue), so a press and a release
//    within one frame both count, the pointer is where each click was made and modifiers are
//    those of each key; while a click's answer may still move the keyboard focus (a button
//    that opens a field which takes the keys), what is typed waits for it
//  - minimising or SDL's mobile background events mean the app went to the background;
//    restoring means it returned. In the background frames come slowly but keep coming, so
//    scheduled notifications still fire
//  - frames are paced by sleeping until the next one is due, never by spinning
//  - in the foreground, once a frame repeats the one on screen and no input is in hand (no
//    button held, no text field typed in, no event in the last moments), the window sleeps
//    until input arrives or the moment the app said it needs its next frame, at most a second;
//    a frame ahead of such a moment it draws one more, so the frame that acts on it is a short one
//  - a frame that would look exactly like the one on screen (same draw lists, same size) is
//    not drawn or presented: idle, the window costs only the interface pass
//  - SaveScreenshotPng reads back the frame just rendered, before it is presented
//
// It does not run the app: the caller's loop is PollEvents, Render, (screenshot), Present,
// SetNextFrameDue, WaitForNextFrame.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/AppPresence.h"
#include "platform/DebugLog.h"
#include "platform/FrameDue.h"
#include "platform/FrameRateControl.h"
#include "platform/sdl/ImGuiFontSizes.h"
#include "platform/sdl/SdlInputQueue.h"
#include "platform/sdl/SdlTouchInput.h"
#include "platform/sdl/WidgetRenderer.h"
#include "platform/sdl/WindowPlacement.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Widget.h"

struct SdlWindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Brisk Lantern";
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Emoji and the other characters DejaVu lacks (Debian's fonts-symbola); empty for none.
    std::string fallbackFontPath = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
    // Without a display SDL quietly falls back to a window nobody sees. A window for the user
    // refuses that unless SDL_VIDEODRIVER asks for it; a window that only makes screenshots
    // takes it.
    bool requireDisplay = false;
    // Draw only: what the user clicks or types raises no widget event (a window showing a
    // scripted run, which the script alone drives).
    bool ignoreInput = false;
    // Set for the user's window: it opens fitted to the display, at the size last given to it,
    // which it keeps in this folder. Empty: exactly width x height, nothing kept.
    std::string sizeFolder;
};

// The keys a desktop user reaches for first, in the order they were pressed.
enum class WindowKey { Back, Space, Enter };

struct FrameInput {
    bool quitRequested = false;  // the system ends the app: no question can be asked
    bool closeRequested = false; // the user closed the window
    bool wentToBackground = false;
    bool returnedToForeground = false;
    // Escape and the mouse's back button are Back. None while a text field takes the keys.
    std::vector<WindowKey> keys;
};

class SdlWindow final : public FrameRateControl {
  public:
    // Null (with the reason logged) when no window or OpenGL context can be made.
    static std::unique_ptr<SdlWindow> Open(const SdlWindowOptions& options, SafeArea& safeArea,
                                           DebugLog& log);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Feeds this frame's events to ImGui and the touch input and reports the screen size
    // to the safe area.
    FrameInput PollEvents();
    // Draws the shown widget tree and raises the widget events of the previous frame's input.
    void Render(Widget& root);
    bool SaveScreenshotPng(const std::string& path) const;
    // Render, the picture saved as a PNG, then Present; false when it could not be saved.
    bool RenderAndSave(Widget& root, const std::string& path);
    // Shows the frame Render drew; keeps the one on screen when Render found nothing new.
    void Present();
    // How soon, counted from now, the app needs a frame even without input.
    void SetNextFrameDue(FrameDue due);
    void WaitForNextFrame();
    // For a loop the caller's host paces (a browser): none while frames are in motion, else how
    // long the window may sleep before the frame its due moment needs, if no input comes first
    // (infinity for never).
    std::optional<double> IdleSeconds() const;
    // How long until the moment the app said it needs its next frame (infinity for none), a
    // frame ahead of it, whatever moves on screen.
    double SecondsToDue() const;

    // The longest sleep without input: texts that follow the clock stay at most this late.
    static constexpr double maxIdleSeconds = 1.0;

    void SetTargetFrameRate(int framesPerSecond) override;
    int TargetFrameRate() const { return targetFrameRate_; }
    AppPresence Presence() const { return presence_; }
    SdlTouchInput& Touch() { return touch_; }
    int DrawableWidth() const { return drawableWidth_; }
    int DrawableHeight() const { return drawableHeight_; }
    // Where the widget was drawn in the last frame, in window pixels.
    std::optional<WidgetRect> LastRect(const Widget& widget) const { return renderer_.LastRect(widget); }
    void SetFieldEditedElsewhere(const Widget* field, size_t selectionStart, size_t selectionEnd) {
        renderer_.SetEditedElsewhere(field, selectionStart, selectionEnd);
    }
    const ImGuiFontSizes& Fonts() const { return *fonts_; }

  private:
    SdlWindow(SafeArea& safeArea, DebugLog& log) : safeArea_(safeArea), log_(log) {}
    bool Init(const SdlWindowOptions& options);
    static void ApplyTheme();
    static double Seconds();
    void PlaceOnDisplay();
    // Writes the size the user gave the window, once it has stopped changing.
    void KeepSize(bool now);
    void UpdateScreenSize();
    void HandleEvent(const SDL_Event& event, FrameInput& input);
    // Puts the pointer and the buttons of the events handed to ImGui this frame over what its
    // SDL backend read from SDL's current state, which may be ahead of them.
    void ApplyPointer();
    float PointsPerPixel() const;
    // The normal text height in drawable pixels, from the interface scale.
    float NormalTextPixels() const;
    // Whether fonts were rebuilt.
    bool PrepareFonts(const Widget& root);
    void DrawToBackBuffer() const;
    // Whether the next frame may differ from this one without any new input.
    bool FramesInMotion() const;

    SafeArea& safeArea_;
    DebugLog& log_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool imguiReady_ = false;
    bool ignoreInput_ = false;
    SdlTouchInput touch_;
    SdlInputQueue input_;
    struct Point {
        float x = 0, y = 0;
    };
    std::optional<Point> pointer_; // where the last mouse event handed out was, in the window
    bool pressedThisFrame_[3] = {false, false, false};
    int keyboardHeldFrames_ = 0;
    WidgetRenderer renderer_;
    AppPresence presence_ = AppPresence::Foreground;
    int targetFrameRate_ = 60;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    std::unique_ptr<ImGuiFontSizes> fonts_;
    std::string sizeFolder_;
    WindowSize keptSize_;
    WindowSize openedSize_;
    double resizedAt_ = -1; // a size to keep since then; -1 none
    uint64_t nextFrameAt_ = 0;
    double dueSeconds_ = 0; // as told, uncapped, from dueToldAt_
    uint64_t dueToldAt_ = 0;
    uint64_t dueAt_ = 0;       // when the app needs its next frame (performance counter)
    bool dueIsMoment_ = false; // the app named that moment; it is not the longest sleep
    double settleUntil_ = 0;   // frames run on until then after input (Seconds)
    // What the frame on screen was drawn from, so an identical frame is skipped.
    uint64_t shownSignature_ = 0;
    bool mustDraw_ = true; // the window was exposed or resized: what is on screen may be gone
    bool drawn_ = false;   // the last Render drew into the back buffer
};
