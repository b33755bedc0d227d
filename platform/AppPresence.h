#pragma once

// Whether the app is in front of the user or in the background (minimised, another app on top).
enum class AppPresence { Foreground, Background };

// What the platform does with an app in the background: a phone suspends it, while a desktop
// window minimised keeps its frame loop running on a slow beat.
enum class BackgroundRun { Suspended, KeepsRunning };
