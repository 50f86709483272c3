// The Start command with its checks and the copy before a reindex: members of
// MaintenanceLogic, declared in MaintenanceLogic.h.
#include "MaintenanceLogic.h"

#include "DatabaseLock.h"
#include "Exception.h"
#include "FileOperations.h"
#include "FileTypeRule.h"
#include "FolderNames.h"
#include "LogicTexts.h"
#include "PathTexts.h"
#include "SpaceCheck.h"

#include <optional>

// Restores replace an existing database, which is why SelectionIsIdentified has to pass before one
// starts.
MaintenanceLogic::MaintenanceLogic(PasswordSettings& passwords) : passwords_(passwords) { Restore.Options = roReplace; }

MaintenanceLogic::~MaintenanceLogic() = default;

// Goes on step by step, each check stopping the run when it fails: fields, file type,
// identification, then the lock. The last line enables Start again, so a return added in the
// middle would leave the button disabled.
void MaintenanceLogic::btnProcedimentoClick(void* /*Sender*/)
{
    if (ValidaCampos()) {
        ClearLog();
        if (ValidaArqProc() && SelectionIsIdentified()) {
            SetStartEnabled(false);
            // Asked before the database is taken: a question left open holds no other run up.
            const bool copyFirst = ProcIndex() == procReindexar && Confirm(kCopyQuestion);
            // Declared outside the switch so that it lives until the chosen procedure has ended.
            DatabaseLock lock;
            if (LockDatabase(lock)) {
                // Points at a local object, so it has to be cleared before the lock goes out of
                // scope.
                runLock_ = &lock;
                switch (ProcIndex()) {
                case procBackup:
                    AppendLog(kBackupBanner);
                    GerarBackup();
                    break;
                case procRestaurar:
                    AppendLog(kRestoreBanner);
                    GerearRestore();
                    break;
                case procReindexar:
                    // A failed copy leaves the switch, not the method: the reindex is skipped, but
                    // runLock_ is still cleared and Start enabled.
                    if (copyFirst && !CopyOriginal()) break;
                    AppendLog(kReindexBanner);
                    Reindexa();
                    break;
                case procVerificar:
                    AppendLog(kVerifyBanner);
                    Verifica();
                    break;
                }
                runLock_ = nullptr;
            }
        }
    }
    SetStartEnabled(true);
}

// Tells whether the port and the path are filled in, stopping at the first that is empty.
bool MaintenanceLogic::ValidaCampos()
{
    if (PortText().isEmpty()) {
        ShowNotice(kPortNotice);
        FocusPort();
        return false;
    }
    if (DirBancoText().isEmpty()) {
        ShowNotice(kPathNotice);
        // A path picked here does not let this run go on: false is returned either way, and the
        // user presses Start again.
        if (ExecuteDialog()) SetDirBancoText(DialogPath());
        return false;
    }
    return true;
}

bool MaintenanceLogic::ValidaArqProc()
{
    // The type comes from the dialog's path, not from the text field; SelectionIsIdentified then
    // demands that both be the same path.
    state_.exten = FileTypeText(DialogPath());
    if (FileTypeFits(state_.exten, ProcIndex())) return true;
    ShowNotice(kTypeNotice);
    return false;
}

bool MaintenanceLogic::SelectionIsIdentified()
{
    // Without this, names built from an earlier or failed identification could
    // make a restore replace a database the user never chose.
    if (!identifiedPath_.isEmpty() && DialogPath() == identifiedPath_ && DirBancoText() == identifiedPath_) return true;
    ShowNotice(kChooseNotice);
    return false;
}

bool MaintenanceLogic::CopyOriginal()
{
    // OutputName builds on this folder, so it is set before any name is asked for.
    state_.dirbkp = DirectoryPart(DialogPath());
    const QString source = DirBancoText();
    try {
        const QString copy = OutputName(QStringLiteral("ORIGINAL.FDB"));
        // Checked with the reindex that follows, so that a reindex refused leaves no copy.
        CheckReindexSpace(source, OutputName(QStringLiteral(".FBK")), true);
        const auto failure = CopyFileReplacing(source, copy);
        if (!failure) return true;
        ShowFailure(kReindexErrorHeading + CopyFailedText(source, copy, *failure));
    } catch (const Exception& failure) {
        ShowFailure(kReindexErrorHeading + QStringLiteral("\r\n") + failure.Message());
    }
    return false;
}

// Takes the lock for this run, waiting up to lockWaitSeconds and asking StopRequested for a wish
// to stop. A problem returned and an Exception raised end in the same message, under the heading
// of the chosen procedure.
bool MaintenanceLogic::LockDatabase(DatabaseLock& lock)
{
    // RunDatabase may need the folder to build its name, so this comes before Acquire.
    state_.dirbkp = DirectoryPart(DialogPath());
    std::optional<QString> problem;
    try {
        problem = lock.Acquire(RunDatabase(), lockWaitSeconds, [this] { return StopRequested(); });
    } catch (const Exception& failure) {
        problem = failure.Message();
    }
    if (!problem) return true;
    ShowFailure(ErrorHeading(ProcIndex()) + QStringLiteral("\r\n") + *problem);
    return false;
}

// The database that the lock is for: a procedure that reads a backup locks the .FDB named after
// it, the others the path in the field.
QString MaintenanceLogic::RunDatabase() const
{
    if (ReadsABackup(ProcIndex())) return OutputName(QStringLiteral(".FDB"));
    return DirBancoText();
}

// Joins the parts with no separator of its own: "/dados/", "KORV", "2021" and ".FBK" give
// "/dados/KORV2021.FBK".
QString MaintenanceLogic::BuiltName(const QString& suffix) const
{
    return state_.dirbkp + state_.nomeBanco + state_.exer + suffix;
}

QString MaintenanceLogic::OutputName(const QString& suffix) const { return SpelledInFolder(BuiltName(suffix)); }
