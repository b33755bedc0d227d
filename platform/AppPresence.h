#pragma once

// Whether the app is in front of the user or in the background (minimised, another app on top).
enum class AppPresence { Foreground, Background };
