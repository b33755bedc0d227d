/*
 * Builds the folder sync section inside a given panel, finds its widgets again by path and
 * attaches a controller to them. Create looks the widgets up rather than taking them from Build,
 * so Build must have run on the same panel first. The names given in Build are repeated in the
 * path strings of WidgetsOf and Bind, and have to change together with them.
 */
#include "app/layout/SyncFolderSectionLayout.h"

#include "app/layout/LayoutKit.h"

using namespace LayoutKit;

SyncFolderSectionWidgets SyncFolderSectionLayout::Build(Widget& panel) {
    Widget& section = panel.Add<Panel>("SyncPanel");
    AddGap(section, 60);
    AddLabel(section, "SyncHint",
             "Keep your data in step with your other devices through a folder that Syncthing, Nextcloud "
             "or another file sync keeps in step. Sessions from every device are kept.",
             Theme::dimTextColor);
    AddGap(section, 30);
    InputRow row = AddInputRow(section, "SyncFolderRow", "Folder", "SyncFolderInput", InputContent::Standard);
    row.input->placeholder = "/home/you/Sync/brisklantern";
    row.input->markColor = Theme::problemColor;
    AddGap(section, 30);
    Widget& buttons = AddRow(section, "SyncButtons");
    AddButton(buttons, "UseFolderButton", "Use this folder", Theme::addColor, Theme::wideButton);
    AddButton(buttons, "StopSyncingButton", "Stop syncing", Theme::quietButtonColor, Theme::wideButton);
    AddGap(section, 30);
    AddLabel(section, "SyncText", "", Theme::dimTextColor, 0.9f);
    return WidgetsOf(panel);
}

SyncFolderSectionWidgets SyncFolderSectionLayout::WidgetsOf(Widget& panel) {
    SyncFolderSectionWidgets w;
    w.panel = &panel;
    // inputPath starts below the section, so the section's name goes in front: the lookup is for
    // "SyncPanel/SyncFolderRow/SyncFolderInput".
    w.folderInput = panel.FindAs<InputField>(std::string("SyncPanel/") + inputPath);
    w.UseFolderButton = panel.FindAs<Button>("SyncPanel/SyncButtons/UseFolderButton");
    w.StopSyncingButton = panel.FindAs<Button>("SyncPanel/SyncButtons/StopSyncingButton");
    w.syncText = panel.FindAs<Label>("SyncPanel/SyncText");
    return w;
}

void SyncFolderSectionLayout::Bind(Widget& panel, SyncFolderSection& c) {
    OnTap(panel, "SyncPanel/SyncButtons/UseFolderButton", c,
          [](SyncFolderSection& s) { s.ButtonUseFolder(); });
    OnTap(panel, "SyncPanel/SyncButtons/StopSyncingButton", c,
          [](SyncFolderSection& s) { s.ButtonStopSyncing(); });
}

std::unique_ptr<SyncFolderSection> SyncFolderSectionLayout::Create(Widget& panel, SyncFolderActions* actions,
                                                                   MobileVibrate& mobileVibrate) {
    Widget* section = panel.Find("SyncPanel");
    // A controller needs actions to refer to; without them the built section is hidden and null
    // tells the caller to mount nothing.
    if (!actions) {
        if (section) section->SetShown(false);
        return nullptr;
    }
    auto controller = std::make_unique<SyncFolderSection>(WidgetsOf(panel), *actions, mobileVibrate);
    // The taps are bound to the object, not to the pointer, so they stay good when ownership
    // passes to the caller.
    Bind(panel, *controller);
    return controller;
}
