// The core commands of the automation language: widgets by path, time on the manual clock,
// the app's lifecycle, and what the recording fakes saw. Each entry's synopsis is what
// docs/automation.md and the usage errors show.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string_view>

#include "app/AppServices.h"
#include "app/ScriptDriver.h"
#include "app/ScriptedPlatform.h"
#include "data/DateTime.h"
#include "platform/Clipboard.h"
#include "platform/FloatChars.h"
#include "platform/ui/Button.h"
#include "platform/ui/Chart.h"
#include "platform/ui/DragList.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace {

// The whole word has to be a finite number. "3s" is refused because parsing stops before the end,
// and infinities and NaN are refused because they would upset the time and position arithmetic of
// the commands.
std::optional<double> ParseNumber(const std::string& word) {
    double value = 0;
    const auto [end, error] = FloatChars::FromChars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Writes value on success only, so a default set by the caller survives a failure.
bool NumberArgument(ScriptContext& context, const std::string& word, double& value) {
    const std::optional<double> parsed = ParseNumber(word);
    if (!parsed) return context.Fail("'" + word + "' is not a number");
    value = *parsed;
    return true;
}

// Reads the count as a double first, so "2.0" gives 2 and "1e3" gives 1000, while "2.5" and "-1"
// are refused. The upper limit of 1e7 keeps the cast within the range of int, and a larger number
// gets the same message.
bool CountArgument(ScriptContext& context, const std::string& word, int& value) {
    double number = 0;
    if (!NumberArgument(context, word, number)) return false;
    if (number < 0 || number != std::floor(number) || number > 1e7)
        return context.Fail("'" + word + "' is not a whole number of at least 0");
    value = static_cast<int>(number);
    return true;
}

// Fixed at three decimals, so 1.5 is written as "1.500 s" and scripts can compare the output as
// text.
std::string Seconds(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f s", seconds);
    return buffer;
}

// Quotes and line breaks inside the text are not escaped, so the output is for reading and
// comparing, not for parsing back.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// These words appear in dump lines and in failure messages, and the kind names given to
// FindShownAs are spelled the same way. A kind added to the enum without a case here shows as
// "widget".
const char* KindName(WidgetKind kind) {
    switch (kind) {
    case WidgetKind::Panel:
        return "panel";
    case WidgetKind::Label:
        return "label";
    case WidgetKind::InputField:
        return "input";
    case WidgetKind::Button:
        return "button";
    case WidgetKind::Image:
        return "image";
    case WidgetKind::ScrollView:
        return "scroll";
    case WidgetKind::Container:
        return "container";
    case WidgetKind::DragList:
        return "drag-list";
    case WidgetKind::Chart:
        return "chart";
    }
    return "widget";
}

// "a label", "an input".
std::string WithArticle(const char* kind) {
    // Goes by the first letter alone, which suits the words of KindName: "an image", "a scroll".
    // The word must not be empty.
    const std::string_view vowels = "aeiou";
    return (vowels.find(kind[0]) != std::string_view::npos ? "an " : "a ") + std::string(kind);
}

// Shortest text that reads back as the same number: whole numbers without a fraction.
std::string Number(double value) {
    char buffer[32];
    // ToChars returns the end of the text and the string is built from that range, so no
    // terminating zero is relied on. "?" stands for a failed conversion.
    const auto [end, error] = FloatChars::ToChars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "?";
}

// A chart's axes and the points it draws, one line each below the chart's own line.
void DumpChart(std::ostream& out, const Chart& chart, int depth) {
    // One level deeper than the chart's own line: at depth 1 the chart is indented by 2 spaces and
    // these lines by 4.
    const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
    auto axis = [&](const char* name, const ChartAxis& a) {
        out << indent << name;
        if (!a.title.empty()) out << " " << Quoted(a.title);
        out << " from " << Number(a.min) << " to " << Number(a.max) << ":";
        for (const ChartTick& tick : a.ticks)
            out << " " << Quoted(tick.label);
        out << "\n";
    };
    axis("x-axis", chart.xAxis);
    axis("y-axis", chart.yAxis);
    // The axes are written in either case; without a visible point the chart's empty text takes
    // the place of the series lines.
    if (!chart.HasVisiblePoints()) {
        out << indent << "empty " << Quoted(chart.emptyText) << "\n";
        return;
    }
    for (const ChartSeries& series : chart.series) {
        out << indent << "series " << Quoted(series.name) << ":";
        // A space goes before the first point and a comma before each later one, as in: series
        // "a": 1 2, 3 4. A series with no visible point ends at its colon.
        const char* separator = " ";
        for (const ChartPoint& point : chart.Visible(series)) {
            out << separator << Number(point.x) << " " << Number(point.y);
            separator = ", ";
        }
        out << "\n";
    }
}

void Dump(std::ostream& out, const Widget& widget, int depth) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << widget.Name() << " "
        << KindName(widget.Kind());
    if (const std::string* text = ShownTextOf(widget)) out << " " << Quoted(*text);
    if (auto* button = dynamic_cast<const Button*>(&widget); button && !button->interactable)
        out << " (not interactable)";
    if (auto* input = dynamic_cast<const InputField*>(&widget)) {
        if (!input->interactable) out << " (not interactable)";
        if (input->focused) out << " (focused)";
        if (!input->problem.empty()) out << " (marked)";
    }
    if (auto* scroll = dynamic_cast<const ScrollView*>(&widget)) {
        char position[16];
        std::snprintf(position, sizeof position, " at %.2f",
                      static_cast<double>(scroll->VerticalNormalizedPosition()));
        out << position;
    }
    out << "\n";
    if (auto* chart = dynamic_cast<const Chart*>(&widget)) DumpChart(out, *chart, depth);
    for (const auto& child : widget.Children())
        if (child->IsShown()) Dump(out, *child, depth + 1);
}

// Returns null in both failing cases. A null from FindShown is passed on without a further
// message; a widget of another type is reported here, for example "a/b is a label, not a button".
// Callers therefore just return false.
template <typename T> T* FindShownAs(ScriptContext& context, const std::string& path, const char* kind) {
    Widget* widget = context.FindShown(path);
    if (!widget) return nullptr;
    T* typed = dynamic_cast<T*>(widget);
    if (!typed)
        context.Fail(path + " is " + WithArticle(KindName(widget->Kind())) + ", not " + WithArticle(kind));
    return typed;
}

// Refuses a disabled button before any event reaches it, so a script cannot press what a user
// could not.
Button* UsableButton(ScriptContext& context, const std::string& path) {
    Button* button = FindShownAs<Button>(context, path, "button");
    if (button && !button->interactable) {
        context.Fail(path + " is not interactable");
        return nullptr;
    }
    return button;
}

// A button event, then the frame in which the app answers it.
bool ButtonEvent(ScriptContext& context, const ScriptArguments& a, void (Button::*event)()) {
    Button* button = UsableButton(context, a.words[0]);
    if (!button) return false;
    auto keepAlive = button->Handle().lock(); // the event may rebuild the button's row
    (button->*event)();
    return context.RunFrames(1);
}

bool Type(ScriptContext& context, const ScriptArguments& a) {
    InputField* input = FindShownAs<InputField>(context, a.words[0], "input");
    if (!input) return false;
    if (!input->interactable) return context.Fail(a.words[0] + " is not interactable");
    // Held for the same reason as in ButtonEvent: ending the edit may rebuild the widgets around
    // this field.
    auto keepAlive = input->Handle().lock();
    // Focus comes before EndEdit, the order in which a user enters a field and leaves it.
    input->Focus();
    input->EndEdit(a.text);
    return context.RunFrames(1);
}

// A finger from one point to another (pixels, from the top left, as in a screenshot): down in
// one frame, moving over the given time, lifted in the frame after.
bool Swipe(ScriptContext& context, const ScriptArguments& a) {
    // Holds X1, Y1, X2, Y2 and SECONDS. With four words the last slot keeps its 0.3 s. The command
    // table allows at most five words, which keeps the loop within the array.
    double v[5] = {0, 0, 0, 0, 0.3};
    for (size_t i = 0; i < a.words.size(); ++i)
        if (!NumberArgument(context, a.words[i], v[i])) return false;
    ScriptedPlatform& platform = context.Platform();
    const double height = platform.touch.ScreenHeight();
    // Gives the point at a fraction of the way, 0 being the start and 1 the end. On a screen 800
    // high, a y of 100 from the top becomes 700 from the bottom.
    auto at = [&](double fraction, float& x, float& y) {
        x = static_cast<float>(v[0] + (v[2] - v[0]) * fraction);
        y = static_cast<float>(height - (v[1] + (v[3] - v[1]) * fraction)); // touches count from the bottom
    };
    // One move per frame: 0.3 s at 0.02 s a frame gives 15 moves. At least one is made, so a swipe
    // of 0 seconds still reaches its end point and the fraction below never divides by zero.
    const int moves = std::max(1, static_cast<int>(std::lround(v[4] / platform.FrameSeconds())));
    float x = 0, y = 0;
    at(0, x, y);
    platform.touch.Press(x, y);
    // The app gets a frame with the finger resting at the start point before the first move.
    if (!context.RunFrames(1)) return false;
    for (int i = 1; i <= moves; ++i) {
        at(static_cast<double>(i) / moves, x, y);
        platform.touch.MoveTo(x, y);
        if (!context.RunFrames(1)) return false;
    }
    platform.touch.Lift();
    return context.RunFrames(1);
}

bool Drag(ScriptContext& context, const ScriptArguments& a) {
    // The list is looked up and both row numbers are read before anything is picked up, so a bad
    // argument leaves the list as it was.
    DragList* list = FindShownAs<DragList>(context, a.words[0], "drag-list");
    int from = 0, to = 0;
    if (!list || !CountArgument(context, a.words[1], from) || !CountArgument(context, a.words[2], to))
        return false;
    auto keepAlive = list->Handle().lock();
    if (!list->PickUp(from)) return context.Fail(a.words[0] + " has no row " + a.words[1] + " to pick up");
    // Lets the app run a frame with the row held, so picking up and dropping are not handled in
    // the same one.
    if (!context.RunFrames(1)) return false;
    list->Drop(to);
    return context.RunFrames(1);
}

// The position is on the scale that dump prints after "at", and it is handed over without a range
// check here.
bool Scroll(ScriptContext& context, const ScriptArguments& a) {
    ScrollView* scroll = FindShownAs<ScrollView>(context, a.words[0], "scroll");
    double position = 0;
    if (!scroll || !NumberArgument(context, a.words[1], position)) return false;
    scroll->SetVerticalNormalizedPosition(static_cast<float>(position));
    return context.RunFrames(1);
}

// The sign is checked here because NumberArgument accepts negative numbers.
bool Wait(ScriptContext& context, const ScriptArguments& a) {
    double seconds = 0;
    if (!NumberArgument(context, a.words[0], seconds)) return false;
    if (seconds < 0) return context.Fail("cannot wait a negative time");
    return context.RunSeconds(seconds);
}

// A minimised window keeps running; a phone app is suspended until it returns; a browser's
// hidden page plays on.
bool Background(ScriptContext& context, const ScriptArguments& a) {
    const std::string how = a.words.empty() ? std::string() : a.words[0];
    if (!how.empty() && how != "phone" && how != "browser")
        return context.Fail("expected nothing, \"phone\" or \"browser\", not \"" + how + "\"");
    context.Platform().backgroundRun = how == "phone"     ? BackgroundRun::Suspended
                                       : how == "browser" ? BackgroundRun::KeepsPlaying
                                                          : BackgroundRun::KeepsRunning;
    context.Platform().GoToBackground();
    return context.RunFrames(1);
}

// Runs frames until the widget at the path is shown (or, for `shown` false, hidden or gone),
// for at most the given seconds: what a script waits for while the user acts in a live window.
bool WaitUntil(ScriptContext& context, const ScriptArguments& a, bool shown) {
    double seconds = 0;
    if (!NumberArgument(context, a.words[1], seconds)) return false;
    if (seconds < 0) return context.Fail("cannot wait a negative time");
    // Looks the path up afresh on each check, because the widget may be created, rebuilt or
    // removed between frames. A path that leads nowhere counts as not shown, which satisfies
    // wait-hidden.
    auto reached = [&] {
        Widget* widget = FindByScriptPath(context.Scene(), a.words[0]);
        return (widget && widget->IsShownInHierarchy()) == shown;
    };
    ScriptedPlatform& platform = context.Platform();
    // The limit is counted on the frame clock. With frames of 0.02 s and a limit of 0.1 s, five
    // frames run; a rounding remainder below 0.01 s does not bring a sixth.
    const double end = platform.Frames().Time() + seconds;
    // The state is checked before the first frame, so a condition that already holds succeeds
    // without advancing time, even with 0 seconds.
    while (!reached()) {
        // The slack of `wait`: half a frame.
        if (end - platform.Frames().Time() <= platform.FrameSeconds() / 2)
            return context.Fail(a.words[0] + (shown ? " was not shown" : " was still shown") + " after " +
                                a.words[1] + " s");
        if (!context.RunFrames(1)) return false;
    }
    return true;
}

// Needs a real drawing of the widget: being shown in the scene is not enough without a window or
// before a frame has drawn it. Each of these cases has its own message.
bool Where(ScriptContext& context, const ScriptArguments& a) {
    Widget* widget = context.FindShown(a.words[0]);
    if (!widget) return false;
    if (!context.Platform().HasWindow()) return context.Fail("no window draws " + a.words[0]);
    const std::optional<ScreenRect> rect = context.Platform().LastRect(*widget);
    if (!rect) return context.Fail(a.words[0] + " was not drawn in the last frame");
    // Ends with endl rather than a plain line break, so the line is flushed and a program reading
    // along can use the position at once. The values are rounded to whole numbers.
    context.Out() << a.words[0] << " at " << std::lround(rect->x) << " " << std::lround(rect->y) << " size "
                  << std::lround(rect->width) << " " << std::lround(rect->height) << std::endl;
    return true;
}

// A count of 0 is accepted and asks for no frames.
bool Frames(ScriptContext& context, const ScriptArguments& a) {
    int count = 0;
    return CountArgument(context, a.words[0], count) && context.RunFrames(count);
}

bool DumpCommand(ScriptContext& context, const ScriptArguments& a) {
    if (a.words.empty()) {
        // Without a path the scene root itself is not printed; its shown children each start at
        // depth 0.
        for (const auto& child : context.Scene().Children())
            if (child->IsShown()) Dump(context.Out(), *child, 0);
        return true;
    }
    Widget* widget = context.FindShown(a.words[0]);
    if (!widget) return false;
    Dump(context.Out(), *widget, 0);
    return true;
}

// What `expect` compares: a widget's text, or a scroll view's position as dump writes it.
std::optional<std::string> ExpectedTextOf(const Widget& widget) {
    if (auto* scroll = dynamic_cast<const ScrollView*>(&widget)) {
        char position[16];
        // Two decimals, so a script has to expect "0.50"; "0.5" would not match, because the
        // comparison is made on text.
        std::snprintf(position, sizeof position, "%.2f",
                      static_cast<double>(scroll->VerticalNormalizedPosition()));
        return position;
    }
    if (const std::string* text = ShownTextOf(widget)) return *text;
    return std::nullopt;
}

bool Expect(ScriptContext& context, const ScriptArguments& a) {
    Widget* widget = context.FindShown(a.words[0]);
    if (!widget) return false;
    const std::optional<std::string> actual = ExpectedTextOf(*widget);
    // Fails for a widget that has no text at all; one with an empty text goes on to the comparison
    // and can match an empty expectation.
    if (!actual)
        return context.Fail(a.words[0] + " is " + WithArticle(KindName(widget->Kind())) +
                            ", which has no text");
    if (*actual == a.text) return true;
    return context.Fail(a.words[0] + ": expected " + Quoted(a.text) + ", actual " + Quoted(*actual));
}

bool ExpectShown(ScriptContext& context, const ScriptArguments& a, bool shown) {
    // Uses Find, not FindShown, because a hidden widget must be found to be judged. A path that
    // leads nowhere therefore fails expect-hidden as well, whereas wait-hidden accepts it.
    Widget* widget = context.Find(a.words[0]);
    if (!widget) return false;
    if (widget->IsShownInHierarchy() == shown) return true;
    return context.Fail(a.words[0] + (shown ? " is not shown" : " is shown"));
}

bool ExpectLog(ScriptContext& context, const ScriptArguments& a) {
    // Matches the complete message, not a part of it, at whatever level it was logged. The search
    // covers all entries held, so an old message satisfies it too.
    for (const TranscriptLog::Entry& entry : context.Log().entries)
        if (entry.message == a.text) return true;
    return context.Fail("the log has no message " + Quoted(a.text));
}

bool PrintLog(ScriptContext& context, const ScriptArguments&) {
    for (const TranscriptLog::Entry& entry : context.Log().entries) {
        // Levels other than error and warning are written as "log".
        const char* level = entry.level == LogLevel::Error     ? "error"
                            : entry.level == LogLevel::Warning ? "warning"
                                                               : "log";
        context.Out() << level << " " << entry.message << "\n";
    }
    return true;
}

bool Sounds(ScriptContext& context, const ScriptArguments&) {
    // Recorded times are clock ticks; they are printed relative to the start, so the output does
    // not depend on the date of the run.
    for (const RecordingAudio::Played& played : context.Platform().audio.played)
        context.Out() << "sound " << played.clip << " at "
                      << Seconds(context.SecondsSinceStart(played.utcTicks)) << "\n";
    return true;
}

bool Notifications(ScriptContext& context, const ScriptArguments&) {
    const RecordingNotifications& notifications = context.Platform().notifications;
    // The time after "for" is when the notification is due, not when it was sent. Cancellations
    // are kept in a separate list and follow all the sent ones, so the output does not tell which
    // came first.
    for (const RecordingNotifications::Sent& sent : notifications.sent)
        context.Out() << "notification " << sent.id << " sent " << Quoted(sent.notification.title) << " "
                      << Quoted(sent.notification.text) << " for "
                      << Seconds(context.SecondsSinceStart(sent.notification.fireUtcTicks)) << "\n";
    for (int id : notifications.cancelled)
        context.Out() << "notification " << id << " cancelled\n";
    return true;
}

bool Vibrations(ScriptContext& context, const ScriptArguments&) {
    const RecordingVibrator& vibrator = context.Platform().vibrator;
    for (const RecordingVibrator::Request& request : vibrator.requests) {
        // A single step without repeat is written as a plain duration: {200} with -1 gives
        // "vibrate 200 ms". Others list their steps, so {0, 200, 100} with repeat 0 gives "vibrate
        // pattern 0 200 100 repeat 0".
        if (request.pattern.size() == 1 && request.repeat == -1) {
            context.Out() << "vibrate " << request.pattern[0] << " ms\n";
            continue;
        }
        context.Out() << "vibrate pattern";
        for (int64_t step : request.pattern)
            context.Out() << " " << step;
        context.Out() << " repeat " << request.repeat << "\n";
    }
    // Standard vibrations are merely counted, so they appear as one total after the requests, and
    // not at all when there were none.
    if (vibrator.standardVibrations > 0)
        context.Out() << "standard vibration x" << vibrator.standardVibrations << "\n";
    return true;
}

bool ClipboardCommand(ScriptContext& context, const ScriptArguments&) {
    const RecordingClipboard& clipboard = context.Platform().clipboard;
    // The count tells a clipboard that was never set from one set to an empty text, which prints
    // as "".
    if (clipboard.setCount == 0)
        context.Out() << "clipboard never set\n";
    else
        context.Out() << "clipboard " << Quoted(clipboard.text) << "\n";
    return true;
}

bool KeepAwake(ScriptContext& context, const ScriptArguments&) {
    const RecordingScreenWake& wake = context.Platform().screenWake;
    // Shows the present mode together with the number of recorded changes, so a script can also
    // notice a mode that was switched on and off again.
    context.Out() << "keep-awake " << (wake.mode == ScreenSleep::KeepAwake ? "on" : "off") << " after "
                  << wake.changes.size() << " change" << (wake.changes.size() == 1 ? "" : "s") << "\n";
    return true;
}

// Sets the clipboard through the app's own clipboard service, as copying an export does.
bool Copy(ScriptContext& context, const ScriptArguments& a) {
    context.Services().clipboard.SetText(a.text);
    return context.RunFrames(1);
}

// The wall clock now, both as the recordings count it and as the epoch, so that a program
// watching a live run can set the recordings' times beside its own.
bool Time(ScriptContext& context, const ScriptArguments&) {
    const int64_t now = context.Platform().Clock().UtcNowTicks();
    const int64_t sinceEpoch = now - DateTime::UnixEpochTicks;
    // A tick is 100 ns, so 10,000,000 make a second. For 12,345,678 ticks the seconds are 1 and
    // the remainder 2,345,678 becomes 234567 microseconds: "1.234567". The padding to six digits
    // matters: a remainder of 500 ticks must read 000050, not 50.
    char epoch[48];
    std::snprintf(epoch, sizeof epoch, "%lld.%06lld", static_cast<long long>(sinceEpoch / 10'000'000),
                  static_cast<long long>(sinceEpoch % 10'000'000 / 10));
    context.Out() << "time " << Seconds(context.SecondsSinceStart(now)) << ", epoch " << epoch << "\n";
    return true;
}

bool Echo(ScriptContext& context, const ScriptArguments& a) {
    context.Out() << a.text << "\n";
    return true;
}

} // namespace

std::vector<ScriptCommand> CoreScriptCommands() {
    using A = const ScriptArguments&;
    using C = ScriptContext&;
    return {
        // Widgets, by path from the scene root.
        {"tap", "PATH", 1, 1, false, [](C c, A a) { return ButtonEvent(c, a, &Button::Click); }},
        {"press", "PATH", 1, 1, false, [](C c, A a) { return ButtonEvent(c, a, &Button::PressDown); }},
        {"release", "PATH", 1, 1, false, [](C c, A a) { return ButtonEvent(c, a, &Button::Release); }},
        {"type", "PATH TEXT", 1, 1, true, Type},
        {"drag", "PATH FROM TO", 3, 3, false, Drag},
        {"scroll", "PATH POSITION", 2, 2, false, Scroll},
        {"swipe", "X1 Y1 X2 Y2 [SECONDS]", 4, 5, false, Swipe},
        // Time and the app's lifecycle.
        {"wait", "SECONDS", 1, 1, false, Wait},
        {"frames", "COUNT", 1, 1, false, Frames},
        {"background", "[phone|browser]", 0, 1, false, Background},
        {"wait-shown", "PATH SECONDS", 2, 2, false, [](C c, A a) { return WaitUntil(c, a, true); }},
        {"wait-hidden", "PATH SECONDS", 2, 2, false, [](C c, A a) { return WaitUntil(c, a, false); }},
        {"foreground", "", 0, 0, false,
         [](C c, A) {
             c.Platform().ReturnToForeground();
             return c.RunFrames(1);
         }},
        {"back", "", 0, 0, false,
         [](C c, A) {
             c.Platform().PressBack();
             return c.RunFrames(1);
         }},
        {"close", "", 0, 0, false,
         [](C c, A) {
             c.Platform().RequestClose();
             return c.RunFrames(1);
         }},
        {"terminate", "", 0, 0, false,
         [](C c, A) {
             c.Platform().RequestQuit();
             return c.RunFrames(1);
         }},
        // What the app shows and logged.
        {"dump", "[PATH]", 0, 1, false, DumpCommand},
        {"where", "PATH", 1, 1, false, Where},
        {"expect", "PATH TEXT", 1, 1, true, Expect},
        {"expect-shown", "PATH", 1, 1, false, [](C c, A a) { return ExpectShown(c, a, true); }},
        {"expect-hidden", "PATH", 1, 1, false, [](C c, A a) { return ExpectShown(c, a, false); }},
        {"expect-log", "MESSAGE", 0, 0, true, ExpectLog},
        {"log", "", 0, 0, false, PrintLog},
        {"time", "", 0, 0, false, Time},
        {"echo", "TEXT", 0, 0, true, Echo},
        {"copy", "TEXT", 0, 0, true, Copy},
        // What the recording fakes saw since the run began.
        {"sounds", "", 0, 0, false, Sounds},
        {"notifications", "", 0, 0, false, Notifications},
        {"vibrations", "", 0, 0, false, Vibrations},
        {"clipboard", "", 0, 0, false, ClipboardCommand},
        {"keep-awake", "", 0, 0, false, KeepAwake},
    };
}
