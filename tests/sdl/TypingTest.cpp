#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/headless/RecordingLog.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace {

// What a user types reaches the widget model as typed: SDL events pushed into the real window
// (offscreen), drawn by the real renderer, ended by Enter, Tab or a click. Events are pushed in
// batches, as a fast typist or a loaded machine hands them to the window within one frame.
class TypingTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    void SetUp() override {
        window = SdlWindow::Open({}, safeArea, log);
        ASSERT_TRUE(window) << (log.entries.empty() ? "" : log.entries.back().message);
        root = Widget::Create("Main");
        panel = &root->Add<Widget>("Panel");
        // The clicks here come faster than a hand's: none of them is half of a double click.
        ImGui::GetIO().MouseDoubleClickTime = 0.0f;
    }

    InputField& Field(const std::string& name, const std::string& text = {}) {
        InputField& field = panel->Add<InputField>(name, text);
        field.onEndEdit.Add([this, &field](const std::string& edited) {
            ended.push_back({field.Name(), edited});
        });
        return field;
    }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            window->PollEvents();
            window->Render(*root);
            window->Present();
        }
    }

    static void Push(SDL_Event event) { SDL_PushEvent(&event); }
    static void Key(SDL_Scancode code, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        event.key.keysym.mod = mod;
        Push(event);
    }
    // A key pressed and let go, as quickly as xdotool does it.
    static void Tap(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        Key(code, true, mod);
        Key(code, false, mod);
    }
    // A key held for a frame, as a hand presses it.
    void Press(SDL_Scancode code) {
        Key(code, true);
        Frames(1);
        Key(code, false);
    }
    // Text as SDL reports it: one event per character, each between its key's press and release.
    static void Type(const std::string& text) {
        for (size_t i = 0; i < text.size();) {
            size_t length = 1;
            while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
                ++length;
            Key(SDL_SCANCODE_A, true);
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            text.copy(event.text.text, length, i);
            Push(event);
            Key(SDL_SCANCODE_A, false);
            i += length;
        }
    }
    // A left click at a point of the window: the pointer moves there, then the button goes down
    // and up.
    void ClickAt(float x, float y) {
        SDL_WarpMouseInWindow(SDL_GL_GetCurrentWindow(), static_cast<int>(x), static_cast<int>(y));
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event button{};
            button.type = type;
            button.button.button = SDL_BUTTON_LEFT;
            button.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            button.button.clicks = 1;
            button.button.x = static_cast<int>(x);
            button.button.y = static_cast<int>(y);
            Push(button);
        }
    }
    // Clicks a widget drawn in the last frame: near its right end, so in a field the cursor
    // goes after the text.
    void Click(const Widget& widget) {
        const auto rect = window->LastRect(widget);
        ASSERT_TRUE(rect) << widget.Name() << " was not drawn";
        ClickAt(rect->x + rect->width - 8, rect->y + rect->height / 2);
    }

    struct Ended {
        std::string field, text;
        bool operator==(const Ended&) const = default;
        friend void PrintTo(const Ended& e, std::ostream* out) { *out << e.field << ": \"" << e.text << '"'; }
    };
    RecordingLog log;
    SafeArea safeArea;
    std::unique_ptr<SdlWindow> window;
    std::shared_ptr<Widget> root;
    Widget* panel = nullptr;
    std::vector<Ended> ended;
};

TEST_F(TypingTest, TextBeyondTheBasicPlaneIsKeptByteForByteWhenEditedTypedOrPasted) {
    InputField& name = Field("Name", "Emoji 💪🏽 push");
    Frames(2);
    Click(name);
    Frames(3);
    Type(" x");
    Press(SDL_SCANCODE_RETURN);
    Frames(8);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].text, "Emoji 💪🏽 push x");

    // Emoji with a skin tone and a joiner, CJK extension B, a combining acute, typed and pasted.
    const std::string typed = "👍🏿 👩‍💻 𠀋 é";
    Click(name);
    Frames(3);
    Type(" " + typed);
    SDL_SetClipboardText(" 💪 core");
    Frames(2);
    Key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
    Tap(SDL_SCANCODE_V, KMOD_LCTRL);
    Key(SDL_SCANCODE_LCTRL, false);
    Press(SDL_SCANCODE_RETURN);
    Frames(20);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1].text, "Emoji 💪🏽 push x " + typed + " 💪 core");
    EXPECT_EQ(name.text, ended[1].text);
    EXPECT_EQ(name.text.find('\0'), std::string::npos);
}

TEST_F(TypingTest, EmojiOnScreenAreDrawnFromGlyphsOfTheirOwn) {
    panel->Add<Label>("Title", "Push 💪🏽");
    Frames(2);
    ImFont* font = window->Fonts().Font(1.0f).font;
    ASSERT_NE(font, nullptr);
    for (unsigned int c : {0x1F4AAu, 0x1F3FDu}) {
        const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
        ASSERT_NE(glyph, nullptr) << std::hex << c;
        EXPECT_GT(glyph->X1 - glyph->X0, 1.0f) << "a visible glyph, not an empty box";
    }
}

TEST_F(TypingTest, EveryQuickKeyPressCountsAndKeepsItsPlaceAmongTheTypedText) {
    InputField& reps = Field("Reps", "12345");
    Frames(2);
    Click(reps);
    Frames(3);
    // Three BackSpaces, then text, a BackSpace amid it: all in one batch.
    Tap(SDL_SCANCODE_BACKSPACE);
    Tap(SDL_SCANCODE_BACKSPACE);
    Tap(SDL_SCANCODE_BACKSPACE);
    Type("0a");
    Tap(SDL_SCANCODE_BACKSPACE);
    Type("9");
    Press(SDL_SCANCODE_RETURN);
    Frames(30);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].text, "1209");
}

TEST_F(TypingTest, TabMovesOnAndKeepsWhatWasTypedAsDoesAClickElsewhere) {
    InputField& name = Field("Name");
    InputField& notes = Field("Notes");
    InputField& reps = Field("Reps", "1");
    Frames(2);
    Click(name);
    Frames(3);
    // The next field is typed into at once after Tab, in the same batch.
    Type("Plank");
    Press(SDL_SCANCODE_TAB);
    Type("held");
    Frames(20);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], (Ended{"Name", "Plank"}));
    EXPECT_EQ(name.text, "Plank");
    // A click on a field above the one typed in ends the edit before the edited one is drawn.
    Click(name);
    Frames(10);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1], (Ended{"Notes", "held"}));
    EXPECT_EQ(notes.text, "held");
    // And a click on one below it.
    Type(" up");
    Click(reps);
    Frames(10);
    ASSERT_EQ(ended.size(), 3u);
    EXPECT_EQ(ended[2], (Ended{"Name", "Plank up"}));
    Type("0");
    Press(SDL_SCANCODE_RETURN);
    Frames(10);
    ASSERT_EQ(ended.size(), 4u);
    EXPECT_EQ(ended[3], (Ended{"Reps", "10"}));
}

TEST_F(TypingTest, AFieldTheModelFocusesTakesWhatIsTypedRightAfterTheClickThatOpenedIt) {
    Button& add = panel->Add<Button>("ButtonAdd", "+ Exercise");
    Widget& editor = root->Add<Widget>("Editor");
    editor.SetShown(false);
    InputField& name = editor.Add<InputField>("Name");
    name.onEndEdit.Add([this](const std::string& edited) { ended.push_back({"Name", edited}); });
    add.AddClickAction([&] {
        panel->SetShown(false);
        editor.SetShown(true);
        name.Focus();
    });
    Frames(2);
    Click(add);
    Type("Squat");
    Press(SDL_SCANCODE_RETURN);
    Frames(30);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].text, "Squat");
}

} // namespace
