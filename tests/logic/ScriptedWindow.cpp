/*
 * Plays the main window for the logic it derives from. Choose and Start set the input and run the
 * button handlers, which call back into the overrides here; these change the scripted fields and
 * pass a text to Record. Dialog and confirmation answers are taken from the front of their queues,
 * one for each box. Events is the usual way to read the result back, by kind.
 */
#include "ScriptedWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

ScriptedWindow::ScriptedWindow(PasswordSettings& passwords) : MaintenanceLogic(passwords)
{
    // As the window's progress handlers do.
    Backup.OnProgress = [this](FbService*, const QString& AMessage) { AppendLog(AMessage); };
    // The handlers capture this, so the window must stay at the same address while its services
    // can report.
    Restore.OnProgress = [this](FbService*, const QString& AMessage) { AppendLog(AMessage); };
}

void ScriptedWindow::Choose(const QString& path)
{
    // Joins the end of the queue, so an unused earlier answer would be taken first.
    dialogAnswers.push_back({true, path});
    btnSelBancoClick();
}

void ScriptedWindow::Start(int index)
{
    procIndex = index;
    btnProcedimentoClick();
}

QStringList ScriptedWindow::Events(const QString& kind) const
{
    const QString prefix = kind + QStringLiteral(": ");
    QStringList texts;
    for (const QString& event : events)
        if (event.startsWith(prefix)) texts << event.mid(prefix.size());
    return texts;
}

int ScriptedWindow::BoldCount() const { return int(std::count(bold.begin(), bold.end(), true)); }

void ScriptedWindow::ClearLog()
{
    // The events keep the earlier log lines; only the visible log is emptied.
    log.clear();
    Record(QStringLiteral("clear log"));
}

void ScriptedWindow::AppendLog(const QString& line)
{
    log << line;
    Record(QStringLiteral("log: ") + line);
}

void ScriptedWindow::SetStartEnabled(bool enabled)
{
    startEnabled = enabled;
    Record(enabled ? QStringLiteral("start on") : QStringLiteral("start off"));
}

void ScriptedWindow::HabilitaBotoes(bool bHabilitar)
{
    // Sets both buttons, whereas SetStartEnabled leaves Exit alone.
    startEnabled = exitEnabled = bHabilitar;
    Record(bHabilitar ? QStringLiteral("buttons on") : QStringLiteral("buttons off"));
}

// Plays one run of the dialog. A cancel returns before the path is set or the hook runs, so
// dialogPath keeps its earlier value.
bool ScriptedWindow::ExecuteDialog()
{
    Record(QStringLiteral("dialog"));
    if (dialogAnswers.empty()) {
        ADD_FAILURE() << "the dialog ran without a scripted answer";
        return false;
    }
    const DialogAnswer answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    if (!answer.accept) return false;
    // As the real dialog: the path is set before the close hook runs.
    dialogPath = answer.path;
    bool canClose = true;
    odDirBaseCanClose(this, canClose);
    // The hook has the last word: if it cleared canClose, the choice would count as not accepted.
    return canClose;
}

bool ScriptedWindow::Confirm(const QString& text)
{
    Record(QStringLiteral("confirm: ") + text);
    // An unscripted box fails the test and is answered with no, since the queue has no front to
    // read.
    if (confirmAnswers.empty()) {
        ADD_FAILURE() << "a confirmation box without a scripted answer";
        return false;
    }
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

void ScriptedWindow::Record(const QString& event)
{
    events << event;
    // Called after the event is stored, so the hook finds it last in the list.
    if (onEvent) onEvent(event);
}
