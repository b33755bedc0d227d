/*
 * Shows a given text in a warning label that is added to the main panel on the first non-empty
 * text and reused, shown or hidden, after that.
 */
#include "app/layout/SyncProblemLine.h"

#include "app/layout/Theme.h"
#include "platform/ui/Label.h"

namespace SyncProblemLine {

void Update(Widget& scene, const std::string& line) {
    auto* label = scene.FindAs<Label>(path);
    if (!label) {
        if (line.empty()) return;
        Widget* main = scene.Find("MainPanel");
        if (!main) return;
        label = &main->Add<Label>("SyncProblem");
        label->color = Theme::warningColor;
        label->richText = false;
    }
    label->text = line;
    label->SetShown(!line.empty());
}

} // namespace SyncProblemLine
