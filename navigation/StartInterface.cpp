/*
 * Asks for the main scene from the constructor or, if a sync is running, from the first Update
 * that finds it over; an empty sync function counts as no sync.
 */
#include "navigation/StartInterface.h"

StartInterface::StartInterface(std::function<bool()> cloudSyncInProgress_,
                               std::function<void()> loadMainScene_, DebugLog& log)
    : cloudSyncInProgress(std::move(cloudSyncInProgress_)), loadMainScene(std::move(loadMainScene_)) {
    if (cloudSyncInProgress && cloudSyncInProgress())
        log.Log("cloud sync in progress, won't load next scene yet");
    else
        LoadMainScene();
}

void StartInterface::Update() {
    if (!checking) return;
    if (cloudSyncInProgress && cloudSyncInProgress()) return;
    checking = false;
    LoadMainScene();
}

void StartInterface::LoadMainScene() {
    if (switchRequested) return;
    // Set before the callback, so a call made from inside it returns at once.
    switchRequested = true;
    checking = false;
    if (loadMainScene) loadMainScene();
}
