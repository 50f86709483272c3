/*
 * Holds the user's texts for backup, restore and reindex as inline constants, so that the sources
 * including it share one object of each.
 */
#pragma once

#include <QString>

// What the maintenance procedures tell the user.
inline const QString kBackupSuccess = QStringLiteral("Backup realizado com sucesso!");
inline const QString kRestoreSuccess = QStringLiteral("Backup restaurado com sucesso!");
inline const QString kReindexSuccess = QStringLiteral("Base de dados reindexada com sucesso!");
// The headings carry no line break; the code that shows them adds it.
inline const QString kBackupErrorHeading = QStringLiteral("Erro ao Gerar Backup");
inline const QString kRestoreErrorHeading = QStringLiteral("Erro ao Restaurar Backup");
inline const QString kReindexErrorHeading = QStringLiteral("Erro ao Reindexar");
inline const QString kClosingLine = QStringLiteral("----PROCEDIMENTO REALIZADO COM SUCESSO!----");
