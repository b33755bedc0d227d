/*
 * Builds the tools panel from top to bottom, binds its buttons to a controller and mounts that
 * controller along with the sync sections. Create runs Build, makes the controller and calls Bind,
 * in that order; MountToolsScreen then adds the sync controllers, which rely on panels that Build
 * has already made. The paths in Bind repeat names given in Build, so renaming a widget means
 * changing both.
 */
#include "app/layout/ToolsScreenLayout.h"

#include "app/AppServices.h"
#include "app/ScreenMounts.h"
#include "app/layout/LayoutKit.h"
#include "app/layout/SyncFolderSectionLayout.h"
#include "app/layout/WebDavToolsSection.h"
#include "platform/ui/ScrollView.h"

using namespace LayoutKit;

ToolsInterfaceWidgets ToolsScreenLayout::Build(Widget& panel) {
    ToolsInterfaceWidgets w;
    w.panel = &panel;
    Widget& bar = AddRow(panel, "TopBar");
    AddButton(bar, "ButtonBack", "Back", Theme::quietButtonColor, Theme::narrowBarButton);
    AddLabel(AddWideColumn(bar, "TitleArea"), "Title", "Tools", Theme::textColor, Theme::titleScale);
    AddGap(panel, 60);
    AddLabel(panel, "CopyHint",
             "Every session you saved, one line each, as comma-separated text for a spreadsheet.",
             Theme::dimTextColor);
    AddGap(panel, 30);
    w.CopyButton = &AddButton(panel, "CopyButton", "Copy all sessions to the clipboard", Theme::addColor,
                              Theme::wideButton);
    Label& copied = AddLabel(panel, "CopyText", "Copied to the clipboard.", Theme::saveColor, 1.2f);
    copied.centered = true;
    copied.preferredSize = {0, 180};
    w.CopyText = &copied;
    AddGap(panel, 30);
    w.exportFileText = &AddLabel(panel, "ExportFileText", "", Theme::dimTextColor, 0.9f);

    AddGap(panel, 60);
    AddLabel(panel, "BackupHint",
             "A backup keeps your exercises, sets, routines, sessions and settings in one file. One is "
             "also made every day on the first start.",
             Theme::dimTextColor);
    AddGap(panel, 30);
    Widget& buttons = AddRow(panel, "BackupButtons");
    w.BackUpButton = &AddButton(buttons, "BackUpButton", "Back up", Theme::addColor, Theme::wideButton);
    w.RestoreButton =
        &AddButton(buttons, "RestoreButton", "Restore", Theme::quietButtonColor, Theme::wideButton);
    AddGap(panel, 30);
    w.backupText = &AddLabel(panel, "BackupText", "", Theme::dimTextColor, 0.9f);
    // The returned widgets are dropped, since SyncFolderSectionLayout::Create finds them by path
    // when the screen is mounted. The call stands here to place the section between the backup
    // line and the question before a restore.
    SyncFolderSectionLayout::Build(panel);

    Widget& confirm = panel.Add<Panel>("ConfirmPanel");
    AddGap(confirm, 30);
    w.confirmText = &AddLabel(confirm, "ConfirmText", "", Theme::textColor);
    AddGap(confirm, 30);
    Widget& confirmButtons = AddRow(confirm, "ConfirmButtons");
    w.ConfirmRestoreButton =
        &AddButton(confirmButtons, "ConfirmRestoreButton", "Restore", Theme::deleteColor);
    w.CancelRestoreButton = &AddButton(confirmButtons, "CancelRestoreButton", "Cancel");
    w.confirmPanel = &confirm;

    // Last, so the list takes the rest of the screen's height.
    Widget& restore = panel.Add<Panel>("RestorePanel");
    AddGap(restore, 30);
    w.restoreHint = &AddLabel(restore, "RestoreHint", "", Theme::dimTextColor);
    AddGap(restore, 20);
    w.backupList = &restore.Add<ScrollView>("BackupListScroll").Add<Container>("BackupList");
    // The row is made outside the tree and handed on only as a template, so BackupList itself is
    // built empty.
    auto row = Widget::Create<Button>("BackupRow");
    row->color = Theme::quietButtonColor;
    row->preferredSize = {0, 130};
    w.backupRowTemplate = row;
    w.restorePanel = &restore;
    return w;
}

void ToolsScreenLayout::Bind(Widget& panel, ToolsInterface& c) {
    OnTap(panel, backButtonPath, c, [](ToolsInterface& t) { t.ButtonBackToMainInterface(); });
    OnTap(panel, "CopyButton", c, [](ToolsInterface& t) { t.ButtonCopyDataToClipboard(); });
    OnTap(panel, "BackupButtons/BackUpButton", c, [](ToolsInterface& t) { t.ButtonBackUp(); });
    OnTap(panel, "BackupButtons/RestoreButton", c, [](ToolsInterface& t) { t.ButtonShowBackups(); });
    OnTap(panel, "ConfirmPanel/ConfirmButtons/ConfirmRestoreButton", c,
          [](ToolsInterface& t) { t.ButtonConfirmRestore(); });
    OnTap(panel, "ConfirmPanel/ConfirmButtons/CancelRestoreButton", c,
          [](ToolsInterface& t) { t.ButtonCancelRestore(); });
}

std::unique_ptr<ToolsInterface>
ToolsScreenLayout::Create(Widget& panel, const ToolsInterfaceServices& services, ExportFolder exportFolder) {
    // Build adds its widgets without looking for earlier ones, so a second Create on the same
    // panel would give it a second set of everything.
    const ToolsInterfaceWidgets widgets = Build(panel);
    auto controller = std::make_unique<ToolsInterface>(widgets, services, std::move(exportFolder));
    Bind(panel, *controller);
    return controller;
}

void MountToolsScreen(Screen, Widget& panel, const AppServices& services, ScreenControllers& controllers,
                      ScreenNavigator&) {
    auto controller = ToolsScreenLayout::Create(panel, ToolsInterfaceServicesOf(services),
                                                {&services.files, services.exportFolder, services.userFiles});
    // Taken before the pointer is moved into Mount, after which it can no longer be used here.
    // Moving a unique_ptr leaves the object where it is, so the reference in the everyFrame lambda
    // stays good as long as the mounted controller lives.
    ToolsInterface& tools = *controller;
    controllers.Mount(panel, std::move(controller),
                      {.everyFrame = [&tools] { tools.Update(); }, .presenceChanged = {}});
    // Null when the app has no folder actions; Create has hidden the section by then, and there is
    // nothing to update each frame.
    if (auto sync = SyncFolderSectionLayout::Create(panel, services.syncFolder, services.mobileVibrate)) {
        SyncFolderSection& section = *sync;
        controllers.Mount(panel, std::move(sync),
                          {.everyFrame = [&section] { section.Update(); }, .presenceChanged = {}});
    }
    // Has to come after Create above: the WebDAV section looks for RestorePanel to place itself
    // before the list of backups, and would stay at the panel's end if it were not built yet.
    if (services.webdav)
        WebDavToolsSection::Mount(panel, *services.webdav, services.preferences, services.mobileVibrate,
                                  controllers);
    // The swipe is given the same button that Bind wired, found by the shared path, and is left
    // out if the panel has no such button.
    if (Button* back = panel.FindAs<Button>(ToolsScreenLayout::backButtonPath))
        MountBackSwipe(panel, *back, services, controllers);
}
