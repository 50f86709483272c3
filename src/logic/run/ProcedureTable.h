#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class Run;

// The procedures, in the order of the window's items; the verification, the bringing
// back of a copy, the rescue and the validation only the unattended command runs (the window
// offers the rescue after a restore that fails).
enum class Procedure { Backup, Restaurar, Reindexar, Verificar, Recuperar, Resgatar, Validar };

// What a procedure takes: a database (.FDB), a backup (.FBK), or either (the rescue).
enum class FileKind { Database, Backup, Either };

// One procedure, as the logic, the window and the command know it.
struct ProcedureRow {
    Procedure procedure;
    const char* word; // the command's subcommand
    const QString& banner;
    const QString& successText;
    const QString& errorHeading;
    const QString& stoppedHeading; // a run ended by a stop asked for
    const QString& interrupted; // the first half of what a later run says of one that died
    FileKind takes;
    void (*run)(Run&); // its own code (Procedures.h), after the banner
};

// Every procedure, in the order of Procedure.
std::span<const ProcedureRow> Procedures();
const ProcedureRow& RowOf(Procedure procedure);
// The procedure of a command word; none for a word no procedure has.
const ProcedureRow* RowOfWord(const QString& word);

// Whether the procedure reads a backup (a restore, a verification) when given `path`: it
// then works for the database that the backup's name stands for. One that takes either
// reads a backup unless `path` names a database (".FDB", in any case).
bool ReadsABackup(Procedure procedure, const QString& path);

// Whether a file of this file-type text may go through the procedure: a database
// (".FDB") is never restored or verified, a backup (".FBK") never backed up or reindexed.
// The comparison is exact and case-sensitive; any other text fits every procedure.
bool FileTypeFits(const QString& fileType, Procedure procedure);

// The words of the procedures that take a file of this kind, in the table's order; those
// that take either are among both.
QStringList WordsTaking(FileKind kind);

// The window's item that choosing `path` in the dialog selects: a backup file switches
// to Restaurar; nothing for any other file, which leaves the choice as it was.
std::optional<Procedure> ItemForChosenFile(const QString& path);
