#pragma once

#include <optional>

// The program's entry in the taskbar or dock, where the desktop shows a procedure's
// progress on it: KDE Plasma and Ubuntu's dock read the launcher-entry signal of the
// session bus. Without a session bus nothing is sent and nothing is said.
class LauncherEntry {
public:
    // The progress shown on the entry, from 0 to 1; nothing takes it off.
    void Show(std::optional<double> fraction);
};
