#include "app/ScriptDriver.h"

#include <charconv>
#include <chrono>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/App.h"
#include "app/ScriptedPlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace {

// The '\r' lets a script with Windows line ends read the same, as getline removes only the '\n'.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The next word of `rest`, which moves past it.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end]))
        ++end;
    const std::string_view word = rest.substr(0, end);
    rest = Trim(rest.substr(end));
    return word;
}

// A text in double quotes is taken as it stands between them, so it can be empty or begin
// and end with spaces; any other text is the rest of the line.
std::string Unquote(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

// One step of a path: "Name" is the first child of that name, "Name[2]" the third (the rows
// of a list share their template's name).
Widget* FindChild(const Widget& parent, std::string_view segment) {
    size_t index = 0;
    const size_t open = segment.rfind('[');
    // Brackets count as an index only with something between them, so "Name[]" is looked up as a
    // plain name. The last '[' is used: "A[x][1]" is the second child named "A[x]".
    if (open != std::string_view::npos && segment.size() > open + 2 && segment.back() == ']') {
        const std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // from_chars stops at the first character that is not a digit, so without the check of
        // `end` "Row[1x]" would pass as "Row[1]".
        if (error != std::errc() || end != digits.data() + digits.size()) return nullptr;
        segment = segment.substr(0, open);
    }
    for (const auto& child : parent.Children()) {
        if (child->Name() != segment) continue;
        if (index == 0) return child.get();
        --index;
    }
    return nullptr;
}

} // namespace

const std::string* ShownTextOf(const Widget& widget) {
    if (auto* label = dynamic_cast<const Label*>(&widget)) return &label->text;
    if (auto* button = dynamic_cast<const Button*>(&widget)) return &button->caption;
    if (auto* input = dynamic_cast<const InputField*>(&widget)) {
        static const std::string hidden = "(hidden)";
        return input->masked ? &hidden : &input->text;
    }
    return nullptr;
}

Widget* FindByScriptPath(const Widget& root, std::string_view path) {
    if (path.empty()) return nullptr;
    const Widget* found = &root;
    // "List/Row[1]" looks for "List" below the root, then for the second "Row" below that, and
    // ends because no slash is left. At least one step is taken, so a path cannot name the root
    // itself.
    for (;;) {
        const size_t slash = path.find('/');
        found = FindChild(*found, path.substr(0, slash));
        if (!found || slash == std::string_view::npos) return const_cast<Widget*>(found);
        path.remove_prefix(slash + 1);
    }
}

// The start time comes from the clock the platform uses at this moment. GoLive changes that clock,
// so it has to be called before the context is made, or SecondsSinceStart would subtract the ticks
// of one clock from another's.
ScriptContext::ScriptContext(App& app, ScriptedPlatform& platform, TranscriptLog& log, std::ostream& out)
    : app_(app), platform_(platform), log_(log), out_(out), startTicks_(platform.Clock().UtcNowTicks()) {}

bool ScriptContext::HasScene() {
    return app_.scene() != nullptr;
}
Widget& ScriptContext::Scene() {
    return *app_.scene();
}
const AppServices& ScriptContext::Services() {
    return *app_.services();
}
ScreenControllers& ScriptContext::Controllers() {
    return *app_.controllers();
}
ScreenNavigator& ScriptContext::Navigator() {
    return *app_.navigator();
}

Widget* ScriptContext::Find(const std::string& path) {
    Widget* scene = app_.scene();
    Widget* found = scene ? FindByScriptPath(*scene, path) : nullptr;
    if (!found) Fail("no widget at " + path);
    return found;
}

Widget* ScriptContext::FindShown(const std::string& path) {
    Widget* found = Find(path);
    if (found && !found->IsShownInHierarchy()) {
        Fail(path + " is not shown");
        return nullptr;
    }
    return found;
}

bool ScriptContext::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        if (!app_.StepFrame()) return Fail(app_.HasQuit() ? "the app quit" : "the app stopped");
    return true;
}

// The frame length is read again on each round, so a wait follows the platform into the
// background, where one second on the manual clock is 4 frames of 0.25 s. A wait of less than half
// a frame runs none.
bool ScriptContext::RunSeconds(double seconds) {
    const FrameClock& frames = platform_.Frames();
    const double end = frames.Time() + seconds;
    // Half a frame of slack, so that "wait 1" is exactly 60 frames despite rounding.
    while (end - frames.Time() > platform_.FrameSeconds() / 2)
        if (!RunFrames(1)) return false;
    return true;
}

// A tick is 100 ns, so 25,000,000 ticks after the start give 2.5.
double ScriptContext::SecondsSinceStart(int64_t utcTicks) const {
    return static_cast<double>(utcTicks - startTicks_) / 10'000'000.0;
}

bool ScriptContext::Fail(std::string message) {
    failure = std::move(message);
    return false;
}

const std::vector<ScriptCommand>& ScriptCommands() {
    static const std::vector<ScriptCommand> commands = [] {
        std::vector<ScriptCommand> all = CoreScriptCommands();
        for (ScriptCommand& command : ScreenScriptCommands())
            all.push_back(std::move(command));
        for (ScriptCommand& command : BackupScriptCommands())
            all.push_back(std::move(command));
        for (ScriptCommand& command : WebDavScriptCommands())
            all.push_back(std::move(command));
        return all;
    }();
    return commands;
}

const ScriptCommand* FindScriptCommand(const std::string& name) {
    for (const ScriptCommand& command : ScriptCommands())
        if (name == command.name) return &command;
    return nullptr;
}

bool ScriptDriver::Load(const std::string& path, std::vector<ScriptLine>& lines, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, lines, error);
}

bool ScriptDriver::Parse(const std::string& text, const std::string& name, std::vector<ScriptLine>& lines,
                         std::string& error) {
    // After an error `lines` still holds the lines before the bad one, so go by the result and not
    // by whether it is empty.
    lines.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string_view rest = Trim(raw);
        if (rest.empty() || rest.front() == '#') continue;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        ScriptLine line{name, number, std::string(NextWord(rest)), {}};
        const ScriptCommand* command = FindScriptCommand(line.command);
        if (!command) {
            error = where + "unknown command '" + line.command + "'";
            return false;
        }
        // With maxWords 1, the arguments `Name hello there` give the word "Name" and the text
        // "hello there". A command without text takes all its words, so that surplus ones are
        // counted and refused below.
        const int wordsToTake = command->takesText ? command->maxWords : 1 << 20;
        while (!rest.empty() && static_cast<int>(line.arguments.words.size()) < wordsToTake)
            line.arguments.words.emplace_back(NextWord(rest));
        const int words = static_cast<int>(line.arguments.words.size());
        // Checked before the quotes are removed, so "" counts as a text that is present and empty.
        const bool textMissing = command->takesText && rest.empty();
        if (words < command->minWords || words > command->maxWords || textMissing ||
            (!command->takesText && !rest.empty())) {
            error = where + "usage: " + command->name + (*command->synopsis ? " " : "") + command->synopsis;
            return false;
        }
        line.arguments.text = Unquote(rest);
        lines.push_back(std::move(line));
    }
    return true;
}

bool ScriptDriver::Run(const std::vector<ScriptLine>& lines) {
    // The first frame: the app has started when the script's first command runs.
    bool started = context_.RunFrames(1);
    // A first download from a WebDAV folder holds the start, as it would for a user.
    for (int round = 0;
         started && !context_.HasScene() && context_.Application().webdav().IsConnected() && round < 3;
         ++round)
        started =
            context_.Application().webdav().WaitForRound(std::chrono::seconds(30)) && context_.RunFrames(1);
    if (!started || !context_.HasScene()) {
        err_ << "the app did not reach its main scene before the script began\n";
        return false;
    }
    for (const ScriptLine& line : lines) {
        context_.failure.clear();
        const ScriptCommand* command = FindScriptCommand(line.command);
        const bool passed = command->run(context_, line.arguments);
        // Whoever watches a live run learns what each command printed as soon as it ran.
        context_.Out().flush();
        // A script may end by closing the app; nothing can run after that.
        if (context_.Application().HasQuit()) {
            if (&line == &lines.back()) return true;
            err_ << line.file << ":" << line.number << ": " << line.command
                 << ": the app quit here, before the end of the script\n";
            return false;
        }
        if (passed) continue;
        err_ << line.file << ":" << line.number << ": " << line.command << ": "
             << (context_.failure.empty() ? "failed" : context_.failure) << "\n";
        context_.Out().flush();
        return false;
    }
    return true;
}
