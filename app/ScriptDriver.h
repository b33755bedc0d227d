#pragma once

// Runs an automation script against the whole app on the scripted platform: one command a
// line, blank lines and lines starting with '#' ignored. The language is described in
// docs/automation.md; the commands themselves are the tables in ScriptCommands.cpp (widgets,
// time, the recording fakes) and ScreenScriptCommands.cpp (handing a record to a screen).
//
// It does not know any screen: commands find widgets by path from the main scene's root, raise
// the same widget events the window raises, and step the app's frames on the manual clock.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/TranscriptLog.h"

class App;
class ScriptedPlatform;
class ScreenControllers;
class ScreenNavigator;
class Widget;
struct AppServices;

// A command's arguments: the words, and the text after them when the command takes one.
struct ScriptArguments {
    std::vector<std::string> words;
    std::string text;
};

struct ScriptLine {
    std::string file;
    int number = 0;
    std::string command;
    ScriptArguments arguments;
};

// The widget a script's path names below `root`: names joined by '/', where "Name" is the
// first child of that name and "Name[2]" the third; none when there is no such widget.
Widget* FindByScriptPath(const Widget& root, std::string_view path);
// The text a widget shows: a label's text, a button's caption, an input field's text; none for
// widgets without one.
const std::string* ShownTextOf(const Widget& widget);

// What a command works with.
class ScriptContext {
  public:
    ScriptContext(App& app, ScriptedPlatform& platform, TranscriptLog& log, std::ostream& out);

    // The main scene exists from the first frame on; the driver checks before any command.
    bool HasScene();
    Widget& Scene();
    const AppServices& Services();
    ScreenControllers& Controllers();
    ScreenNavigator& Navigator();
    ScriptedPlatform& Platform() { return platform_; }
    App& Application() { return app_; }
    TranscriptLog& Log() { return log_; }
    std::ostream& Out() { return out_; }

    // The widget at `path` below the scene root; none (with `failure` set) when there is none.
    Widget* Find(const std::string& path);
    // As Find, and the widget must be shown with all its ancestors (what a user can touch).
    Widget* FindShown(const std::string& path);
    // Runs frames of the app, each as long as the platform's frame lasts at that moment; false
    // (with `failure` set) when the app stopped.
    bool RunFrames(int count);
    bool RunSeconds(double seconds);
    // Seconds of wall-clock time since the script began, for the fakes' records.
    double SecondsSinceStart(int64_t utcTicks) const;
    // Marks the command as failed; always false, so a command can `return Fail(...)`.
    bool Fail(std::string message);

    std::string failure;

  private:
    App& app_;
    ScriptedPlatform& platform_;
    TranscriptLog& log_;
    std::ostream& out_;
    int64_t startTicks_;
};

struct ScriptCommand {
    const char* name;
    const char* synopsis; // the arguments, as docs/automation.md shows them
    int minWords;
    int maxWords;
    // Takes the rest of the line after the words as one text (which may hold spaces).
    bool takesText;
    std::function<bool(ScriptContext&, const ScriptArguments&)> run;
};

// Every command of the language: the core commands, then the screen hand-overs.
const std::vector<ScriptCommand>& ScriptCommands();
// The table of each part, for ScriptCommands.
std::vector<ScriptCommand> CoreScriptCommands();
std::vector<ScriptCommand> ScreenScriptCommands();
std::vector<ScriptCommand> BackupScriptCommands();
std::vector<ScriptCommand> WebDavScriptCommands();
const ScriptCommand* FindScriptCommand(const std::string& name);

class ScriptDriver {
  public:
    ScriptDriver(App& app, ScriptedPlatform& platform, TranscriptLog& log, std::ostream& out,
                 std::ostream& err)
        : context_(app, platform, log, out), err_(err) {}

    // Reads and checks the whole script (commands and their argument counts) before anything
    // runs; false with the reason in `error`.
    static bool Load(const std::string& path, std::vector<ScriptLine>& lines, std::string& error);
    static bool Parse(const std::string& text, const std::string& name, std::vector<ScriptLine>& lines,
                      std::string& error);

    // Runs the lines in order and stops at the first that fails, printing why to `err`.
    bool Run(const std::vector<ScriptLine>& lines);

  private:
    ScriptContext context_;
    std::ostream& err_;
};
