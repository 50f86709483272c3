#pragma once

#include "LauncherEntry.h"
#include "run/FrontEnd.h"

#include <QString>

#include <optional>

class QProgressBar;
class QWidget;

// How far a running procedure is, wherever the window shows it: a bar with the
// percentage and the time left in the free strip beside the buttons, the percentage
// before the window's title, and the program's entry in the taskbar.
class ProgressDisplay {
public:
    // The bar is made on `window`, hidden; `window`'s title is its plain title.
    explicit ProgressDisplay(QWidget& window);

    // A procedure starts working: the bar shows that there is no estimate yet.
    void Begin();
    void Show(const Progress& progress);
    // The work is over: the bar hidden, the plain title, the taskbar entry plain.
    void End();

private:
    QWidget& window_;
    const QString title_;
    QProgressBar* bar_;
    LauncherEntry launcher_;
    // What the title and the taskbar entry show, to tell them only of a change.
    std::optional<int> percent_;
};
