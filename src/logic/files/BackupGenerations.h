#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Earlier backups kept beside the current one under dated names (GenerationNames.h).

// The earlier backups of `backup` in its folder, oldest first.
QStringList Generations(const QString& backup);

// Renames the current `backup`, if there is one, to the dated name of when it was
// written. Raises Exception with the reason of a failure; the backup then stays where it was.
void KeepAsGeneration(const QString& backup);

// Removes all but the `keep` newest earlier backups. Raises Exception with the reason
// of the first removal that failed.
void PruneGenerations(const QString& backup, int keep);

// The backups of `backup` kept after they failed their verification (FailedBackupName),
// oldest first: one, but a run that died between keeping a new one and removing the
// older one leaves two.
QStringList FailedBackups(const QString& backup);

// Removes the failed backups of `backup` but `except`. Raises Exception with the reason
// of the first removal that failed.
void RemoveFailedBackups(const QString& backup, const QString& except = {});

// The newest failed backup of `backup` when it is newer than `backup` (or `backup` is not
// there): the newest data is in it. Nothing when a verified backup took its place since.
std::optional<QString> NewerFailedBackup(const QString& backup);
