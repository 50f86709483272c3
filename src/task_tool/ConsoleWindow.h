#pragma once

#include "MaintenanceLogic.h"
#include "StatusLine.h"
#include "TaskArguments.h"

#include <QString>

// The maintenance logic's window operations for a run without a screen: the path and
// the port come from the arguments, the server's lines go to standard output, the
// boxes' texts to standard output (success) or standard error.
class ConsoleWindow : public MaintenanceLogic {
public:
    ConsoleWindow(PasswordSettings& passwords, const TaskArguments& task);

    // Identifies the file, as the select button does; false when it is not recognised.
    bool Choose();
    // Runs the procedure asked for, as the Start command does.
    void Start();
    // What the run worked on, taken before it started (a run forgets its names): its
    // database, and the backup it wrote or read (empty for a reindex).
    const QString& Database() const { return database_; }
    const QString& BackupFile() const { return backupFile_; }

    enum Outcome { Succeeded = 0, Failed = 1, NotRun = 2 };
    Outcome outcome() const { return outcome_; }
    // The success box's text, for the last line of the output.
    const QString& successText() const { return successText_; }

protected:
    QString PortText() const override { return task_.port; }
    void FocusPort() override {}
    QString DirBancoText() const override { return dirBanco_; }
    void SetDirBancoText(const QString& text) override { dirBanco_ = text; }
    int ProcIndex() const override { return procIndex_; }
    void SetProcIndex(int index) override { procIndex_ = index; }
    void ClearLog() override {}
    void AppendLog(const QString& line) override;
    void SetStartEnabled(bool) override {}
    void HabilitaBotoes(bool) override {}
    bool ExecuteDialog() override;
    QString DialogPath() const override { return dialogPath_; }
    void SetSystemLabelBold(SystemLabel, bool) override {}
    bool StopRequested() const override;
    void EndAfterStop(const QString& report, bool succeeded) override;
    void ShowInformation(const QString& text) override;
    void ShowError(const QString& text) override;
    bool Confirm(const QString&) override { return task_.copy; }
    void ShowNotice(const QString& text) override;

private:
    void Progress(const QString& step, const QString& line);

    TaskArguments task_;
    QString dirBanco_;
    QString dialogPath_;
    int procIndex_ = 0;
    Outcome outcome_ = NotRun;
    QString database_;
    QString backupFile_;
    QString successText_;
    StatusLine status_;
};
