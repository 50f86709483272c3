#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// What a run is doing to its database's folder, kept on disk beside the database
// ("KORV2021.FDB.execucao") for as long as the run works there, so that a run that
// dies (SIGKILL, a power cut) leaves word of what it left half done. Only the run that
// holds the database's lock writes it; one found by a run that holds the lock was left
// by a run that died. The names are the folder's entries, without their folder.
struct RunRecord {
    QString procedure; // the procedure's command word ("restaurar")
    QDateTime started; // UTC
    qint64 process = 0;
    QString database;
    // Set while the server may replace the database: the name of the safety copy of the
    // database as it was, or empty when there was none (the restore makes a new database).
    std::optional<QString> replacing;
    QStringList temporaries; // files (or a folder) of the run's own, to go if it dies
    QStringList writing;     // files written through a temporary sibling (FileOperations.h)

    bool operator==(const RunRecord&) const = default;
};

// The record's path beside `database`, as the folder spells it.
QString RunRecordPath(const QString& database);

// The record beside `database`; none when there is none. Raises Exception when there is
// one that cannot be read or holds what no run writes (a name with a folder in it, for one).
std::optional<RunRecord> ReadRunRecord(const QString& database);

// Removes the record beside `database`, its folder synced: what a dead run left is put
// right. Lost in a crash, the removal is only done again by the next run.
void RemoveRunRecord(const QString& database);

// The text of a record, and back; Parse raises Exception with what is wrong.
QByteArray RecordText(const RunRecord& record);
RunRecord ParseRecordText(const QByteArray& text);

// The run's record, written whole (a temporary file, synced, then renamed and the folder
// synced) each time the run changes it, so that after a crash the record on disk is one
// of the run's own, never a torn one; removed when the run ends in its own way.
class RunJournal {
public:
    RunJournal() = default;
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // The run's database and procedure; nothing is written until the first file.
    void Begin(const QString& database, const QString& procedure);
    // Each raises Exception when the record cannot be put on disk: the run must then not
    // make the file, nor ask the server to replace the database.
    void AddTemporary(const QString& path);
    void AddWriting(const QString& path);
    // The safety copy `kept` (empty: none) is complete and on disk; the server may now
    // replace the database.
    void Replacing(const QString& kept);
    // The restore has been judged, and the database kept or put back; never raises.
    void Replaced();
    // The run ends in its own way: the record goes.
    void End();

private:
    void Write();

    RunRecord record_;
    QString folder_;
    bool begun_ = false;
    bool written_ = false;
};

// Writes `text` into `path` as its whole content, durably: a temporary file beside it,
// synced, renamed over it, the folder synced. Raises Exception with the reason of a failure.
void WriteFileDurably(const QString& path, const QByteArray& text);
// Syncs the folder `folder`, so that the renames and removals in it survive a crash;
// false when it could not be, with errno telling why.
bool SyncFolder(const QString& folder);
