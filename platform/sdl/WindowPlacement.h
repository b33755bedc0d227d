#pragma once

// Where the window opens and how large: the phone's portrait proportions, or the size the user
// last gave it, shrunk where needed so that the whole window, its title bar included, fits the
// display's usable area (without panels and docks) and sits in its middle. The remembered size
// is a one-line file "WIDTHxHEIGHT" in the data folder; anything else in it is ignored.
//
// Plain arithmetic and text: the window asks SDL for the areas and writes the file.
#include <optional>
#include <string>
#include <string_view>

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// What the window manager draws around the window; the title bar is `top`.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

class WindowPlacement {
  public:
    static constexpr const char* fileName = "window-size";
    static constexpr WindowSize phoneSize{540, 960};
    static constexpr WindowSize minimumSize{180, 320};
    // A frame that the window manager has not reported yet: a common title bar.
    static constexpr WindowFrame assumedFrame{32, 0, 0, 0};

    // None for anything but two whole numbers within the sizes a window can have.
    static std::optional<WindowSize> Parse(std::string_view text);
    static std::string Format(WindowSize size);

    // The size to open with: `remembered` or the phone's size, scaled down (keeping its
    // proportions) until it and its frame fit `usable`. An unknown area leaves it as it is.
    static WindowSize Fit(std::optional<WindowSize> remembered, ScreenArea usable, WindowFrame frame);
    // The top left corner (of the window's content) that centres it, frame included, in `usable`.
    static ScreenArea Place(WindowSize size, ScreenArea usable, WindowFrame frame);
};
