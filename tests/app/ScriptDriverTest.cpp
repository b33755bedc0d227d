#include "app/ScriptDriver.h"

#include <gtest/gtest.h>

#include "platform/ui/Label.h"

namespace {

TEST(ScriptDriverTest, PathsNameRowsOfOneNameByTheirIndex) {
    auto root = Widget::Create("Main");
    Widget& list = root->Add<Widget>("MainPanel").Add<Widget>("List");
    Label& first = list.Add<Widget>("Entry").Add<Label>("Name", "Push-ups");
    list.Add<Label>("Header");
    Label& second = list.Add<Widget>("Entry").Add<Label>("Name", "Squats");

    const std::vector<std::pair<std::string, const Widget*>> cases = {
        {"MainPanel/List/Entry/Name", &first},     {"MainPanel/List/Entry[0]/Name", &first},
        {"MainPanel/List/Entry[1]/Name", &second}, {"MainPanel/List/Entry[2]/Name", nullptr},
        {"MainPanel/List/Entry[x]/Name", nullptr}, {"MainPanel/List/Entry[]/Name", nullptr},
        {"MainPanel/List/Entry[-1]", nullptr},     {"MainPanel//List", nullptr},
        {"MainPanel/List/", nullptr},              {"", nullptr},
        {"Main", nullptr},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(FindByScriptPath(*root, path), expected) << path;
}

TEST(ScriptDriverTest, ParsingKeepsTextsAsTheyStandAndChecksArguments) {
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(ScriptDriver::Parse("  # comment\n\ttap  A/B \r\nexpect A/C   two  words \nexpect A/D \"\"\n"
                                    "expect A/E \" padded \"\nswipe 1 2 3 4\n",
                                    "s", lines, error))
        << error;
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].number, 2);
    EXPECT_EQ(lines[0].arguments.words, (std::vector<std::string>{"A/B"}));
    EXPECT_EQ(lines[1].arguments.text, "two  words");
    EXPECT_EQ(lines[2].arguments.text, "");
    EXPECT_EQ(lines[3].arguments.text, " padded ");
    EXPECT_EQ(lines[4].arguments.words.size(), 4u);

    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"swipe 1 2 3\n", "s:1: usage: swipe X1 Y1 X2 Y2 [SECONDS]"},
             {"\n\nwait\n", "s:3: usage: wait SECONDS"},
             {"Tap A\n", "s:1: unknown command 'Tap'"},
         }) {
        EXPECT_FALSE(ScriptDriver::Parse(text, "s", lines, error));
        EXPECT_EQ(error, message);
    }
}

} // namespace
