/*
 * Ties a chosen file to one of the recognised databases and lets a procedure run only on that
 * file. ValidaSistema fills state_ and identifiedPath_; Start compares the request with that path,
 * takes the lock through a Run, calls the procedure found in its ProcedureRow, then forgets the
 * selection. frontEnd_ remembers the last outcome shown and Start returns it, so a step reports
 * its result by showing it.
 */
#include "run/MaintenanceLogic.h"

#include "DatabaseState.h"
#include "Exception.h"
#include "FbClientLibrary.h"
#include "files/DatabaseLock.h"
#include "files/FileOperations.h"
#include "files/SpaceCheck.h"
#include "names/PathTexts.h"
#include "names/RecognisedDatabases.h"
#include "passwords/PasswordSettings.h"
#include "run/FailureText.h"
#include "run/FrontEnd.h"
#include "run/InterruptedRun.h"
#include "run/Run.h"
#include "texts/LogicTexts.h"

MaintenanceLogic::MaintenanceLogic(FrontEnd& frontEnd, PasswordSettings& passwords)
    : library_(FbClientLibrary::Instance()), frontEnd_(frontEnd), passwords_(passwords)
{
}

bool MaintenanceLogic::ValidaSistema(const QString& chosenPath)
{
    const std::optional<Identification> identified = IdentifyFile(chosenPath);
    if (!identified) {
        frontEnd_.Recognised(std::nullopt);
        frontEnd_.Show({Outcome::Notice, InvalidNoticeText(RecognisedNames())});
        // With the path empty, SelectionIsIdentified refuses the next Start, although state_ may
        // still hold the names of an earlier file.
        identifiedPath_.clear();
        return false;
    }
    const RecognisedDatabase* row = identified->row;

    state_.usuario = QString::fromUtf16(row->account);
    const PasswordSettings::Lookup password = passwords_.Find(state_.usuario);
    state_.senha = password.password;
    state_.passwordFile = passwords_.Path();
    state_.passwordProblem = password.problem;
    state_.nomeBanco = identified->nomeBanco;
    state_.exer = identified->exer;
    frontEnd_.Recognised(row->label);
    // Set only once state_ is complete, because Start relies on the names in state_ as soon as
    // this path matches. A password problem does not undo the identification: it is shown, and the
    // result is still true.
    identifiedPath_ = chosenPath;
    if (!password.problem.isEmpty()) frontEnd_.Show({Outcome::Notice, password.problem});
    return true;
}

void MaintenanceLogic::PutRightInterruptedRun(std::optional<int> port)
{
    if (identifiedPath_.isEmpty()) return;
    try {
        const RunNames names(DirectoryPart(identifiedPath_), state_.nomeBanco, state_.exer);
        // The record lies beside the database, so for a chosen .FBK it is looked for at the
        // database that its names lead to.
        const QString database = FileTypeText(identifiedPath_) == u".FBK" ? names.Database() : identifiedPath_;
        const std::optional<RunRecord> record = ReadRunRecord(database);
        if (!record) return;
        if (!port) return frontEnd_.Show({Outcome::Notice, InterruptedRunNeedsPortText(InterruptedRunText(*record))});
        // Declared outside the inner try so that it lives on through the repair, which asserts
        // that a run holds this database's lock.
        DatabaseLock lock;
        try {
            lock.Acquire(database, 0, [] { return false; });
        } catch (const Exception&) {
            return; // a run working there has put right what it found, and holds its own record
        }
        ::PutRightInterruptedRun(library_, frontEnd_, {kServerHost, *port, database, state_.usuario, state_.senha},
                                 Activity::Idle);
    } catch (const Exception& failure) {
        // Only the server's refusals name the port, and the server is asked only with one.
        frontEnd_.Show({Outcome::Failure, port ? FailureText(failure, *port, state_) : failure.Message()});
    }
}

std::optional<Outcome> MaintenanceLogic::Start(const StartRequest& request)
{
    // Last() must speak of this command alone: when a stop comes before anything is shown, the
    // result is then nothing, not the previous command's outcome.
    frontEnd_.Forget();
    lastRun_ = FilesOf(request);
    if (!ValidaArqProc(request) || !SelectionIsIdentified(request)) return frontEnd_.Last();
    frontEnd_.SetActivity(Activity::Preparing);
    // Asked before the database is taken: a question left open holds no other run up.
    const bool copyFirst = request.procedure == Procedure::Reindexar && frontEnd_.Ask(kCopyQuestion);
    Run run(library_, frontEnd_, state_, request, settings);
    // The lock comes first, so the copy is made only with the database held. When either step
    // fails the block is skipped and the selection stays, so Start can be repeated without
    // identifying the file again.
    if (run.Lock() && (!copyFirst || CopyOriginal(run))) {
        const ProcedureRow& row = RowOf(request.procedure);
        run.Log(row.banner);
        row.run(run);
        // The rescue needs the names of the identification, forgotten after it.
        if (const QString rescuable = run.Rescuable();
            !rescuable.isEmpty() && !run.StopRequested() &&
            frontEnd_.OfferRescue(ReadsABackup(Procedure::Resgatar, rescuable) ? RescueQuestion(rescuable)
                                                                               : DamagedRescueQuestion(rescuable)))
            Rescue(rescuable, request.port);
        ForgetSelection();
    }
    // These are the first run's files even when a rescue followed it, while Last() can by then
    // hold the rescue's outcome.
    lastRun_ = run.Files();
    return frontEnd_.Last();
}

bool MaintenanceLogic::ValidaArqProc(const StartRequest& request)
{
    if (FileTypeFits(FileTypeText(request.path), request.procedure)) return true;
    frontEnd_.Show({Outcome::Notice, TypeNoticeText(WordsTaking(FileKind::Database), WordsTaking(FileKind::Backup))});
    return false;
}

bool MaintenanceLogic::SelectionIsIdentified(const StartRequest& request)
{
    // Without this, names built from an earlier or failed identification could
    // make a restore replace a database the user never chose.
    if (!identifiedPath_.isEmpty() && request.path == identifiedPath_) return true;
    frontEnd_.Show({Outcome::Notice, kChooseNotice});
    return false;
}

bool MaintenanceLogic::CopyOriginal(Run& run)
{
    const QString source = run.Request().path;
    try {
        const QString copy = run.Names().OriginalCopy();
        // Checked with the reindex that follows, so that a reindex refused leaves no copy.
        CheckReindexSpace(source, run.Names().Backup(), true);
        // Recorded after the space check and before the first byte is written, so a run that dies
        // while copying has already named the partial file.
        run.Journal().AddWriting(copy);
        try {
            CopyFileReplacing(source, copy);
        } catch (const Exception& failure) {
            run.ShowFailure(Exception(CopyFailedText(source, copy, failure.Message())));
            return false;
        }
        return true;
    } catch (const Exception& failure) {
        run.ShowFailure(failure);
    }
    return false;
}

void MaintenanceLogic::Rescue(const QString& backup, int port)
{
    frontEnd_.SetActivity(Activity::Preparing);
    Run rescue(library_, frontEnd_, state_, {port, backup, Procedure::Resgatar}, settings);
    if (!rescue.Lock()) return;
    const ProcedureRow& row = RowOf(Procedure::Resgatar);
    rescue.Log(row.banner);
    row.run(rescue);
}

// The account and password stay, so HasPassword answers as before; the emptied path is enough to
// make the next Start end in the notice to choose a file.
void MaintenanceLogic::ForgetSelection()
{
    state_.nomeBanco.clear();
    state_.exer.clear();
    identifiedPath_.clear();
}
