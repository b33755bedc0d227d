/*
 * Builds the tools screen's widgets in a panel, ties its two buttons to a controller and mounts
 * that controller with the app. Build hands the controller direct references to the widgets it
 * changes, while Bind finds the buttons again by name, so a name changed in one must be changed in
 * the other.
 */
#include "app/ToolsScreenLayout.h"

#include "app/EditorLayoutParts.h"
#include "app/ScreenMounts.h"
#include "services/AppServices.h"

using namespace EditorLayoutParts;

ToolsWidgets ToolsScreenLayout::Build(Widget& panel) {
    ToolsWidgets w;
    w.panel = &panel;
    Widget& bar = AddRow(panel, "TopBar");
    AddButton(bar, "ButtonBack", "Back", quietButtonColor, {300, 140});
    Widget& titleArea = bar.Add<Panel>("TitleArea");
    titleArea.Add<Image>("Width", Color::Clear()).preferredSize = {0, 1};
    AddLabel(titleArea, "Title", "Tools", textColor, 1.5f);
    AddGap(panel, 60);
    AddLabel(panel, "CopyHint",
             "Every session you saved, one line each, as comma-separated text for a spreadsheet.",
             dimTextColor);
    AddGap(panel, 30);
    w.CopyButton = &AddButton(panel, "CopyButton", "Copy all sessions to the clipboard", addColor, {0, 180});
    Label& copied = AddLabel(panel, "CopyText", "Copied to the clipboard.", saveColor, 1.2f);
    copied.centered = true;
    copied.preferredSize = {0, 180};
    w.CopyText = &copied;
    AddGap(panel, 30);
    // Starts empty and shows no text until something fills it through the returned widgets.
    w.exportFileText = &AddLabel(panel, "ExportFileText", "", dimTextColor, 0.9f);
    return w;
}

// The controller must already exist and has to outlive the panel's taps, since the handlers call
// into it.
void ToolsScreenLayout::Bind(Widget& panel, ToolsInterface& c) {
    OnTap(panel, backButtonPath, c, [](ToolsInterface& t) { t.ButtonBackToMainInterface(); });
    OnTap(panel, "CopyButton", c, [](ToolsInterface& t) { t.ButtonCopyDataToClipboard(); });
}

std::unique_ptr<ToolsInterface> ToolsScreenLayout::Create(Widget& panel, const AppServices& services,
                                                          ExportFolder exportFolder) {
    // Build comes first: the controller takes the widgets it returns, and Bind needs both the
    // buttons and the controller.
    const ToolsWidgets widgets = Build(panel);
    auto controller = std::make_unique<ToolsInterface>(widgets, services, std::move(exportFolder));
    Bind(panel, *controller);
    return controller;
}

void MountToolsScreen(Screen, Widget& panel, const AppServices& services, ScreenControllers& controllers,
                      ScreenNavigator&) {
    controllers.Mount(panel,
                      ToolsScreenLayout::Create(panel, services, {&services.files, services.exportFolder}),
                      {.everyFrame = {}, .presenceChanged = {}});
    // The back button exists only once Create has run, so this lookup has to follow the mount.
    // When it finds nothing, the screen simply has no back swipe.
    if (Button* back = panel.FindAs<Button>(ToolsScreenLayout::backButtonPath))
        MountBackSwipe(panel, *back, services, controllers);
}
