/*
 * Checks how queued SDL events are shared out over frames, so that a press and its release are
 * never seen in the same one. Parse turns short words into events, Frames pushes them all and then
 * takes frame after frame until the queue is empty, and Word turns what came out back into words.
 * A case can therefore compare plain strings, covering both the split and the order. The last test
 * asks the queue about a held button instead.
 */
#include "platform/sdl/SdlInputQueue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Events as short words, so a case reads as what the user did: "+BS" a key pressed, "-BS" let
// go, "'a" the text a, "+M" "-M" the left mouse button, "~" the pointer moving.
SDL_Event Parse(const std::string& word) {
    // Zeroed, so whatever a word does not set, such as modifiers and the repeat count, reads as
    // none.
    SDL_Event event{};
    if (word == "~") {
        event.type = SDL_MOUSEMOTION;
    } else if (word == "+M" || word == "-M") {
        event.type = word[0] == '+' ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
    } else if (word[0] == '\'') {
        event.type = SDL_TEXTINPUT;
        // Copies from index 1 to skip the apostrophe; the zeroed event supplies the terminator.
        word.copy(event.text.text, word.size() - 1, 1);
    } else {
        event.type = word[0] == '+' ? SDL_KEYDOWN : SDL_KEYUP;
        std::string name = word.substr(1);
        if (name.starts_with("^")) {
            event.key.keysym.mod = KMOD_LCTRL;
            name = name.substr(1);
        }
        // A name outside this table leaves the scancode at SDL_SCANCODE_UNKNOWN, so a new key in a
        // case needs an entry here, and one in Word if SDL names it differently.
        const struct {
            const char* name;
            SDL_Scancode code;
        } keys[] = {{"BS", SDL_SCANCODE_BACKSPACE}, {"Tab", SDL_SCANCODE_TAB}, {"Left", SDL_SCANCODE_LEFT},
                    {"Ctrl", SDL_SCANCODE_LCTRL},   {"a", SDL_SCANCODE_A},     {"b", SDL_SCANCODE_B}};
        for (const auto& key : keys)
            if (name == key.name) event.key.keysym.scancode = key.code;
        // The press of Ctrl carries its own modifier, its release does not.
        if (event.key.keysym.scancode == SDL_SCANCODE_LCTRL && event.type == SDL_KEYDOWN)
            event.key.keysym.mod = KMOD_LCTRL;
    }
    return event;
}

std::string Word(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        return "~";
    case SDL_MOUSEBUTTONDOWN:
        return "+M";
    case SDL_MOUSEBUTTONUP:
        return "-M";
    case SDL_TEXTINPUT:
        return std::string("'") + event.text.text;
    default: {
        // SDL's names are brought back to Parse's words: "Backspace" to "BS", "Left Ctrl" to
        // "Ctrl" and "A" to "a". "Tab" and "Left" already match.
        std::string name = SDL_GetScancodeName(event.key.keysym.scancode);
        if (name == "Backspace") name = "BS";
        if (name == "Left Ctrl") name = "Ctrl";
        if (name.size() == 1) name[0] = static_cast<char>(std::tolower(name[0]));
        // Ctrl's own press has the modifier set too; without the exception "+Ctrl" would come back
        // as "+^Ctrl".
        const bool ctrl =
            (event.key.keysym.mod & KMOD_CTRL) && event.key.keysym.scancode != SDL_SCANCODE_LCTRL;
        return (event.type == SDL_KEYDOWN ? "+" : "-") + std::string(ctrl ? "^" : "") + name;
    }
    }
}

// The frames the queue hands the events out in, one string of words per frame.
std::vector<std::string> Frames(const std::string& events, KeyboardInput firstFrame = KeyboardInput::Flows) {
    SdlInputQueue queue;
    size_t at = 0;
    while (at < events.size()) {
        // After the last word find gives npos, which min turns into the string's end; at then lies
        // past it and the loop stops.
        const size_t end = std::min(events.find(' ', at), events.size());
        queue.Push(Parse(events.substr(at, end - at)));
        at = end + 1;
    }
    std::vector<std::string> frames;
    KeyboardInput keyboard = firstFrame;
    // The cap of 50 turns a queue that never empties into a failed comparison rather than a hang.
    while (!queue.Empty() && frames.size() < 50) {
        std::string frame;
        for (const SDL_Event& event : queue.TakeFrame(keyboard))
            frame += (frame.empty() ? "" : " ") + Word(event);
        frames.push_back(frame);
        // Only the first frame can hold the keyboard back; from the second on it flows, so what
        // waited comes out.
        keyboard = KeyboardInput::Flows;
    }
    return frames;
}

using F = std::vector<std::string>;

TEST(SdlInputQueueTest, APressAndItsReleaseNeverShareAFrameAndNothingIsDroppedOrReordered) {
    // Each row lists the events pushed and the frames expected. In "+BS +Left -BS -Left" the
    // second press opens a new frame; -BS may join it, as its own press went out a frame earlier,
    // but -Left has to wait for a third.
    const struct {
        const char* events;
        F frames;
        const char* why;
    } cases[] = {
        {"+BS -BS +BS -BS +BS -BS", F{"+BS", "-BS", "+BS", "-BS", "+BS", "-BS"}, "three quick BackSpaces"},
        {"+a 'a -a +b 'b -b", F{"+a 'a -a +b 'b -b"}, "plain letters are read as their text"},
        {"+a 'a -a +BS -BS +b 'b -b", F{"+a 'a -a +BS", "-BS +b 'b -b"}, "text after an editing key waits"},
        {"+BS +Left -BS -Left", F{"+BS", "+Left -BS", "-Left"}, "one editing key a frame"},
        {"+Ctrl +^a -^a -Ctrl", F{"+Ctrl +^a", "-^a -Ctrl"}, "a shortcut is seen with its modifier"},
        {"'1 +Tab -Tab '1 '0", F{"'1 +Tab", "-Tab '1 '0"}, "what is typed after Tab comes after it"},
        {"~ +M -M ~", F{"~ +M", "-M", "~"}, "a click is where it was made"},
        {"+M -M 'x", F{"+M", "-M", "'x"}, "typing after a click waits for it"},
        {"'x +M -M", F{"'x", "+M", "-M"}, "a click after typing waits for it"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Frames(c.events), c.frames) << c.why << ": " << c.events;
}

TEST(SdlInputQueueTest, EachRepeatOfAnEditingKeyActsAsAPressOfItsOwn) {
    // SDL reports xdotool's three quick BackSpaces (and a held one) as a press and two repeats.
    SDL_Event press = Parse("+BS");
    // A repeat is a second key-down with no key-up before it, marked only by this field.
    SDL_Event repeat = press;
    repeat.key.repeat = 1;
    SdlInputQueue queue;
    for (const SDL_Event& event : {press, repeat, repeat, Parse("-BS")})
        queue.Push(event);
    std::vector<std::string> frames;
    while (!queue.Empty()) {
        std::string frame;
        for (const SDL_Event& event : queue.TakeFrame(KeyboardInput::Flows))
            frame += (frame.empty() ? "" : " ") + Word(event) + (event.key.repeat ? "*" : "");
        frames.push_back(frame);
    }
    // Four events go in and six come out: the queue puts a release before each repeat, so each one
    // reads as a fresh press. The star shows that the repeat mark is kept.
    EXPECT_EQ(frames, (F{"+BS", "-BS", "+BS*", "-BS", "+BS*", "-BS"}));
}

TEST(SdlInputQueueTest, HeldKeyboardInputWaitsWithAllThatFollowsIt) {
    // In the held frame only the pointer's move passes. The mouse press waits too, although it is
    // no keyboard input, because it came after the text and must not overtake it.
    EXPECT_EQ(Frames("~ 'S +M 'q", KeyboardInput::Held), (F{"~", "'S", "+M", "'q"}));
}

TEST(SdlInputQueueTest, AButtonWhoseReleaseNeverCameIsLetGoWhenSdlSaysItIsUp) {
    SdlInputQueue queue;
    queue.Push(Parse("+M"));
    // Takes the press out first, so the button counts as down and no event is left that would
    // release it.
    queue.TakeFrame(KeyboardInput::Flows);
    EXPECT_TRUE(queue.ButtonDown(SDL_BUTTON_LEFT));
    // The argument is a mask of the buttons SDL reports as down: with the left one's bit set
    // nothing changes, and with 0 the button is let go.
    queue.ReconcileButtons(SDL_BUTTON(SDL_BUTTON_LEFT));
    EXPECT_TRUE(queue.ButtonDown(SDL_BUTTON_LEFT)) << "still held";
    queue.ReconcileButtons(0);
    EXPECT_FALSE(queue.ButtonDown(SDL_BUTTON_LEFT));
}

} // namespace
