#pragma once

#include "RepairFindings.h"
#include "RestoreFindings.h"
#include "ServerVersion.h"
#include "ServiceBlocks.h"
#include "ValidationFindings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <variant>

// The kinds of work a server's service manager does for this program, each a value:
// what to do, on which files, with which options. A new kind is one more value here,
// with its start block and closing line (and, where a stop cannot always end it, its
// stop rule) in ServiceJobs.cpp.

// How a job's output is asked for: a line per query, or as much as there is, in blocks
// (fewer round trips). Either way a query returns after a second without output.
enum class OutputReading { LineByLine, InBlocks };

struct BackupJob {
    QString database;
    QStringList backupFiles;
    bool verbose = true;
    // Asked of a Firebird 5.0 or later server; below 2, or an older server, nothing is asked.
    uint32_t parallelWorkers = 0;
    OutputReading reading = OutputReading::LineByLine;
    bool noGarbageCollect = false; // a damaged database's: old record versions are left as they are
};

struct RestoreJob {
    QStringList backupFiles;
    QString database;
    TFDIBRestoreOptions options = {}; // roReplace replaces a database there; without it one is created
    bool verbose = true;
    uint32_t parallelWorkers = 0;
};

// The server's online validation of `database` (Firebird 3.0 and later); the errors it
// reports do not make the job fail, but a database the server cannot open at all does.
struct ValidationJob {
    QString database;
};

// Brings `database` back online, from whatever shutdown a restore left it in.
struct BringOnlineJob {
    QString database;
};

// The repair service on a database that nobody else uses (a copy of a damaged one): its
// full validation, whose summary counts what it found, or its mend.
struct RepairJob {
    QString database;
    RepairAction action = RepairAction::ValidateFull;
};

using ServiceJob = std::variant<BackupJob, RestoreJob, ValidationJob, BringOnlineJob, RepairJob>;

// What a job learnt, told however it ended: a failure's findings tell why it failed.
struct JobResult {
    // Whether the server took the job: a failure after that is the job's own, not the
    // login's or the connection's.
    bool started = false;
    // The release of the server the job ran on; unknown when it did not say.
    ServerVersion server;
    RestoreFindings restore;       // what a restore's output told of the database it left
    ValidationFindings validation; // what a validation's report told of errors
    RepairFindings repair;         // what a repair's summary counted
};

// Whether the server of `version` may read a job's input from this client. 2.5 may, but a
// client that dies meanwhile leaves its restore waiting for input for ever, and the
// database unreachable until the server restarts: 2.5 reads the backup file itself.
bool TakesInput(const ServerVersion& version);

// How a job starts on the server that is known once the client has attached.
struct JobStart {
    ServerVersion server;
    bool fed = false; // the job reads its one backup file as input sent by this client
};

// Each kind's start block, and the line with which the server finishes it (empty when the
// job writes none): a job whose output ends without it failed, since the server ends a job
// cut short (a truncated backup file, for one) quietly.
QByteArray StartBlock(const BackupJob& job, const JobStart& start);
QByteArray StartBlock(const RestoreJob& job, const JobStart& start);
QByteArray StartBlock(const ValidationJob& job, const JobStart& start);
QByteArray StartBlock(const BringOnlineJob& job, const JobStart& start);
QByteArray StartBlock(const RepairJob& job, const JobStart& start);
QStringView ClosingLine(const BackupJob& job, const ServerVersion& server);
QStringView ClosingLine(const RestoreJob& job, const ServerVersion& server);
QStringView ClosingLine(const ValidationJob& job, const ServerVersion& server);
QStringView ClosingLine(const BringOnlineJob& job, const ServerVersion& server);
QStringView ClosingLine(const RepairJob& job, const ServerVersion& server);

// Whether a stop can end the running job on the server now; `inputEnded`: the job had all
// its input before the stop. A job whose one attachment ends it can always be ended.
template <typename Job>
bool StopEndsJob(const Job&, const ServerVersion&, bool inputEnded)
{
    (void)inputEnded;
    return true;
}
// While it reads its input from this client, whose end ends it; past that, only 5.0 lets
// its indexes be ended. A 2.5 restore reads its file itself, and the attachment of a
// restore deleted there leaves that server to crash on the next restore.
bool StopEndsJob(const RestoreJob& job, const ServerVersion& server, bool inputEnded);
// The server's properties action leaves nothing to end.
bool StopEndsJob(const BringOnlineJob& job, const ServerVersion& server, bool inputEnded);
// A repair holds its database alone: no attachment can get in to end it.
bool StopEndsJob(const RepairJob& job, const ServerVersion& server, bool inputEnded);

// What a line of a job's output tells, kept in `result`; most kinds keep nothing.
template <typename Job>
void Note(const Job&, const QString& line, JobResult& result)
{
    (void)line, (void)result;
}
void Note(const RestoreJob& job, const QString& line, JobResult& result);
void Note(const ValidationJob& job, const QString& line, JobResult& result);
void Note(const RepairJob& job, const QString& line, JobResult& result);

// The database a job works on.
template <typename Job>
const QString& DatabaseOf(const Job& job)
{
    return job.database;
}
