#include "ConsoleWindow.h"

#include "Exception.h"
#include "FileTypeRule.h"
#include "FolderNames.h"
#include "LogicTexts.h"
#include "PathTexts.h"
#include "RecognisedDatabases.h"
#include "StopSignals.h"

#include <QRegularExpression>

#include <cstdio>

namespace {

// A box's text on standard error: its line breaks as the terminal's.
void PrintError(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    std::fprintf(stderr, "%s\n", lines.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

ConsoleWindow::ConsoleWindow(PasswordSettings& passwords, const TaskArguments& task)
    : MaintenanceLogic(passwords), task_(task), status_(TaskName(task.procedure))
{
    Backup.OnProgress = [this](FbService*, const QString& line) { Progress(QStringLiteral("backup"), line); };
    Restore.OnProgress = [this](FbService*, const QString& line) { Progress(QStringLiteral("restauração"), line); };
    backupExtras.verify = task.verify;
    backupExtras.keep = task.keep;
    // A run started by a timer waits a little for a technician's run on the same database.
    lockWaitSeconds = 5;
}

bool ConsoleWindow::Choose()
{
    btnSelBancoClick();
    return !State().usuario.isEmpty();
}

void ConsoleWindow::Start()
{
    procIndex_ = task_.procedure;
    database_ = task_.path;
    try {
        const Identification identified = *IdentifyFile(task_.path); // Choose recognised it
        if (ReadsABackup(procIndex_)) {
            backupFile_ = task_.path;
            database_ = SpelledInFolder(BuiltBeside(task_.path, identified, QStringLiteral(".FDB")));
        } else if (procIndex_ == procBackup) {
            backupFile_ = SpelledInFolder(BuiltBeside(task_.path, identified, QStringLiteral(".FBK")));
        }
    } catch (const Exception&) {
        // The run itself reports why the folder cannot settle the names.
    }
    btnProcedimentoClick();
    status_.Clear();
}

void ConsoleWindow::AppendLog(const QString& line)
{
    // The server's lines reach the output through the progress handlers; the rest are
    // the banner and the closing lines.
    status_.Print(QString(), line);
}

void ConsoleWindow::Progress(const QString& step, const QString& line) { status_.Print(step, line); }

bool ConsoleWindow::ExecuteDialog()
{
    // The file named on the command line, accepted as the dialog accepts one.
    dialogPath_ = task_.path;
    bool canClose = true;
    odDirBaseCanClose(nullptr, canClose);
    return true;
}

bool ConsoleWindow::StopRequested() const { return StopSignals::Requested(); }

void ConsoleWindow::EndAfterStop(const QString& report, bool succeeded)
{
    status_.Clear();
    PrintError(StoppedBySignalText(QStringLiteral("utilitario-backup-tarefa"), report));
    outcome_ = succeeded ? Succeeded : Failed;
}

void ConsoleWindow::ShowInformation(const QString& text)
{
    successText_ = text;
    successText_.replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral(" "));
    outcome_ = Succeeded;
}

void ConsoleWindow::ShowError(const QString& text)
{
    status_.Clear();
    PrintError(text);
    outcome_ = Failed;
}

void ConsoleWindow::ShowNotice(const QString& text)
{
    status_.Clear();
    PrintError(text);
}
