/*
 * Builds a hidden warning banner in the scene, and on each Update either hides it or fills it with
 * one sentence per failed save and shows it.
 */
#include "app/layout/SaveFailureBanner.h"

#include "app/layout/Theme.h"
#include "platform/ui/Label.h"

namespace SaveFailureBanner {

namespace {
constexpr float bannerHeight = 150.0f; // interface units; the panels below keep the full height
} // namespace

void Build(Widget& scene) {
    Widget& banner = scene.Add<Widget>(name);
    banner.preferredSize = {0.0f, bannerHeight};
    Label& text = banner.Add<Label>("Text");
    text.color = Theme::warningColor;
    // File names and failure reasons are outside text, so they are shown literally and not read as
    // markup.
    text.richText = false;
    banner.SetShown(false);
}

std::string Message(const std::vector<ExerciseManager::SaveFailure>& failures) {
    std::string message;
    for (const auto& failure : failures)
        message += "Could not save " + failure.fileName + ": " + failure.reason + ". ";
    return message + "Your changes are kept in memory and will be saved again.";
}

void Update(Widget& scene, const std::vector<ExerciseManager::SaveFailure>& failures) {
    Widget* banner = scene.Find(name);
    // A scene built without the banner is accepted, and the failures are then not shown.
    if (!banner) return;
    if (failures.empty()) {
        banner->SetShown(false);
        return;
    }
    if (Label* text = scene.FindAs<Label>(textPath)) text->text = Message(failures);
    banner->SetShown(true);
}

} // namespace SaveFailureBanner
