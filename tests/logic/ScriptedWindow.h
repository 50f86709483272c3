#pragma once

#include "MaintenanceLogic.h"

#include <QStringList>

#include <array>
#include <deque>
#include <functional>

// A stand-in for the main window: the tests script the fields and the answers of the
// dialog and the boxes, and read back what the logic showed, logged and changed.
class ScriptedWindow : public MaintenanceLogic {
public:
    explicit ScriptedWindow(PasswordSettings& passwords);

    using MaintenanceLogic::CalculaTempo;

    struct DialogAnswer {
        bool accept;
        QString path;
    };

    // Runs the select button with the dialog accepting `path`.
    void Choose(const QString& path);
    // Runs the Start command with the procedure chosen.
    void Start(int procIndex);

    // What the user typed, chose and will answer.
    QString port;
    QString dirBanco;
    int procIndex = 0;
    std::deque<DialogAnswer> dialogAnswers;
    std::deque<bool> confirmAnswers;

    // What the window shows.
    QString dialogPath;
    QStringList log;
    std::array<bool, kSystemLabelCount> bold{};
    bool startEnabled = true;
    bool stopRequested = false; // as a stop signal sets it
    bool exitEnabled = true;
    // Every window operation and box, in order: "notice: <text>", "error: <text>",
    // "info: <text>", "confirm: <text>", "log: <line>", "clear log", "focus port",
    // "dialog", "start on|off", "buttons on|off", "stopped: <text>".
    QStringList events;
    // Called after each event is recorded, to look at the world at that moment.
    std::function<void(const QString& event)> onEvent;

    QStringList Events(const QString& kind) const; // the texts of one kind of box
    int BoldCount() const;

protected:
    QString PortText() const override { return port; }
    void FocusPort() override { Record(QStringLiteral("focus port")); }
    QString DirBancoText() const override { return dirBanco; }
    void SetDirBancoText(const QString& text) override { dirBanco = text; }
    int ProcIndex() const override { return procIndex; }
    void SetProcIndex(int index) override { procIndex = index; }
    void ClearLog() override;
    void AppendLog(const QString& line) override;
    void SetStartEnabled(bool enabled) override;
    void HabilitaBotoes(bool bHabilitar) override;
    bool ExecuteDialog() override;
    QString DialogPath() const override { return dialogPath; }
    void SetSystemLabelBold(SystemLabel label, bool isBold) override { bold[size_t(label)] = isBold; }
    bool StopRequested() const override { return stopRequested; }
    void EndAfterStop(const QString& report, bool) override { Record(QStringLiteral("stopped: ") + report); }
    void ShowInformation(const QString& text) override { Record(QStringLiteral("info: ") + text); }
    void ShowError(const QString& text) override { Record(QStringLiteral("error: ") + text); }
    bool Confirm(const QString& text) override;
    void ShowNotice(const QString& text) override { Record(QStringLiteral("notice: ") + text); }

private:
    void Record(const QString& event);
};
