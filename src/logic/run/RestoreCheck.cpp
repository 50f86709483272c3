#include "run/RestoreCheck.h"

#include "DatabaseState.h"
#include "Exception.h"
#include "ServiceClient.h"
#include "texts/LogicTexts.h"

namespace {

void CheckRestored(FbClientLibrary& library, const DatabaseAddress& restored, const RestoreFindings& findings)
{
    DatabaseState state;
    try {
        state = ReadDatabaseState(library, restored);
    } catch (const Exception& failure) {
        throw Exception(RestoredUnreadableText(failure.Message(), findings.Problems()));
    }
    QStringList notActive;
    for (const QString& index : findings.Activated())
        if (state.inactiveIndices.contains(index)) notActive << index;
    if (state.Online() && notActive.isEmpty() && findings.Problems().isEmpty()) return;
    const QString text = RestoreIncompleteText(!state.Online(), notActive, findings.Problems());
    if (!notActive.isEmpty() || findings.DataRefused()) throw BackupDataRefused(text);
    throw Exception(text);
}

} // namespace

void RestoreAndCheck(FbClientLibrary& library, const DatabaseAddress& server, const RestoreJob& restore,
                     JobObserver& observer, JobResult& result)
{
    try {
        ServiceClient(library, server).Run(restore, observer, result);
    } catch (const Stopped&) {
        // What the server says of a stop is the stop's own echo: each attachment it ended
        // (a 5.0 restore's parallel workers have one each) tells it was killed.
        throw;
    } catch (const Exception& failure) {
        QStringList untold;
        for (const QString& line : result.restore.Problems())
            if (!failure.Message().contains(line)) untold << line;
        // A fresh 4.0 or later server lets no account but SYSDBA create a database until granted.
        const QString hint =
            failure.Message().contains(kCreateRefusedByServer) ? CreateDatabaseGrantHint(server.userName) : QString();
        const QString text = failure.Message() + hint + ServerSaidText(untold);
        if (result.restore.DataRefused() || RestoreFindings::TellsOfRefusedData(failure.Message()))
            throw BackupDataRefused(text);
        // No server on the port, or a login refused: the run's text says what to check.
        RethrowWithMessage(failure, text);
    }
    DatabaseAddress restored = server;
    restored.database = restore.database;
    CheckRestored(library, restored, result.restore);
}
