#include <gtest/gtest.h>

#include <imgui.h>

#include "BareImGuiContext.h"

#include "platform/sdl/WidgetRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/DragList.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace {

// The renderer on a bare Dear ImGui context (no window, no GPU), with a pointer the test moves:
// where it drew each widget and the colours it left in the draw lists are what a user sees.
class WidgetRendererTest : public ::testing::Test {
  protected:
    static constexpr float scale = 0.25f;

    void Frames(int count = 2) {
        for (int i = 0; i < count; ++i) {
            ImGui::NewFrame();
            renderer.Draw(*root, scale, 540, 960);
            ImGui::Render();
            renderer.DispatchEvents();
        }
    }
    WidgetRect RectOf(const Widget& widget) const {
        const std::optional<WidgetRect> rect = renderer.LastRect(widget);
        EXPECT_TRUE(rect) << widget.Name() << " was drawn";
        return rect.value_or(WidgetRect{});
    }
    static ImVec2 Centre(const WidgetRect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
    void PointAt(ImVec2 at, bool down) {
        ImGui::GetIO().MousePos = at;
        ImGui::GetIO().MouseDown[0] = down;
    }
    // How many vertices of the last frame lie in the rectangle with exactly this colour.
    static int VerticesOfColour(const WidgetRect& r, ImU32 colour) {
        int found = 0;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l)
            for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
                if (v.col == colour && v.pos.x >= r.x - 1 && v.pos.x <= r.x + r.width + 1 &&
                    v.pos.y >= r.y - 1 && v.pos.y <= r.y + r.height + 1)
                    ++found;
        return found;
    }
    static ImU32 Lightened(Color c, float amount) {
        return ImGui::ColorConvertFloat4ToU32(
            {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a});
    }

    BareImGuiContext context;
    std::shared_ptr<Widget> root = Widget::Create("Scene");
    Widget& layer = root->Add<Widget>("Layer");
    WidgetRenderer renderer;
};

// A green Start and a red Delete stay green and red under the pointer and while pressed: the
// theme's one hover colour made them grey-blue, as if they were disabled.
TEST_F(WidgetRendererTest, AButtonUnderThePointerOrPressedKeepsItsOwnColour) {
    const Color green{111.0f / 255.0f, 186.0f / 255.0f, 111.0f / 255.0f, 1.0f};
    const Color red{0.75f, 0.28f, 0.26f, 1.0f};
    for (const Color colour : {green, red}) {
        Button& button = layer.Add<Button>("Button", "Start");
        button.color = colour;
        Frames();
        const WidgetRect rect = RectOf(button);
        PointAt(Centre(rect), false);
        Frames();
        EXPECT_GT(VerticesOfColour(rect, Lightened(colour, 0.12f)), 0) << "hovered: its own colour, lighter";
        EXPECT_EQ(VerticesOfColour(rect, ImGui::GetColorU32(ImGuiCol_ButtonHovered)), 0);
        PointAt(Centre(rect), true);
        Frames();
        EXPECT_GT(VerticesOfColour(rect, Lightened(colour, 0.24f)), 0) << "pressed: lighter still";
        EXPECT_EQ(VerticesOfColour(rect, ImGui::GetColorU32(ImGuiCol_ButtonActive)), 0);
        PointAt({-100, -100}, false);
        Frames();
        button.Destroy();
    }
}

// A caption is the user's text to the last character: a tag "a##bcdef" is not cut at "##", which
// ImGui reads as the start of a label's id. Each glyph is one quad of the caption's colour.
TEST_F(WidgetRendererTest, ACaptionHoldingTwoHashesIsDrawnWhole) {
    Button& button = layer.Add<Button>("Tag", "a##bcdef");
    button.preferredSize = {1600, 150};
    button.captionColor = Color{0.9f, 0.8f, 0.1f, 1.0f};
    Frames();
    const ImU32 caption = ImGui::ColorConvertFloat4ToU32({0.9f, 0.8f, 0.1f, 1.0f});
    EXPECT_EQ(VerticesOfColour(RectOf(button), caption), 8 * 4);
}

// An entry's Start and "•••" side by side: opening the options hides "•••", and Start must not
// slide into its place under the pointer, where the next tap would start an exercise.
TEST_F(WidgetRendererTest, AHiddenChildThatKeepsItsPlaceLeavesTheOthersWhereTheyWere) {
    Widget& row = layer.Add<Widget>("Line");
    row.childLayout = ChildLayout::Row;
    row.Add<Label>("Name", "Plank");
    Button& start = row.Add<Button>("Start", "Start");
    start.preferredSize = {260, 150};
    Button& options = row.Add<Button>("Options", "...");
    options.preferredSize = {260, 150};
    options.keepsPlaceWhenHidden = true;
    Frames();
    const WidgetRect before = RectOf(start);
    const WidgetRect optionsAt = RectOf(options);
    options.SetShown(false);
    Frames();
    const WidgetRect after = RectOf(start);
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FALSE(renderer.LastRect(options)) << "nothing is drawn in the kept place";
    EXPECT_LT(after.x + after.width, optionsAt.x);
}

// A row's texts and its buttons share one centre line, whether the text is a label of its own
// size or the first label of a column (a name over a result, after an invisible width spacer).
TEST_F(WidgetRendererTest, TextsBesideButtonsShareTheirCentreLine) {
    Widget& row = layer.Add<Widget>("Line");
    row.childLayout = ChildLayout::Row;
    Widget& texts = row.Add<Widget>("Texts");
    texts.Add<Image>("Width", Color::Clear()).preferredSize = {0, 1};
    Label& name = texts.Add<Label>("Name", "Wall sit");
    name.fontScale = 1.1f;
    Label& result = texts.Add<Label>("Result", "Yesterday: 0:45");
    result.fontScale = 0.9f;
    Label& title = row.Add<Label>("Title", "Tools");
    title.fontScale = 1.5f;
    Button& copy = row.Add<Button>("Copy", "Copy");
    copy.preferredSize = {260, 150};
    Frames(3);
    const float buttonMiddle = Centre(RectOf(copy)).y;
    const float lineHeight = ImGui::GetFontSize();
    EXPECT_NEAR(RectOf(name).y + lineHeight * 1.1f * 0.5f, buttonMiddle, 1.0f) << "the column's first label";
    EXPECT_NEAR(RectOf(title).y + lineHeight * 1.5f * 0.5f, buttonMiddle, 1.0f) << "a label of its own size";
    EXPECT_GT(RectOf(result).y, RectOf(name).y) << "the result below the name";
}

// "Copied to the clipboard." takes the place of the button it replaces for a few seconds; with a
// height of its own it is as tall as that button, so nothing below moves when it goes.
TEST_F(WidgetRendererTest, ALabelWithAPreferredHeightKeepsItWhateverItsText) {
    Label& copied = layer.Add<Label>("Copied", "Copied to the clipboard.");
    copied.centered = true;
    copied.preferredSize = {0, 180};
    Button& below = layer.Add<Button>("Below", "Back up");
    Frames();
    EXPECT_FLOAT_EQ(RectOf(copied).height, 180 * scale);
    const float belowAt = RectOf(below).y;
    copied.text = "A longer confirmation that needs two lines in a much narrower window than this one";
    copied.preferredSize = {0, 400};
    Frames();
    EXPECT_GT(RectOf(below).y, belowAt);
    copied.preferredSize = {0, 180};
    copied.text.clear();
    Frames();
    EXPECT_FLOAT_EQ(RectOf(below).y, belowAt) << "an empty line keeps its height too";
}

// A path breaks after a '/', never inside a folder name or the date in a file name; words
// still break at spaces, and a piece longer than a line is left whole for the line to break.
TEST_F(WidgetRendererTest, WrappedTextEndsItsLinesAtSpacesAndAfterSlashes) {
    ImGui::NewFrame();
    const std::string path = "Also saved as /home/someone/Documents/brisklantern-sessions-2026-06-15.csv";
    const float room = ImGui::CalcTextSize("Also saved as /home/someone/Docu").x;
    const std::string wrapped = WidgetRenderer::BreakAtSeparators(path, room);
    EXPECT_EQ(wrapped, "Also saved as /home/someone/\nDocuments/\nbrisklantern-sessions-2026-06-15.csv");
    EXPECT_EQ(WidgetRenderer::BreakAtSeparators("one two three", ImGui::CalcTextSize("one two th").x),
              "one two\nthree");
    EXPECT_EQ(WidgetRenderer::BreakAtSeparators("fits / whole", 10000), "fits / whole");
    EXPECT_EQ(WidgetRenderer::BreakAtSeparators("first line\nsecond", 10000), "first line\nsecond");
    ImGui::EndFrame();
}

// Carrying a row by its handle draws it where it will land, the other rows making room, and
// letting go puts it there.
TEST_F(WidgetRendererTest, ACarriedRowIsDrawnWhereItWillLand) {
    auto& list = layer.Add<DragList>("Rows");
    std::vector<Widget*> rows;
    for (const char* name : {"a", "b", "c"}) {
        Widget& row = list.Add<Widget>(name);
        row.Add<Label>("Name", name);
        rows.push_back(&row);
    }
    std::vector<std::pair<int, int>> drops;
    list.onDropped.Add([&](const DragList::DropEvent& e) { drops.emplace_back(e.fromIndex, e.toIndex); });
    Frames();
    const WidgetRect a = RectOf(*rows[0]), c = RectOf(*rows[2]);
    const float listX = RectOf(list).x;
    // The handle sits left of its row.
    PointAt({listX + WidgetRenderer::DragHandleWidth * scale * 0.5f, Centre(a).y}, false);
    Frames();
    PointAt({listX + WidgetRenderer::DragHandleWidth * scale * 0.5f, Centre(a).y}, true);
    Frames();
    ASSERT_EQ(list.DraggedRow(), rows[0]);
    PointAt({Centre(c).x, Centre(c).y}, true);
    Frames(3);
    EXPECT_GT(RectOf(*rows[0]).y, RectOf(*rows[2]).y) << "a is shown below c while it is carried there";
    EXPECT_LT(RectOf(*rows[1]).y, RectOf(*rows[2]).y);
    EXPECT_EQ(list.Child(0), rows[0]) << "nothing moves in the list before the drop";
    PointAt({Centre(c).x, Centre(c).y}, false);
    Frames();
    EXPECT_EQ(drops, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(list.Child(2), rows[0]);
}

// A long list under a finger: dragged from one of its buttons it scrolls and glides on after
// the lift, and nothing is clicked; a mouse dragging the same way scrolls nothing (its wheel and
// the scroll bar do), and a finger's tap still clicks.
TEST_F(WidgetRendererTest, AFingerDraggingAListScrollsItInsteadOfPressingTheButtonItBeganOn) {
    struct Case {
        const char* what;
        bool touch;
        float travel; // pixels up
        bool scrolls, clicks;
    };
    const Case cases[] = {
        {"a finger's swipe", true, 200, true, false},
        {"a mouse's drag", false, 200, false, false},
        {"a finger's tap", true, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root = Widget::Create("Scene");
        Widget& scene = root->Add<Widget>("Layer");
        auto& view = scene.Add<ScrollView>("List");
        view.preferredSize = {0, 1200}; // 300 pixels
        int clicks = 0;
        std::vector<Button*> buttons;
        for (int i = 0; i < 30; ++i) {
            auto& b = view.Add<Button>("Row" + std::to_string(i));
            b.AddClickAction([&] { ++clicks; });
            buttons.push_back(&b);
        }
        PointAt({0, 0}, false);
        Frames();
        const ImVec2 start = Centre(RectOf(*buttons[3]));
        PointAt(start, false);
        Frames();
        renderer.SetPressIsTouch(c.touch);
        PointAt(start, true);
        Frames(1);
        for (int step = 1; step <= 10; ++step) {
            PointAt({start.x, start.y - c.travel * static_cast<float>(step) / 10}, true);
            Frames(1);
        }
        PointAt({start.x, start.y - c.travel}, false);
        Frames(1);
        const float atLift = view.VerticalNormalizedPosition();
        Frames(10);
        const float later = view.VerticalNormalizedPosition();
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        if (c.scrolls) {
            EXPECT_LT(atLift, 1.0f) << "the list follows the finger";
            EXPECT_LT(later, atLift) << "and glides on after it lifts";
            EXPECT_TRUE(renderer.InMotion() || later == 0.0f);
        } else {
            EXPECT_EQ(later, 1.0f);
            EXPECT_FALSE(renderer.InMotion());
        }
    }
}

} // namespace
