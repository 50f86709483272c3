// The Start command with its checks, the copy before a reindex and the run's lock:
// members of MaintenanceLogic, declared in MaintenanceLogic.h.
#include "MaintenanceLogic.h"

#include "DatabaseLock.h"
#include "Exception.h"
#include "FileOperations.h"
#include "FrontEnd.h"
#include "LogicTexts.h"
#include "PathTexts.h"
#include "RunNames.h"
#include "SpaceCheck.h"

#include <optional>

MaintenanceLogic::MaintenanceLogic(FrontEnd& frontEnd, PasswordSettings& passwords)
    : frontEnd_(frontEnd), passwords_(passwords)
{
    Restore.Options = roReplace;
    Backup.OnProgress = [this](FbService*, const QString& line) { Log(line); };
    Restore.OnProgress = Backup.OnProgress;
}

MaintenanceLogic::~MaintenanceLogic() = default;

void MaintenanceLogic::Start(const StartRequest& request)
{
    request_ = request;
    // A backup read is the path itself; the backup written is settled by its procedure.
    lastRun_ = {request.path, ReadsABackup(request.procedure) ? request.path : QString()};
    if (!ValidaArqProc() || !SelectionIsIdentified()) return;
    frontEnd_.SetActivity(Activity::Preparing);
    // Asked before the database is taken: a question left open holds no other run up.
    const bool copyFirst = request_.procedure == Procedure::Reindexar && frontEnd_.Ask(kCopyQuestion);
    DatabaseLock lock;
    if (!LockDatabase(lock)) return;
    runLock_ = &lock;
    if (!copyFirst || CopyOriginal()) {
        const ProcedureRow& row = RowOf(request_.procedure);
        Log(row.banner);
        (this->*row.run)();
    }
    runLock_ = nullptr;
}

bool MaintenanceLogic::ValidaArqProc()
{
    if (FileTypeFits(FileTypeText(request_.chosenPath), request_.procedure)) return true;
    frontEnd_.Show({Outcome::Notice, kTypeNotice});
    return false;
}

bool MaintenanceLogic::SelectionIsIdentified()
{
    // Without this, names built from an earlier or failed identification could
    // make a restore replace a database the user never chose.
    if (!identifiedPath_.isEmpty() && request_.chosenPath == identifiedPath_ && request_.path == identifiedPath_)
        return true;
    frontEnd_.Show({Outcome::Notice, kChooseNotice});
    return false;
}

bool MaintenanceLogic::CopyOriginal()
{
    const QString source = request_.path;
    try {
        const RunNames names = Names();
        const QString copy = names.OriginalCopy();
        // Checked with the reindex that follows, so that a reindex refused leaves no copy.
        CheckReindexSpace(source, names.Backup(), true);
        const auto failure = CopyFileReplacing(source, copy);
        if (!failure) return true;
        ShowFailure(CopyFailedText(source, copy, *failure));
    } catch (const Exception& failure) {
        ShowFailure(failure.Message());
    }
    return false;
}

bool MaintenanceLogic::LockDatabase(DatabaseLock& lock)
{
    state_.dirbkp = DirectoryPart(request_.chosenPath);
    std::optional<QString> problem;
    try {
        if (ReadsABackup(request_.procedure)) lastRun_.database = Names().Database();
        problem = lock.Acquire(lastRun_.database, lockWaitSeconds, [this] { return frontEnd_.StopRequested(); });
    } catch (const Exception& failure) {
        problem = failure.Message();
    }
    if (!problem) return true;
    ShowFailure(*problem);
    return false;
}

RunNames MaintenanceLogic::Names() const { return RunNames(state_.dirbkp, state_.nomeBanco, state_.exer); }

void MaintenanceLogic::Log(const QString& line) { frontEnd_.Log(line); }
