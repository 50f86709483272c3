/*
 * Holds the rules that differ by kind of job and by server release: the start block, the closing
 * line, whether a stop can end the job, and which findings its output lines feed. The client picks
 * among the overloads by the job's type, so a kind without its own StopEndsJob or Note falls to
 * the header's templates. An unknown release has major 0, and each version test here decides what
 * that means.
 */
#include "ServiceJobs.h"

#include "ClosingLines.h"

namespace {

// What a start block asks of `workers`, for the server of `server`: 0 for none.
uint32_t WorkersToAsk(uint32_t workers, const ServerVersion& server)
{
    // Four workers are sent to release 5 but become 0 for release 3 or an unknown one; a single
    // worker is not worth asking for, so 1 becomes 0 too.
    return server.major >= 5 && workers > 1 ? workers : 0;
}

} // namespace

// Only known releases below 3 are refused: major 2 gives false, while 3 and the unknown 0 give
// true.
bool TakesInput(const ServerVersion& version) { return !(version.major > 0 && version.major < 3); }

QByteArray StartBlock(const BackupJob& job, const JobStart& start)
{
    return BackupStartBlock(job.database, job.backupFiles, job.verbose, WorkersToAsk(job.parallelWorkers, start.server),
                            job.noGarbageCollect);
}

QByteArray StartBlock(const RestoreJob& job, const JobStart& start)
{
    // A fed job must name "stdin" in place of its file, or the server would open the file itself
    // and not ask for input.
    return RestoreStartBlock(start.fed ? QStringList{QStringLiteral("stdin")} : job.backupFiles, job.database,
                             job.verbose, job.options, WorkersToAsk(job.parallelWorkers, start.server));
}

QByteArray StartBlock(const ValidationJob& job, const JobStart&) { return ValidationStartBlock(job.database); }

QByteArray StartBlock(const BringOnlineJob& job, const JobStart&) { return OnlineStartBlock(job.database); }

QByteArray StartBlock(const RepairJob& job, const JobStart&) { return RepairStartBlock(job.database, job.action); }

QStringView ClosingLine(const BackupJob& job, const ServerVersion&)
{
    // An empty line turns off the caller's check that the job reached its end.
    return job.verbose ? closing_line::kBackup : QStringView();
}

QStringView ClosingLine(const RestoreJob& job, const ServerVersion& server)
{
    if (!job.verbose) return {};
    return server.major == 2 ? closing_line::kRestoreWorkDone : closing_line::kRestoreOnline;
}

QStringView ClosingLine(const ValidationJob&, const ServerVersion&) { return closing_line::kValidation; }

QStringView ClosingLine(const BringOnlineJob&, const ServerVersion&) { return {}; }

// The repair service writes no closing line: its summary, when there is one, is all it says.
QStringView ClosingLine(const RepairJob&, const ServerVersion&) { return {}; }

bool StopEndsJob(const RestoreJob&, const ServerVersion& server, bool inputEnded)
{
    // Release 5 can be stopped throughout, 3 and 4 until the input has ended, and 2 at no point.
    return server.major >= 5 || (TakesInput(server) && !inputEnded);
}

bool StopEndsJob(const BringOnlineJob&, const ServerVersion&, bool) { return false; }

bool StopEndsJob(const RepairJob&, const ServerVersion&, bool) { return false; }

// Being an ordinary function, this is chosen over the header's template, which drops the line.
void Note(const RestoreJob&, const QString& line, JobResult& result) { result.restore.Note(line); }

void Note(const ValidationJob&, const QString& line, JobResult& result) { result.validation.Note(line); }

void Note(const RepairJob&, const QString& line, JobResult& result) { result.repair.Note(line); }
