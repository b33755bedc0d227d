#pragma once

// The widget side of the page's accessibility mirror (DomLayer): the shown widgets as real
// elements a screen reader reads and presses.
//  - a button is a button named by its caption, dimmed ones disabled; a label is its text
//    without colour tags; a text field is a text box named by its row's label, its text the
//    value (pressing it opens the page's text input on it); a container of rows is a list of
//    items. Panels, scroll views and images only group what they hold
//  - each element sits where its widget was drawn, so exploring by touch finds it
//  - the mirror is published only when what it shows changed: each frame costs one walk of
//    the shown tree and a hash
//  - a running timer (a label named in `timerLabels` whose text keeps changing) is announced
//    at each whole minute, its end at 0:00 among them
// Presses come back between frames and are raised before the next frame is drawn, as a quick
// tap raises them (press down, release, click).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/web/WebTextEditing.h"
#include "platform/web/DomLayer.h"

class Widget;

class WebAccessibility {
  public:
    WebAccessibility(DomLayer& layer, WebTextEditing::RectOf rectOf, std::vector<std::string> timerLabels);

    void ApplyPresses();
    void Update(const Widget& root);

    // Whether a stopwatch text ("12:00", " 0:00 ", "-1:00") is at a whole minute.
    static bool AtWholeMinute(const std::string& text);

  private:
    struct Walk;
    void Visit(const Widget& widget, uint32_t parent, Walk& walk) const;

    DomLayer& layer_;
    WebTextEditing::RectOf rectOf_;
    std::unordered_set<std::string> timerLabels_;
    uint64_t shown_ = 0; // the hash of what the mirror shows
    bool published_ = false;
    std::unordered_map<uint32_t, std::weak_ptr<Widget>> buttons_;
    std::unordered_map<uint32_t, std::string> timerTexts_;
};
