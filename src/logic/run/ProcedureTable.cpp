#include "ProcedureTable.h"

#include "LogicTexts.h"
#include "MaintenanceLogic.h"
#include "PathTexts.h"

namespace {

const ProcedureRow kProcedures[] = {
    {procBackup, "backup", kBackupBanner, kBackupSuccess, kBackupErrorHeading, FileKind::Database, &kBackupItem,
     &MaintenanceLogic::GerarBackup},
    {procRestaurar, "restaurar", kRestoreBanner, kRestoreSuccess, kRestoreErrorHeading, FileKind::Backup, &kRestoreItem,
     &MaintenanceLogic::GerearRestore},
    {procReindexar, "reindexar", kReindexBanner, kReindexSuccess, kReindexErrorHeading, FileKind::Database,
     &kReindexItem, &MaintenanceLogic::Reindexa},
    {procVerificar, "verificar", kVerifyBanner, kVerifySuccess, kVerifyErrorHeading, FileKind::Backup, nullptr,
     &MaintenanceLogic::Verifica},
};

} // namespace

std::span<const ProcedureRow> Procedures() { return kProcedures; }

const ProcedureRow& RowOf(int procedure) { return kProcedures[procedure]; }

bool ReadsABackup(int procedure) { return RowOf(procedure).takes == FileKind::Backup; }

bool FileTypeFits(const QString& fileType, int procedure)
{
    if (fileType == u".FDB") return !ReadsABackup(procedure);
    if (fileType == u".FBK") return ReadsABackup(procedure);
    return true;
}

std::optional<Procedure> ItemForChosenFile(const QString& path)
{
    if (FileTypeText(path) == u".FBK") return procRestaurar;
    return std::nullopt;
}
