#pragma once

// The app's one palette and the sizes its screens share, in interface units. A screen's layout
// takes its colours from here, so one colour has one value everywhere it is drawn. Colours that
// a controller sets while it runs (a chosen range, a selected tag) are the controllers' own.
#include "platform/ui/Geometry.h"

namespace Theme {

inline constexpr Color textColor{0.92f, 0.92f, 0.92f, 1};
inline constexpr Color dimTextColor{0.63f, 0.63f, 0.63f, 1};

// A button that does nothing drastic: the widget's own colour, written here so the kit says it.
inline constexpr Color quietButtonColor{0.20f, 0.24f, 0.30f, 1};
// Start, Save, Done: the way forward.
inline constexpr Color saveColor{111.0f / 255.0f, 186.0f / 255.0f, 111.0f / 255.0f, 1.0f};
inline constexpr Color addColor{0.25f, 0.45f, 0.75f, 1};
// Removes a record.
inline constexpr Color deleteColor{0.75f, 0.30f, 0.28f, 1};
// Stops a running count.
inline constexpr Color stopColor{0.9f, 0.45f, 0.4f, 1.0f};
// A number field's mark and the line below it that says why its text is refused.
inline constexpr Color problemColor{0.93f, 0.42f, 0.38f, 1};
// A save that did not reach the disk.
inline constexpr Color warningColor{1.0f, 0.45f, 0.4f, 1.0f};

// The exercise list: the line under a row, the band and name of a set, the sort bar's tabs.
inline constexpr Color dividerColor{0.20f, 0.22f, 0.26f, 1};
inline constexpr Color headerBandColor{1.0f, 0.65f, 0.0f, 1.0f};
inline constexpr Color sortTabColor{0.12f, 0.14f, 0.18f, 1};
// A thin line that sets a block off from what shares its colour.
inline constexpr Color separatorColor{1, 1, 1, 0.12f};

// A caption before an input, and the unit or small button after it, on one line.
inline constexpr float captionWidth = 560;
inline constexpr float unitWidth = 420;
inline constexpr float buttonHeight = 150;
inline constexpr float titleScale = 1.5f;

// Widths of 0 share the row evenly (or take the full width alone).
inline constexpr Vec2 unitButton{unitWidth, buttonHeight};
inline constexpr Vec2 barButton{400, 140};
inline constexpr Vec2 narrowBarButton{300, 140};
inline constexpr Vec2 wideButton{0, 180};
inline constexpr Vec2 bigButton{0, 260};

} // namespace Theme
