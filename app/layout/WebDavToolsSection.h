#pragma once

// The tools screen's WebDAV section: the folder's address, the user name and the app password
// (a masked field, emptied once used), "Sync" and "Stop syncing", and the line that says how
// the sync stands. Its controller speaks to the run's WebDavSync directly; it is an app part,
// not a screen, since only the desktop build has the provider.
#include <string>

class Button;
class InputField;
class Label;
class MobileVibrate;
class PreferenceStore;
class ScreenControllers;
class WebDavSync;
class Widget;

class WebDavToolsSection {
  public:
    static constexpr const char* name = "WebDav";
    struct Widgets {
        InputField* url = nullptr;
        InputField* user = nullptr;
        InputField* password = nullptr;
        Label* status = nullptr;
    };

    WebDavToolsSection(Widgets widgets, WebDavSync& sync, PreferenceStore& preferences,
                       MobileVibrate& vibrate);

    void ButtonConnect();
    void ButtonForget();
    void ButtonVibrate();
    void Update();

    // Builds the section into the tools panel, before its list of backups, and mounts it; does
    // nothing where the build has no WebDAV.
    static void Mount(Widget& panel, WebDavSync& sync, PreferenceStore& preferences, MobileVibrate& vibrate,
                      ScreenControllers& controllers);

  private:
    Widgets w_;
    WebDavSync& sync_;
    PreferenceStore& preferences_;
    MobileVibrate& vibrate_;
    std::string refusal_; // why the last Sync was refused
};
