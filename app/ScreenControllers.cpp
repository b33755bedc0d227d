/*
 * Runs the hooks of the mounted controllers in mount order and destroys the controllers in
 * reverse. Frame, back and close hooks run only while their panel still exists and is shown,
 * whereas presence and quitting hooks run regardless. A hook may mount further controllers and so
 * move the vector, which is why the loops go by index and call a copy of the hook.
 */
#include "app/ScreenControllers.h"

// Popped one by one because a vector does not promise to destroy its elements last to first.
ScreenControllers::~ScreenControllers() {
    while (!mounted_.empty())
        mounted_.pop_back();
}

void ScreenControllers::EveryFrame() {
    RunOnShown(&Hooks::everyFrame);
}

void ScreenControllers::EveryBackgroundFrame() {
    RunOnShown(&Hooks::everyBackgroundFrame);
}

FrameDue ScreenControllers::NextFrameDue() const {
    FrameDue due = FrameDue::None();
    for (const Mounted& m : mounted_) {
        if (!m.hooks.nextFrameDue) continue;
        auto panel = m.panel.lock();
        // An expired panel counts as hidden. With no due hook on a shown panel the result stays
        // None.
        if (panel && panel->IsShownInHierarchy()) due = due.Earliest(m.hooks.nextFrameDue());
    }
    return due;
}

void ScreenControllers::RunOnShown(std::function<void()> Hooks::*which) {
    // By index: a hook may mount another controller (a screen building a sub-controller).
    for (size_t i = 0; i < mounted_.size(); ++i) {
        // Not to be used after the hook has run, as a mount may have moved the element.
        Mounted& m = mounted_[i];
        if (!(m.hooks.*which)) continue;
        auto panel = m.panel.lock();
        if (panel && panel->IsShownInHierarchy()) {
            auto hook = m.hooks.*which; // survives a mount that moves the vector
            hook();
        }
    }
}

bool ScreenControllers::Back() {
    for (size_t i = 0; i < mounted_.size(); ++i) {
        if (!mounted_[i].hooks.back) continue;
        auto panel = mounted_[i].panel.lock();
        if (!panel || !panel->IsShownInHierarchy()) continue;
        auto hook = mounted_[i].hooks.back; // the hook may switch screens and mount
        hook();
        // Stops after one hook, so a screen it has just opened does not react to the same gesture.
        return true;
    }
    return false;
}

void ScreenControllers::PresenceChanged(AppPresence presence) {
    for (size_t i = 0; i < mounted_.size(); ++i) {
        if (!mounted_[i].hooks.presenceChanged) continue;
        auto hook = mounted_[i].hooks.presenceChanged;
        hook(presence);
    }
}

bool ScreenControllers::CloseRequested(const std::function<void()>& quit) {
    for (size_t i = 0; i < mounted_.size(); ++i) {
        if (!mounted_[i].hooks.closeRequested) continue;
        auto panel = mounted_[i].panel.lock();
        if (!panel || !panel->IsShownInHierarchy()) continue;
        auto hook = mounted_[i].hooks.closeRequested;
        if (hook(quit)) return true;
    }
    return false;
}

void ScreenControllers::Quitting() {
    for (size_t i = 0; i < mounted_.size(); ++i) {
        if (!mounted_[i].hooks.quitting) continue;
        auto hook = mounted_[i].hooks.quitting;
        hook();
    }
}
