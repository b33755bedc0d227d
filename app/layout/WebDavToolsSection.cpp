/*
 * Builds the WebDAV section in the tools panel and drives it with a controller whose buttons call
 * straight into WebDavSync. Mount makes the widgets, the controller and the tap bindings, then
 * hands the controller to ScreenControllers with Update as its everyFrame callback. The buttons do
 * not write the status line themselves: Update works it out anew from the last refusal and from
 * what the sync reports.
 */
#include "app/layout/WebDavToolsSection.h"

#include "app/ScreenControllers.h"
#include "app/WebDavSync.h"
#include "app/layout/LayoutKit.h"
#include "input/MobileVibrate.h"
#include "platform/PreferenceStore.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

using namespace LayoutKit;

WebDavToolsSection::WebDavToolsSection(Widgets widgets, WebDavSync& sync, PreferenceStore& preferences,
                                       MobileVibrate& vibrate)
    : w_(widgets), sync_(sync), preferences_(preferences), vibrate_(vibrate) {
    // While connected, the fields show what the sync is using; otherwise they start from the
    // values stored in the preferences. The password field is left as it is.
    w_.url->text = sync_.IsConnected() ? sync_.FolderUrl() : preferences_.GetString(WebDavSync::urlKey);
    w_.user->text = sync_.IsConnected() ? sync_.User() : preferences_.GetString(WebDavSync::userKey);
}

void WebDavToolsSection::ButtonConnect() {
    // An empty string means the connection was accepted. Any other text is kept for Update to
    // show, and the password then stays in its field for another try.
    refusal_ = sync_.Connect(w_.url->text, w_.user->text, w_.password->text, preferences_);
    // The password lives on in the provider alone, not in the widget tree.
    if (refusal_.empty()) w_.password->text.clear();
}

void WebDavToolsSection::ButtonForget() {
    sync_.Forget(preferences_);
    // A refusal left standing would hide the sync's own status, since Update puts it first.
    refusal_.clear();
    w_.password->text.clear();
}

void WebDavToolsSection::ButtonVibrate() {
    vibrate_.Tap();
}

void WebDavToolsSection::Update() {
    // The first text that is not empty wins: the refusal, then the sync's status line, then a
    // plain sentence that depends only on whether it is connected.
    std::string line = refusal_;
    if (line.empty()) line = sync_.StatusLine();
    if (line.empty())
        line = sync_.IsConnected() ? "Syncing with " + sync_.FolderUrl() + " as " + sync_.User() + "."
                                   : "Not syncing.";
    w_.status->text = line;
}

void WebDavToolsSection::Mount(Widget& panel, WebDavSync& sync, PreferenceStore& preferences,
                               MobileVibrate& vibrate, ScreenControllers& controllers) {
    if (!sync.Available()) return;
    Widget& section = panel.Add<Panel>(name);
    AddGap(section, 60);
    AddLabel(
        section, "WebDavHint",
        std::string("Sync with a WebDAV folder (Nextcloud, Apache, rclone) to keep your devices in step. ") +
            WebDavSync::PasswordKeeping(),
        Theme::dimTextColor);
    AddGap(section, 30);
    Widgets w;
    w.url = AddInputRow(section, "UrlRow", "Folder", "UrlInput", InputContent::Standard).input;
    w.url->placeholder = "https://cloud.example.org/remote.php/dav/files/me/brisklantern/";
    w.user = AddInputRow(section, "UserRow", "User", "UserInput", InputContent::Standard).input;
    w.password =
        AddInputRow(section, "PasswordRow", "App password", "PasswordInput", InputContent::Standard).input;
    w.password->masked = true;
    AddGap(section, 30);
    Widget& buttons = AddRow(section, "WebDavButtons");
    AddButton(buttons, "ButtonSync", "Sync", Theme::addColor, Theme::wideButton);
    AddButton(buttons, "ButtonStopSync", "Stop syncing", Theme::quietButtonColor, Theme::wideButton);
    AddGap(section, 30);
    w.status = &AddLabel(section, "WebDavStatus", "", Theme::dimTextColor, 0.9f);
    // The list of backups takes the rest of the screen's height, so it stays last.
    if (Widget* restore = panel.Find("RestorePanel")) section.SetSiblingIndex(restore->GetSiblingIndex());

    auto controller = std::make_unique<WebDavToolsSection>(w, sync, preferences, vibrate);
    // Taken before the pointer is moved away below; the taps and the frame callback all work on
    // this one object.
    WebDavToolsSection& c = *controller;
    OnTap(section, "WebDavButtons/ButtonSync", c, [](WebDavToolsSection& s) { s.ButtonConnect(); });
    OnTap(section, "WebDavButtons/ButtonStopSync", c, [](WebDavToolsSection& s) { s.ButtonForget(); });
    controllers.Mount(panel, std::move(controller),
                      {.everyFrame = [&c] { c.Update(); }, .presenceChanged = {}});
}
