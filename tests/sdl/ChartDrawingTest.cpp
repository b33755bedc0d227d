#include <gtest/gtest.h>

#include <imgui.h>

#include "BareImGuiContext.h"

#include "platform/sdl/WidgetRenderer.h"
#include "platform/ui/Chart.h"

namespace {

// The renderer's chart on a bare Dear ImGui context (no window, no GPU): the draw lists it
// leaves are the frame's whole work.
class ChartDrawingTest : public ::testing::Test {
  protected:
    ChartDrawingTest() {
        chart = &root->Add<Widget>("Layer").Add<Chart>("Chart");
        chart->preferredSize = {0, 1600};
        chart->yAxis = {0, 100, "reps", {{0, "0"}, {50, "50"}, {100, "100"}}};
    }

    int DrawnVertices() {
        ImGui::NewFrame();
        renderer.Draw(*root, 0.25f, 540, 960);
        ImGui::Render();
        return ImGui::GetDrawData()->TotalVtxCount;
    }
    void Fill(int points) {
        ChartSeries series{"Best", Color::White(), {}};
        for (int i = 0; i < points; ++i)
            series.points.push_back({static_cast<double>(i), static_cast<double>((i * 37) % 101)});
        chart->series = {series};
        chart->xAxis = {0, static_cast<double>(points - 1), {}, {}};
    }

    BareImGuiContext context;
    std::shared_ptr<Widget> root = Widget::Create("Scene");
    Chart* chart = nullptr;
    WidgetRenderer renderer;
};

// A series far denser than the plot's pixels is drawn as two points a column: as many points
// as a hundred thousand cost no more vertices than a few hundred would at this width.
TEST_F(ChartDrawingTest, ADenseSeriesCostsVerticesByPixelsNotByPoints) {
    Fill(2000);
    const int columns = DrawnVertices();
    Fill(100'000);
    const int dense = DrawnVertices();
    EXPECT_LT(dense, columns * 2);
    EXPECT_LT(dense, 20'000);
    const std::optional<WidgetRect> rect = renderer.LastRect(*chart);
    ASSERT_TRUE(rect);
    EXPECT_FLOAT_EQ(rect->height, 1600 * 0.25f);

    // Nothing in range: the empty text instead of lines, drawn without a fault.
    chart->xAxis = {200'000, 300'000, {}, {}};
    chart->emptyText = "Nothing done yet.";
    EXPECT_LT(DrawnVertices(), columns);
}

// A point on the plot's edge (the first and last day, the top of the value axis, zero) is drawn
// whole: its dot is not cut by the plot's clipping.
TEST_F(ChartDrawingTest, PointsOnThePlotsEdgesAreDrawnWhole) {
    const Color colour{0.0f, 1.0f, 0.0f, 1.0f};
    chart->series = {{"Best", colour, {{0, 100}, {50, 0}, {100, 100}}}};
    chart->xAxis = {0, 100, {}, {}};
    for (const float scale : {0.25f, 0.5f, 1.0f}) {
        chart->preferredSize = {0, 600 / scale}; // on the screen whole
        ImGui::NewFrame();
        renderer.Draw(*root, scale, 540, 960);
        ImGui::Render();
        const ImU32 dot = ImGui::ColorConvertFloat4ToU32({colour.r, colour.g, colour.b, colour.a});
        int seen = 0;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            for (const ImDrawCmd& cmd : list->CmdBuffer)
                for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                    const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset];
                    if (v.col != dot) continue;
                    ++seen;
                    EXPECT_TRUE(v.pos.x >= cmd.ClipRect.x && v.pos.x <= cmd.ClipRect.z &&
                                v.pos.y >= cmd.ClipRect.y && v.pos.y <= cmd.ClipRect.w)
                        << "at scale " << scale << ": (" << v.pos.x << ", " << v.pos.y
                        << ") outside the clip";
                }
        }
        EXPECT_GT(seen, 0);
    }
}

} // namespace
