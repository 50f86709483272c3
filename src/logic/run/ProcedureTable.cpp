/*
 * Ties each procedure to its command word, texts, file kind and function in one constant table,
 * and answers lookups by enum value, word or file kind. What the lookups return points into that
 * table, so it stays valid for the whole run and the caller frees nothing. The file-type checks
 * compare a path's type with the kind its row takes.
 */
#include "run/ProcedureTable.h"

#include "names/PathTexts.h"
#include "run/Procedures.h"
#include "texts/LogicTexts.h"

namespace {

// Rows refer to the texts without copying them; being constexpr, the table needs those texts to
// have static storage.
constexpr ProcedureRow kProcedures[] = {
    {Procedure::Backup, "backup", kBackupBanner, kBackupSuccess, kBackupErrorHeading, kBackupStoppedHeading,
     kBackupInterrupted, FileKind::Database, GerarBackup},
    {Procedure::Restaurar, "restaurar", kRestoreBanner, kRestoreSuccess, kRestoreErrorHeading, kRestoreStoppedHeading,
     kRestoreInterrupted, FileKind::Backup, GerearRestore},
    {Procedure::Reindexar, "reindexar", kReindexBanner, kReindexSuccess, kReindexErrorHeading, kReindexStoppedHeading,
     kReindexInterrupted, FileKind::Database, Reindexa},
    {Procedure::Verificar, "verificar", kVerifyBanner, kVerifySuccess, kVerifyErrorHeading, kVerifyStoppedHeading,
     kVerifyInterrupted, FileKind::Backup, Verifica},
    // Takes the database it brings back, which may be gone.
    {Procedure::Recuperar, "recuperar", kRecoverBanner, kRecoverSuccess, kRecoverErrorHeading, kRecoverStoppedHeading,
     kRecoverInterrupted, FileKind::Database, Recupera},
    {Procedure::Resgatar, "resgatar", kRescueBanner, kRescueSuccess, kRescueErrorHeading, kRescueStoppedHeading,
     kRescueInterrupted, FileKind::Either, Resgata},
    {Procedure::Validar, "validar", kValidateBanner, kValidateSuccess, kValidateErrorHeading, kValidateStoppedHeading,
     kValidateInterrupted, FileKind::Database, Valida},
};

// RowOf indexes the table by the procedure.
constexpr bool RowsFollowTheProcedures()
{
    for (std::size_t index = 0; index < std::size(kProcedures); ++index)
        if (kProcedures[index].procedure != Procedure(index)) return false;
    return true;
}
static_assert(RowsFollowTheProcedures(), "the rows of kProcedures must follow the order of Procedure");

} // namespace

std::span<const ProcedureRow> Procedures() { return kProcedures; }

// No bounds check: the value must be a declared enumerator.
const ProcedureRow& RowOf(Procedure procedure) { return kProcedures[std::size_t(procedure)]; }

const ProcedureRow* RowOfWord(const QString& word)
{
    for (const ProcedureRow& row : kProcedures)
        if (word == QLatin1String(row.word)) return &row;
    return nullptr;
}

bool ReadsABackup(Procedure procedure, const QString& path)
{
    const FileKind takes = RowOf(procedure).takes;
    // For Resgatar, a type of ".fdb" is raised to ".FDB" and gives false; any other type counts as
    // a backup.
    return takes == FileKind::Backup || (takes == FileKind::Either && FileTypeText(path).toUpper() != u".FDB");
}

bool FileTypeFits(const QString& fileType, Procedure procedure)
{
    const FileKind takes = RowOf(procedure).takes;
    // Each test excludes just the opposite kind, so Either passes both.
    if (fileType == u".FDB") return takes != FileKind::Backup;
    if (fileType == u".FBK") return takes != FileKind::Database;
    return true;
}

QStringList WordsTaking(FileKind kind)
{
    QStringList words;
    for (const ProcedureRow& row : Procedures())
        if (row.takes == kind || row.takes == FileKind::Either) words << QString::fromLatin1(row.word);
    return words;
}

std::optional<Procedure> ItemForChosenFile(const QString& path)
{
    // Compared without toUpper, unlike ReadsABackup.
    if (FileTypeText(path) == u".FBK") return Procedure::Restaurar;
    return std::nullopt;
}
