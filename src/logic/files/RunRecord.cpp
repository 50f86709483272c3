#include "files/RunRecord.h"

#include "Exception.h"
#include "files/Descriptor.h"
#include "files/FileOperations.h"
#include "names/FolderNames.h"
#include "names/PathTexts.h"
#include "texts/ErrnoText.h"
#include "texts/LogicTexts.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kProcedure = "procedimento";
const QByteArray kStarted = "inicio";
const QByteArray kProcess = "processo";
const QByteArray kDatabase = "banco";
const QByteArray kReplacing = "substituindo";
const QByteArray kTemporary = "temporario";
const QByteArray kWriting = "gravando";
const QByteArray kBackupLock = "bloqueio_backup";

// A name in the database's folder: never a path elsewhere, nor the folder itself.
bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(0)) && name != QStringLiteral(".") &&
           name != QStringLiteral("..");
}

// The entry name of `path`, which must lie directly in `folder`. The folders are compared as text,
// so the same folder spelled another way is refused with an exception.
QString NameIn(const QString& folder, const QString& path)
{
    const QString name = FileNamePart(path);
    if (DirectoryPart(path) != folder || !IsPlainName(name)) throw Exception(RunRecordNameText(path));
    return name;
}

} // namespace

QString RunRecordPath(const QString& database) { return SpelledInFolder(database + QStringLiteral(".execucao")); }

QByteArray RecordText(const RunRecord& record)
{
    QByteArray text;
    const auto line = [&text](const QByteArray& key, const QString& value) {
        text += key + '=' + value.toUtf8() + '\n';
    };
    line(kProcedure, record.procedure);
    line(kStarted, record.started.toUTC().toString(Qt::ISODateWithMs));
    line(kProcess, QString::number(record.process));
    line(kDatabase, record.database);
    if (record.replacing) line(kReplacing, *record.replacing);
    for (const QString& name : record.temporaries) line(kTemporary, name);
    for (const QString& name : record.writing) line(kWriting, name);
    if (record.backupLock) line(kBackupLock, QStringLiteral("sim"));
    return text;
}

RunRecord ParseRecordText(const QByteArray& text)
{
    RunRecord record;
    const auto name = [](const QString& value) {
        if (!IsPlainName(value)) throw Exception(RunRecordNameText(value));
        return value;
    };
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty()) continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) throw Exception(RunRecordLineText(QString::fromUtf8(line)));
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == kProcedure)
            record.procedure = value;
        else if (key == kStarted)
            record.started = QDateTime::fromString(value, Qt::ISODate);
        else if (key == kProcess)
            record.process = value.toLongLong();
        else if (key == kDatabase)
            record.database = name(value);
        else if (key == kReplacing)
            record.replacing = value.isEmpty() ? value : name(value);
        else if (key == kTemporary)
            record.temporaries << name(value);
        else if (key == kWriting)
            record.writing << name(value);
        else if (key == kBackupLock && value == u"sim")
            record.backupLock = true;
        else
            throw Exception(RunRecordLineText(QString::fromUtf8(line)));
    }
    if (record.procedure.isEmpty() || !record.started.isValid() || record.database.isEmpty())
        throw Exception(kRunRecordIncompleteText);
    // Nothing the record names for removal may be the database itself.
    if (record.temporaries.contains(record.database) || record.writing.contains(record.database) ||
        record.replacing == record.database)
        throw Exception(RunRecordNameText(record.database));
    return record;
}

std::optional<RunRecord> ReadRunRecord(const QString& database)
{
    const QString path = RunRecordPath(database);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString reason = ErrnoText();
        if (!file.exists()) return std::nullopt;
        throw Exception(RunRecordUnreadableText(path, reason));
    }
    try {
        RunRecord record = ParseRecordText(file.readAll());
        if (record.database.compare(FileNamePart(database), Qt::CaseInsensitive) != 0)
            throw Exception(RunRecordNameText(record.database));
        return record;
    } catch (const Exception& failure) {
        throw Exception(RunRecordUnreadableText(path, failure.Message()));
    }
}

bool SyncFolder(const QString& folder)
{
    const Descriptor descriptor(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return descriptor.get() >= 0 && ::fsync(descriptor.get()) == 0;
}

void WriteFileDurably(const QString& path, const QByteArray& text)
{
    const QString temporary = UnusedFileName(path + u'.', QString());
    Descriptor out(::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0) throw Exception(ErrnoText());
    try {
        // Only names: readable by the monitoring's account, whatever the umask.
        if (::fchmod(out.get(), 0644) != 0 ||
            ::write(out.get(), text.constData(), size_t(text.size())) != text.size() || ::fsync(out.get()) != 0 ||
            !out.Close())
            throw Exception(ErrnoText());
        MoveReplacing(temporary, path);
    } catch (const Exception&) {
        QFile::remove(temporary);
        throw;
    }
    if (!SyncFolder(DirectoryPart(path))) throw Exception(ErrnoText());
}

void RemoveRunRecord(const QString& database)
{
    // Without a record to remove there is nothing to sync. The folder's sync may fail unreported,
    // as a removal lost in a crash is repeated later.
    if (::unlink(QFile::encodeName(RunRecordPath(database)).constData()) == 0)
        (void)SyncFolder(DirectoryPart(database));
}

// Ends the record also when an exception unwinds the run, so that one not ended by hand does not
// pass for a dead run's.
RunJournal::~RunJournal() { End(); }

void RunJournal::Begin(const QString& database, const QString& procedure)
{
    Q_ASSERT(!begun_); // one run, one record
    folder_ = DirectoryPart(database);
    record_ = {procedure, QDateTime::currentDateTimeUtc(), qint64(::getpid()), FileNamePart(database), std::nullopt, {},
               {}};
    begun_ = true;
}

void RunJournal::AddTemporary(const QString& path)
{
    Q_ASSERT(begun_); // I3: unbegun, the record would not be written and the file made all the same
    record_.temporaries << NameIn(folder_, path);
    Write();
}

void RunJournal::AddWriting(const QString& path)
{
    Q_ASSERT(begun_); // I3
    record_.writing << NameIn(folder_, path);
    Write();
}

void RunJournal::Replacing(const QString& kept)
{
    Q_ASSERT(begun_);
    Q_ASSERT(!record_.replacing); // one replacement at a time, each judged before the next (I6)
    const QString name = kept.isEmpty() ? QString() : NameIn(folder_, kept);
    Q_ASSERT(name.isEmpty() || record_.temporaries.contains(name)); // I3: the copy was noted before it was made
    const RunRecord before = record_;
    // The copy is complete: from here on it is the database as it was, not a leftover (I5).
    record_.temporaries.removeAll(name);
    record_.replacing = name;
    WriteOrUndo(before); // not on disk, no replacement begins
}

void RunJournal::Replaced()
{
    Q_ASSERT(record_.replacing); // judged only after Replacing
    if (!record_.replacing) return;
    record_.replacing.reset();
    // Unwritten, the record still names the replacement, which a repair would judge again
    // and find settled (I8).
    WriteIfItCan();
}

void RunJournal::Write()
{
    if (!begun_) return;
    const QString path = RunRecordPath(folder_ + record_.database);
    try {
        WriteFileDurably(path, RecordText(record_));
    } catch (const Exception& failure) {
        throw Exception(RunRecordNotWrittenText(path, failure.Message()));
    }
    written_ = true;
}

void RunJournal::WriteOrUndo(const RunRecord& before)
{
    try {
        Write();
    } catch (const Exception&) {
        record_ = before; // the journal stays as the disk has it
        throw;
    }
}

void RunJournal::WriteIfItCan()
{
    try {
        Write();
    } catch (const Exception&) {
        // The record on disk is a step behind, which a repair settles; the run's letting
        // go removes it anyway.
    }
}

void RunJournal::BackupLockTaking()
{
    Q_ASSERT(begun_);
    Q_ASSERT(!record_.backupLock);
    const RunRecord before = record_;
    record_.backupLock = true;
    WriteOrUndo(before); // not on disk, the server is not asked
}

void RunJournal::BackupLockEnded()
{
    Q_ASSERT(record_.backupLock);
    record_.backupLock = false;
    // Unwritten, a repair finds the database out of the lock and has nothing to end (I9).
    WriteIfItCan();
}

void RunJournal::LeaveForRepair()
{
    Q_ASSERT(record_.replacing || record_.backupLock);
    // What is on disk is the repair's: nothing of this run writes or removes it again.
    written_ = false;
    record_.replacing.reset();
    record_.backupLock = false;
}

void RunJournal::End()
{
    Q_ASSERT(!record_.replacing); // I6: a replacement not yet judged keeps its record
    Q_ASSERT(!record_.backupLock); // I9: so does a backup lock not yet ended
    if (!written_) return;
    written_ = false;
    RemoveRunRecord(folder_ + record_.database);
}
