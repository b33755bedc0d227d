#pragma once

// Whether the app is in front of the user or in the background (minimised, another app on top).
enum class AppPresence { Foreground, Background };

// What the platform does with an app in the background: a phone suspends it, while a desktop
// window minimised keeps its frame loop running on a slow beat. A browser's hidden page keeps
// playing: its frames come slowly, but the workout goes on in them as in front (a set
// continues by itself), since the page may stay hidden for the whole of it.
enum class BackgroundRun { Suspended, KeepsRunning, KeepsPlaying };
