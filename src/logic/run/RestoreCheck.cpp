#include "run/RestoreCheck.h"

#include "DatabaseState.h"
#include "Exception.h"
#include "FbService.h"
#include "texts/LogicTexts.h"

namespace {

void CheckRestored(const FbRestore& restore)
{
    const RestoreFindings& findings = restore.Findings();
    DatabaseState state;
    try {
        state = ReadDatabaseState(restore.Library(),
                                  {restore.Host(), restore.Port, restore.Database, restore.UserName, restore.Password});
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

void RestoreAndCheck(FbRestore& restore)
{
    try {
        restore.Restore();
    } catch (const Stopped&) {
        // What the server says of a stop is the stop's own echo: each attachment it ended
        // (a 5.0 restore's parallel workers have one each) tells it was killed.
        throw;
    } catch (const Exception& failure) {
        QStringList untold;
        for (const QString& line : restore.Findings().Problems())
            if (!failure.Message().contains(line)) untold << line;
        // A fresh 4.0 or later server lets no account but SYSDBA create a database until granted.
        const QString hint = failure.Message().contains(kCreateRefusedByServer)
                                 ? CreateDatabaseGrantHint(restore.UserName)
                                 : QString();
        const QString text = failure.Message() + hint + ServerSaidText(untold);
        if (restore.Findings().DataRefused() || RestoreFindings::TellsOfRefusedData(failure.Message()))
            throw BackupDataRefused(text);
        throw Exception(text);
    }
    CheckRestored(restore);
}
